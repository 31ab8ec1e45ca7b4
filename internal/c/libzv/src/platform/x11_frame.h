// Where a top-level window's frame stands, asked of the X server: the one answer that
// the program's window and the dialogs both use for their place.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/x11_desktop.h"

// Every call here asks after windows that other clients own and may destroy at any
// moment (a window manager's frames): a window gone meanwhile is an answer of "none",
// never an X error.

// The frame's outer rectangle on the root window and the client window's inside it.
// A window manager that declares the frame's extents (_NET_FRAME_EXTENTS) has them
// around the client, whatever windows it draws them with (some frame windows carry
// invisible borders); otherwise the frame is the top-level window that holds the
// client, its own X border included; an unframed window is its own frame. False when
// the window or its frame went away meanwhile. Any thread, on the caller's own
// connection.
struct x11_frame_place {
    x11_rect frame;
    x11_rect client;
};
bool x11_frame_of(Display* display, Window window, x11_frame_place* place);

// The frame's extents that the window manager declares (_NET_FRAME_EXTENTS: left,
// right, top, bottom); false when it declares none or none to believe.
bool x11_frame_extents(Display* display, Window window, int32_t extents[4]);
// Extents as read (32-bit cardinals) are believed only when each is a number of pixels
// the screen holds across that side: not negative as a 32-bit number, not past the
// screen's width (left, right) or height (top, bottom). Others are taken as absent.
bool x11_believable_extents(const std::vector<unsigned long>& items, int32_t screen_width, int32_t screen_height,
                            int32_t extents[4]);

// The top-level window that holds the window (a window manager's frame), or the
// window itself when its parent is the root; None when it, or a window between it and
// the root, went away meanwhile.
Window x11_top_level_of(Display* display, Window window);

// A window's property of 32-bit items (atoms, windows, cardinals) of the given type, at
// most max_items of them; empty when it is missing, of another type or format, or the
// window went away meanwhile.
std::vector<unsigned long> x11_property_items(Display* display, Window window, Atom property, Atom type,
                                              long max_items);
