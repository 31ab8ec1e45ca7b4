// A frame's place from the X server.
#include "platform/x11_frame.h"

#include <X11/Xatom.h>

#include "platform/x11_error_trap.h"

namespace {

// Without a trap of their own: the public calls stand one around all of it.

Window top_level_of(Display* display, Window window) {
    Window top = window;
    for (int depth = 0; depth < 32; depth++) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, top, &root, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root || parent == None) return top;
        top = parent;
    }
    return top;
}

std::vector<unsigned long> property_items(Display* display, Window window, Atom property, Atom type,
                                          long max_items) {
    std::vector<unsigned long> items;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, max_items, False, type, &actual, &format, &count, &after,
                           &data) != Success)
        return items;
    // Xlib hands 32-bit items over as longs.
    if (data && format == 32 && actual == type) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

// The size of the screen whose root window this is.
bool screen_size_of(Display* display, Window root, int32_t* width, int32_t* height) {
    for (int i = 0; i < ScreenCount(display); i++) {
        Screen* screen = ScreenOfDisplay(display, i);
        if (RootWindowOfScreen(screen) != root) continue;
        *width = WidthOfScreen(screen);
        *height = HeightOfScreen(screen);
        return true;
    }
    return false;
}

bool frame_extents(Display* display, Window window, Window root, int32_t extents[4]) {
    Atom name = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (name == None) return false;
    int32_t width = 0, height = 0;
    if (!screen_size_of(display, root, &width, &height)) return false;
    std::vector<unsigned long> items = property_items(display, window, name, XA_CARDINAL, 4);
    return x11_believable_extents(items, width, height, extents);
}

}  // namespace

bool x11_believable_extents(const std::vector<unsigned long>& items, int32_t screen_width, int32_t screen_height,
                            int32_t extents[4]) {
    if (items.size() != 4) return false;
    // left, right, top, bottom: each side at most the screen across it.
    for (size_t i = 0; i < 4; i++) {
        auto limit = static_cast<unsigned long>(i < 2 ? screen_width : screen_height);
        if (items[i] > 0x7FFFFFFFul || items[i] > limit) return false;
    }
    for (int i = 0; i < 4; i++) extents[i] = int32_t(items[i]);
    return true;
}

Window x11_top_level_of(Display* display, Window window) {
    x11_error_trap trap(display);
    Window top = top_level_of(display, window);
    return trap.failed() ? None : top;
}

bool x11_frame_extents(Display* display, Window window, int32_t extents[4]) {
    x11_error_trap trap(display);
    Window root = None;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
    return frame_extents(display, window, root, extents) && !trap.failed();
}

bool x11_frame_of(Display* display, Window window, x11_frame_place* place) {
    // The window manager may destroy the frame, or put the window in another, at any
    // moment between these requests: then there is no answer this time.
    x11_error_trap trap(display);
    Window root = None, child = None;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return false;
    place->client = {x, y, int32_t(width), int32_t(height)};
    int32_t extents[4];
    if (frame_extents(display, window, root, extents)) {
        place->frame = {x - extents[0], y - extents[2], int32_t(width) + extents[0] + extents[1],
                        int32_t(height) + extents[2] + extents[3]};
        return !trap.failed();
    }
    // The top-level window's geometry gives its outer corner, outside its X border.
    Window top = top_level_of(display, window);
    if (top == None) return false;
    int tx = 0, ty = 0;
    if (!XGetGeometry(display, top, &root, &tx, &ty, &width, &height, &border, &depth)) return false;
    place->frame = {tx, ty, int32_t(width + 2 * border), int32_t(height + 2 * border)};
    return !trap.failed();
}

std::vector<unsigned long> x11_property_items(Display* display, Window window, Atom property, Atom type,
                                              long max_items) {
    x11_error_trap trap(display);
    std::vector<unsigned long> items = property_items(display, window, property, type, max_items);
    if (trap.failed()) items.clear();
    return items;
}
