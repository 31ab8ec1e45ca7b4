// A frame's place from the X server.
#include "platform/x11_frame.h"

#include <X11/Xatom.h>

Window x11_top_level_of(Display* display, Window window) {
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

namespace {

// left, right, top, bottom; false when the window manager declares none.
bool frame_extents(Display* display, Window window, long extents[4]) {
    Atom name = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (name == None) return false;
    std::vector<unsigned long> items = x11_property_items(display, window, name, XA_CARDINAL, 4);
    if (items.size() != 4) return false;
    for (int i = 0; i < 4; i++) extents[i] = long(items[i]);
    return true;
}

}  // namespace

bool x11_frame_of(Display* display, Window window, x11_frame_place* place) {
    Window root = None, child = None;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return false;
    place->client = {x, y, int32_t(width), int32_t(height)};
    long extents[4];
    if (frame_extents(display, window, extents)) {
        place->frame = {x - int32_t(extents[0]), y - int32_t(extents[2]),
                        int32_t(width) + int32_t(extents[0] + extents[1]),
                        int32_t(height) + int32_t(extents[2] + extents[3])};
        return true;
    }
    // The top-level window's geometry gives its outer corner, outside its X border.
    Window top = x11_top_level_of(display, window);
    if (top == None) return false;
    int tx = 0, ty = 0;
    if (!XGetGeometry(display, top, &root, &tx, &ty, &width, &height, &border, &depth)) return false;
    place->frame = {tx, ty, int32_t(width + 2 * border), int32_t(height + 2 * border)};
    return true;
}

std::vector<unsigned long> x11_property_items(Display* display, Window window, Atom property, Atom type,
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
