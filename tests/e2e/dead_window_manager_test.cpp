// A window manager that dies (killed, or ended by a signal it does not clean up after)
// leaves the root window naming its check window, which no longer exists. A program
// started afterwards opens its window and ends as it asks, with nothing on standard
// error; a live window manager's check window is left as it is.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "support/child.h"
#include "support/window_manager.h"
#include "support/x11_probe.h"

namespace {

// What a killed window manager leaves: the root and a check window that name the
// check window, then the window destroyed.
void leave_dead_check_window() {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window check = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    Atom name = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(d, check, name, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(d, DefaultRootWindow(d), name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    XDestroyWindow(d, check);
    XCloseDisplay(d);
}

enum class left_by { test_window, killed_openbox, killed_metacity, live_openbox };

struct dead_manager_case {
    const char* name;
    left_by how;
};

void PrintTo(const dead_manager_case& c, std::ostream* out) { *out << c.name; }

class DeadWindowManager : public ::testing::TestWithParam<dead_manager_case> {
protected:
    running_window_manager manager;
    void TearDown() override { window_manager_stop(&manager); }
};

TEST_P(DeadWindowManager, AProgramStillOpensItsWindowAndEndsCleanly) {
    const dead_manager_case& c = GetParam();
    if (c.how == left_by::test_window) {
        leave_dead_check_window();
    } else {
        window_manager which = c.how == left_by::killed_metacity ? window_manager::metacity : window_manager::openbox;
        ASSERT_TRUE(window_manager_start(which, &manager)) << window_manager_name(which) << " did not start";
        if (c.how != left_by::live_openbox) {
            kill(manager.process.pid, SIGKILL);
            child_wait(manager.process, 5000);
            manager.process = {};
        }
    }
    unsigned long named_before = 0;
    ASSERT_TRUE(x11_root_names_check_window(&named_before)) << "no check window named on the root";
    bool live = c.how == left_by::live_openbox;
    ASSERT_EQ(x11_window_manager_running(), live) << "the check window is not as the case needs";

    std::string err = ::testing::TempDir() + "dead_wm_err_" + std::to_string(getpid());
    child_process program = child_start_with_stderr({ZV_E2E_WAIT}, err);
    unsigned long window = live ? x11_wait_for_framed_window("Untitled", 10000)
                                : x11_wait_for_window("Untitled", 10000).id;
    EXPECT_NE(window, 0u) << "no window appeared";
    if (window) {
        EXPECT_TRUE(x11_send_close(window));
    }
    EXPECT_EQ(child_wait(program, 10000), 0);
    EXPECT_EQ(file_text(err), "");
    unlink(err.c_str());

    // A live window manager keeps its check window named; a dead one's is forgotten.
    unsigned long named_after = 0;
    if (live) {
        EXPECT_TRUE(x11_root_names_check_window(&named_after));
        EXPECT_EQ(named_after, named_before);
    } else {
        EXPECT_FALSE(x11_root_names_check_window(&named_after)) << "the dead check window is still named";
    }
}

INSTANTIATE_TEST_SUITE_P(LeftBy, DeadWindowManager,
                         ::testing::Values(dead_manager_case{"TestWindow", left_by::test_window},
                                           dead_manager_case{"KilledOpenbox", left_by::killed_openbox},
                                           dead_manager_case{"KilledMetacity", left_by::killed_metacity},
                                           dead_manager_case{"LiveOpenbox", left_by::live_openbox}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
