// What freeglut meets on the X server as it starts.
#pragma once

// Before glutInit: a window manager's check window that the root window still names
// (_NET_SUPPORTING_WM_CHECK) but that no longer exists is forgotten: the name is
// removed. Only a window manager that died leaves it (one ended by a signal does), and
// freeglut's start looks at the window it names outside any error trap, which would end
// the process. The look is made under a server grab, so that no window manager can
// come up meanwhile; a window that exists, or a property that is no single window, is
// left as it is. display_name is the display freeglut will open (nullptr: DISPLAY).
void x11_forget_dead_window_manager(const char* display_name);

// The display that freeglut's glutInit opens for these arguments: the last "-display"
// option's name, nullptr when there is none (DISPLAY).
const char* x11_start_display_name(int argc, char** argv);
