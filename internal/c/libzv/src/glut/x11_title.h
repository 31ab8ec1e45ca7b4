// The window's title for window managers that read it as UTF-8.
#pragma once

// Window thread: posts the title as _NET_WM_NAME and _NET_WM_ICON_NAME (UTF8_STRING)
// beside the WM_NAME that the library sets.
void x11_window_set_names(const char* shown);
