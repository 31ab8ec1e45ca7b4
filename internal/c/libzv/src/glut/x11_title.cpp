// The window's titles, cut to what one request to the server carries.
#include "glut/x11_title.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <initializer_list>

#include "glut/x11_window.h"
#include "platform/x11_desktop.h"
#include "platform/x11_text_property.h"

void x11_window_set_title(const char* title) {
    Display* display = glXGetCurrentDisplay();
    if (!display || !title) return;
    std::string fitting(x11_text_fitting(title, x11_text_room(display), false));
    glutSetWindowTitle(fitting.c_str());
}

void x11_window_set_names(const char* shown) {
    Display* display = glXGetCurrentDisplay();
    Window window = x11_window_id();
    if (!display || !window || !shown) return;
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        x11_set_text_property(display, window, XInternAtom(display, name, False), utf8, shown, true);
    XFlush(display);
}

std::string x11_title_fitting(const std::string& title) {
    size_t room = x11_desktop_text_room();
    return std::string(room ? x11_text_fitting(title, room, false) : title);
}
