// The window's UTF-8 names.
#include "glut/x11_title.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstring>
#include <initializer_list>

#include "glut/x11_window.h"

void x11_window_set_names(const char* shown) {
    Display* display = glXGetCurrentDisplay();
    Window window = x11_window_id();
    if (!display || !window || !shown) return;
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto* text = reinterpret_cast<const unsigned char*>(shown);
    int length = int(strlen(shown));
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(display, window, XInternAtom(display, name, False), utf8, 8, PropModeReplace, text, length);
    XFlush(display);
}
