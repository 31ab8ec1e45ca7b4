// A window manager on the test's own X server: none, openbox, or metacity (which
// places windows as GNOME's does). Each keeps its settings, cache and log in a folder
// of its own, never the user's.
#pragma once
#include <ostream>
#include <string>

#include "support/child.h"

enum class window_manager { none, openbox, metacity };

const char* window_manager_name(window_manager manager);
void PrintTo(window_manager manager, std::ostream* out);

struct running_window_manager {
    window_manager manager = window_manager::none;
    child_process process;
    std::string folder;
};

// Starts the manager on DISPLAY and returns once it manages the screen; false when it
// did not come up (nothing to start for none).
bool window_manager_start(window_manager manager, running_window_manager* running);
void window_manager_stop(running_window_manager* running);
