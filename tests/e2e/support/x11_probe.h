// Looks at the windows of the test's X server.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "x11_close.h"

struct x11_window_info {
    unsigned long id;
    std::string name;
    int width, height;
    bool mapped;
};

struct _XDisplay;
// The first window under `under`, depth first, whose WM_NAME read as UTF-8 text (as
// the dialogs give it; XFetchName does not read it) is title, and only a viewable one
// when asked; 0 when none. Windows that go away during the walk are passed over when
// the caller's error handler lets their errors go.
unsigned long x11_find_titled(_XDisplay* d, unsigned long under, const std::string& title, bool viewable_only);

// Every top-level window with a name (the children of the root window).
std::vector<x11_window_info> x11_named_windows();
// Waits up to timeout_ms for a window with that name; id 0 when none appeared.
x11_window_info x11_wait_for_window(const std::string& name, int timeout_ms);
// Gives the keyboard focus to a window (0: to no window).
bool x11_set_focus(unsigned long window);
// Destroys a window of another client, as a misbehaving program could.
bool x11_destroy_window(unsigned long window);
// The window's position on the root window; false when it does not exist.
bool x11_window_position(unsigned long window, int* x, int* y);
// Waits up to timeout_ms for a mapped top-level window, named or not; 0 when none.
unsigned long x11_wait_for_any_window(int timeout_ms);
// The window's WM_NAME bytes; false when it has no WM_NAME.
bool x11_window_name(unsigned long window, std::string* name);
// The pointer moved to (x, y) of the root window.
bool x11_move_pointer(int x, int y);
// Waits up to timeout_ms for a viewable window with that name anywhere in the tree
// (inside a window manager's frame too); 0 when none appeared.
unsigned long x11_wait_for_framed_window(const std::string& name, int timeout_ms);
// The outer rectangle of the window's frame: the extents a window manager declares
// (_NET_FRAME_EXTENTS) around the window, else the top-level window that holds it (a
// window manager's frame, or the window itself) with its X border; false when it
// does not exist.
bool x11_frame_area(unsigned long window, int* x, int* y, int* width, int* height);
// Its outer corner.
bool x11_frame_position(unsigned long window, int* x, int* y);
// Whether the window is mapped and its ancestors too.
bool x11_window_viewable(unsigned long window);
// Whether a window manager runs: the root window names its check window, which
// exists and names itself.
bool x11_window_manager_running();
// The window the root names as the window manager's check window, whether or not it
// still exists; false when it names none.
bool x11_root_names_check_window(unsigned long* window);

// A rectangle on the root window, as the tests compare and show it (WxH+X+Y).
struct screen_rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const screen_rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const screen_rect& r);
// The window itself on the root window, and the outer rectangle of its frame (as
// x11_frame_area); all zero when it does not exist.
screen_rect x11_client_rect(unsigned long window);
screen_rect x11_frame_rect(unsigned long window);
