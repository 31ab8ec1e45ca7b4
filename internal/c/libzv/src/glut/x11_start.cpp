// What freeglut meets on the X server as it starts.
#include "glut/x11_start.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "platform/x11_error_trap.h"

namespace {

// The one window the root names as the window manager's check window, None when the
// property is not a single window, as freeglut reads it.
Window named_check_window(Display* display, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 2, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1 && after == 0)
        named = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return named;
}

bool window_exists(Display* display, Window window) {
    x11_error_trap trap(display);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && !trap.failed();
}

}  // namespace

void x11_forget_dead_window_manager(const char* display_name) {
    Display* display = XOpenDisplay(display_name);
    if (!display) return;  // freeglut says why as it fails to open it too
    // Without the atom no window manager ever ran on this server.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        XGrabServer(display);
        Window named = named_check_window(display, check);
        if (named != None && !window_exists(display, named))
            XDeleteProperty(display, DefaultRootWindow(display), check);
        XUngrabServer(display);
    }
    XCloseDisplay(display);
}

const char* x11_start_display_name(int argc, char** argv) {
    const char* name = nullptr;
    for (int i = 1; i + 1 < argc; i++)
        if (argv[i] && std::strcmp(argv[i], "-display") == 0) name = argv[++i];
    return name;
}
