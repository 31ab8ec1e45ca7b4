// Window probing through Xlib.
#include "support/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <ostream>

#include "support/child.h"
#include "support/x11_capture.h"

std::vector<x11_window_info> x11_named_windows() {
    std::vector<x11_window_info> found;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return found;
    Window root_return, parent_return;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent_return, &children, &count)) {
        for (unsigned int i = 0; i < count; i++) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                XWindowAttributes attributes;
                XGetWindowAttributes(display, children[i], &attributes);
                found.push_back({children[i], name, attributes.width, attributes.height,
                                 attributes.map_state == IsViewable});
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

x11_window_info x11_wait_for_window(const std::string& name, int timeout_ms) {
    int64_t deadline = monotonic_ms() + timeout_ms;
    do {
        for (auto& w : x11_named_windows())
            if (w.name == name && w.mapped) return w;
        usleep(20000);
    } while (monotonic_ms() < deadline);
    return {0, "", 0, 0, false};
}

bool x11_set_focus(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XSetInputFocus(display, window ? Window(window) : None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool x11_destroy_window(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool x11_window_position(unsigned long window, int* x, int* y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window child;
    bool ok = XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child);
    XCloseDisplay(display);
    return ok;
}

unsigned long x11_wait_for_any_window(int timeout_ms) {
    int64_t deadline = monotonic_ms() + timeout_ms;
    do {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return 0;
        Window root_return, parent_return;
        Window* children = nullptr;
        unsigned int count = 0;
        unsigned long found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent_return, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; i++) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                    found = children[i];
            }
            if (children) XFree(children);
        }
        XCloseDisplay(display);
        if (found) return found;
        usleep(20000);
    } while (monotonic_ms() < deadline);
    return 0;
}

bool x11_window_name(unsigned long window, std::string* name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, window, XA_WM_NAME, 0, 1 << 20, False, AnyPropertyType, &type, &format,
                                    &count, &after, &data) == Success &&
                 type != None;
    if (found) name->assign(data ? reinterpret_cast<const char*>(data) : "", count);
    if (data) XFree(data);
    XCloseDisplay(display);
    return found;
}

bool x11_move_pointer(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

namespace {

unsigned long find_viewable(Display* display, Window under, const std::string& name) {
    Window root_return, parent_return;
    Window* children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    if (!XQueryTree(display, under, &root_return, &parent_return, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; i++) {
        char* text = nullptr;
        if (XFetchName(display, children[i], &text) && text) {
            XWindowAttributes attributes;
            if (name == text && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(text);
        }
        if (!found) found = find_viewable(display, children[i], name);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

unsigned long x11_wait_for_framed_window(const std::string& name, int timeout_ms) {
    int64_t deadline = monotonic_ms() + timeout_ms;
    do {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return 0;
        unsigned long found = find_viewable(display, DefaultRootWindow(display), name);
        XCloseDisplay(display);
        if (found) return found;
        usleep(20000);
    } while (monotonic_ms() < deadline);
    return 0;
}

bool x11_frame_area(unsigned long window, int* x, int* y, int* width, int* height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root, child;
    int cx = 0, cy = 0;
    unsigned int cw = 0, ch = 0, border = 0, depth = 0;
    bool ok = XGetGeometry(display, window, &root, &cx, &cy, &cw, &ch, &border, &depth) &&
              XTranslateCoordinates(display, window, root, 0, 0, &cx, &cy, &child);
    // A window manager that declares its frame's extents has them around the window;
    // a withdrawn window has no frame, whatever extents it still carries.
    XWindowAttributes attributes;
    bool shown = ok && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    Atom extents_name = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool declared = false;
    if (shown && XGetWindowProperty(display, window, extents_name, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                 &after, &data) == Success && data) {
        if (format == 32 && count == 4) {
            const long* e = reinterpret_cast<const long*>(data);
            *x = cx - int(e[0]), *y = cy - int(e[2]);
            *width = int(cw + e[0] + e[1]), *height = int(ch + e[2] + e[3]);
            declared = true;
        }
        XFree(data);
    }
    Window top = window;
    while (ok && !declared) {
        Window root_return, parent_return;
        Window* children = nullptr;
        unsigned int n = 0;
        ok = XQueryTree(display, top, &root_return, &parent_return, &children, &n);
        if (children) XFree(children);
        if (!ok || parent_return == root_return) break;
        top = parent_return;
    }
    if (ok && !declared) {
        unsigned int w, h;
        ok = XGetGeometry(display, top, &root, x, y, &w, &h, &border, &depth);
        *width = int(w + 2 * border), *height = int(h + 2 * border);
    }
    XCloseDisplay(display);
    return ok;
}

bool x11_frame_position(unsigned long window, int* x, int* y) {
    int width, height;
    return x11_frame_area(window, x, y, &width, &height);
}

bool x11_window_viewable(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes attributes;
    bool viewable = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return viewable;
}

namespace {
// A window the test reads may be gone: the read fails instead of ending the test.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The window that w's _NET_SUPPORTING_WM_CHECK names, None when it names none or w is gone.
Window check_window_named_by(Display* display, Window w) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    XErrorHandler before = XSetErrorHandler(ignore_errors);
    if (XGetWindowProperty(display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        named = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    XSync(display, False);
    XSetErrorHandler(before);
    return named;
}
}  // namespace

bool x11_window_manager_running() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window named = check_window_named_by(display, DefaultRootWindow(display));
    bool running = named != None && check_window_named_by(display, named) == named;
    XCloseDisplay(display);
    return running;
}

bool x11_root_names_check_window(unsigned long* window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    *window = check_window_named_by(display, DefaultRootWindow(display));
    XCloseDisplay(display);
    return *window != None;
}

std::ostream& operator<<(std::ostream& out, const screen_rect& r) {
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

screen_rect x11_client_rect(unsigned long window) {
    screen_rect r;
    int32_t width = 0, height = 0;
    if (!x11_window_position(window, &r.x, &r.y) || !x11_window_size(window, &width, &height)) return {};
    r.width = width, r.height = height;
    return r;
}

screen_rect x11_frame_rect(unsigned long window) {
    screen_rect r;
    if (!x11_frame_area(window, &r.x, &r.y, &r.width, &r.height)) return {};
    return r;
}

unsigned long x11_find_titled(Display* d, unsigned long under, const std::string& title, bool viewable_only) {
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; i++) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &items,
                               &after, &data) == Success && data) {
            XWindowAttributes a;
            if (format == 8 && std::string(reinterpret_cast<char*>(data), items) == title &&
                (!viewable_only || (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)))
                found = children[i];
            XFree(data);
        }
        if (!found) found = x11_find_titled(d, children[i], title, viewable_only);
    }
    if (children) XFree(children);
    return found;
}
