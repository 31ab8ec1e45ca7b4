// A window manager on the test's own X server: none, openbox, metacity (which places
// windows as GNOME's does), kwin (KDE's, in its X11 session's own look), twm (which
// declares nothing of its frames: no _NET_FRAME_EXTENTS, no check window), or two small
// ones of the tests' own (tools/reframe_wm.cpp): reframing puts each window in a new
// frame every 2 ms and destroys the old one; absurd_extents frames windows once and
// declares frame extents of 0xFFFFFFFF, 100000, 0x7FFFFFFF and 100000. Each keeps its settings, cache and log in a
// folder of its own, never the user's.
#pragma once
#include <ostream>
#include <string>

#include "support/child.h"

enum class window_manager { none, openbox, metacity, kwin, twm, reframing, absurd_extents };

const char* window_manager_name(window_manager manager);
void PrintTo(window_manager manager, std::ostream* out);

struct running_window_manager {
    window_manager manager = window_manager::none;
    child_process process;
    std::string folder;
};

// Why the manager cannot run on this system (it is not installed), "" when it can.
// Only kwin and twm are looked for: the others come with every test system
// (scripts/install-deps installs these too).
std::string window_manager_missing(window_manager manager);
// Starts the manager on DISPLAY and returns once it manages the screen; false when it
// did not come up (nothing to start for none).
bool window_manager_start(window_manager manager, running_window_manager* running);
void window_manager_stop(running_window_manager* running);
