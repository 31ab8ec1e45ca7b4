// A window manager on the test's own X server: none, openbox, metacity (which places
// windows as GNOME's does), kwin (KDE's, in its X11 session's own look), twm (which
// declares nothing of its frames: no _NET_FRAME_EXTENTS, no check window), xfwm4
// (Xfce's), fluxbox (which lists the frame-extents request and never answers it),
// icewm, marco (MATE's), mutter (GNOME's, as an X11 window manager), or two small
// ones of the tests' own (tools/reframe_wm.cpp): reframing puts each window in a new
// frame every 2 ms and destroys the old one; absurd_extents frames windows once and
// declares frame extents of 0xFFFFFFFF, 100000, 0x7FFFFFFF and 100000. Each keeps its
// settings, cache and log in a folder of its own, never the user's, and runs in a
// process group of its own with whatever it starts (xfwm4 its own D-Bus session and
// settings daemon), which ends with it.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/child.h"

enum class window_manager {
    none, openbox, metacity, kwin, twm, xfwm4, fluxbox, icewm, marco, mutter, reframing, absurd_extents
};

const char* window_manager_name(window_manager manager);
void PrintTo(window_manager manager, std::ostream* out);
// A parameterised test's name for its manager.
std::string window_manager_test_name(const ::testing::TestParamInfo<window_manager>& info);

// The desktops the window kits run under: no manager and the nine real ones.
inline constexpr window_manager every_window_manager[] = {
    window_manager::none,  window_manager::openbox, window_manager::metacity, window_manager::kwin,
    window_manager::twm,   window_manager::xfwm4,   window_manager::fluxbox,  window_manager::icewm,
    window_manager::marco, window_manager::mutter};

struct running_window_manager {
    window_manager manager = window_manager::none;
    child_process process;
    std::string folder;
};

// Why the manager cannot run on this system (it, or what it needs, is not installed),
// "" when it can. openbox and metacity come with every test system; the others are
// looked for (scripts/install-deps installs them too).
std::string window_manager_missing(window_manager manager);
// Starts the manager on DISPLAY and returns once it manages the screen; false when it
// did not come up (nothing to start for none).
bool window_manager_start(window_manager manager, running_window_manager* running);
void window_manager_stop(running_window_manager* running);
