// Where a top-level window's frame stands, asked of the X server: the one answer that
// the program's window and the dialogs both use for their place.
#pragma once
#include <X11/Xlib.h>

#include <vector>

#include "platform/x11_desktop.h"

// The frame's outer rectangle on the root window and the client window's inside it.
// A window manager that declares the frame's extents (_NET_FRAME_EXTENTS) has them
// around the client, whatever windows it draws them with (some frame windows carry
// invisible borders); otherwise the frame is the top-level window that holds the
// client, its own X border included; an unframed window is its own frame. False when
// the window does not exist. Any thread, on the caller's own connection.
struct x11_frame_place {
    x11_rect frame;
    x11_rect client;
};
bool x11_frame_of(Display* display, Window window, x11_frame_place* place);

// The top-level window that holds the window (a window manager's frame), or the
// window itself when its parent is the root; None when it does not exist.
Window x11_top_level_of(Display* display, Window window);

// A window's property of 32-bit items (atoms, windows, cardinals) of the given type, at
// most max_items of them; empty when it is missing or of another type or format.
std::vector<unsigned long> x11_property_items(Display* display, Window window, Atom property, Atom type,
                                              long max_items);
