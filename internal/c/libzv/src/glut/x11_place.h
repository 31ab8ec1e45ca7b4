// The window's place and mode on the X server: its frame's corner (the one answer
// that _SCREENX, _SCREENY and the dialogs read), full screen and leaving it, and
// hiding and showing, each keeping the place and the mode the window had.
//
// Full screen asks a window manager that offers it for its full-screen state, set
// or cleared by name (never toggled: a window manager drops the state of a window
// it withdraws); without one the client covers the monitor that holds its centre,
// its frame's edges past the monitor's (and the place read is the monitor's corner).
// Leaving gives back the place from before. A hidden window keeps its place, or
// takes the one a move while hidden asked for, and comes back in its mode; a window
// manager that places it anew anyway is corrected by a move once it is mapped, and
// one that reads a move otherwise than as the frame's corner (twm) by the offset it
// showed.
//
// Window thread only, except where said.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// Right after the window is created: the display and the window, and the frame to
// watch once there is one.
void x11_place_attach(Display* display, Window window);

// The cached window metrics (window x 100, y 101, border width 506, header height
// 507, in that order) from the frame's place on the server: the border width and
// header height are the client window's offset in its frame, so that x less the one
// and y less the other is the frame's outer corner (while hidden, the corner it will
// be shown at).
void x11_place_metrics(int32_t metrics[4]);

// The window manager's frame around the window (0 while there is none). Any thread,
// no Xlib call: the wire hooks ask it.
unsigned long x11_place_frame();
// An error about a window the place code asked after, which may have gone meanwhile.
bool x11_place_error_expected(const XErrorEvent* error);

// Events: the window or its frame moved or was resized, the window was mapped, its
// frame extents changed; the window was reparented.
void x11_place_geometry_changed();
void x11_place_reparented();
// Idle callback: a place still to be reached is checked once the window is still, and
// the frame the window manager gives the window is noted for the dialogs once it shows
// (platform/x11_manager_memory.h).
void x11_place_idle();

// Just before the library's own hide, move or show: the hidden window's place is its
// frame's outer corner as it stood, or the corner a move while hidden asked for, and
// it is shown there (and in full screen when it was).
// x11_place_moving gives the place to ask for, that the frame's corner lands at (x, y).
struct x11_point {
    int32_t x, y;
};
void x11_place_hiding();
x11_point x11_place_moving(int32_t x, int32_t y);
void x11_place_showing();

// Asks the window manager to iconify the window. Without one nothing happens, and
// the window goes on being drawn (the library would take it for iconified).
void x11_place_iconify();

// The presenter's window calls: full screen, and a new size (which leaves full
// screen first). Installed when the window is created.
void x11_place_install_window_ops();
