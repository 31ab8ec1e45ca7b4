// The window's title, as long as the X server takes it.
#pragma once
#include <string>

// Window thread: the title as WM_NAME (the program's bytes), through the library.
void x11_window_set_title(const char* title);
// Window thread: posts the title as _NET_WM_NAME and _NET_WM_ICON_NAME (UTF8_STRING)
// beside the WM_NAME that the library sets.
void x11_window_set_names(const char* shown);
// A title the server takes whole in one request (on the runtime's own connection,
// before the window and its connection exist): longer ones are cut, as each of the
// calls above cuts them.
std::string x11_title_fitting(const std::string& title);
