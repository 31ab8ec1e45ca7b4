// A dialog box whose owner, the program's window, goes out of sight while the box is
// up, under openbox: iconified, the box goes with it and comes back when it is
// restored; withdrawn (a _SCREENHIDE carried out after the box took the window as its
// owner), the box shows by itself, also when it went hidden with the window iconified
// before, and answers. A program that waits in a box nobody can see hangs.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scenario.h"
#include "support/window_manager.h"
#include "support/x11_probe.h"

namespace {

// The boxes and frames come and go under the reading.
int ignore_gone(Display*, XErrorEvent*) { return 0; }

void make_file(const std::string& path) {
    if (FILE* f = fopen(path.c_str(), "w")) fclose(f);
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The window's ICCCM state as the window manager keeps it: -1 without one.
long wm_state(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return -1;
    Atom property = XInternAtom(d, "WM_STATE", False), type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(d, window, property, 0, 1, False, property, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        state = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    XCloseDisplay(d);
    return state;
}

// As a user iconifies the window, or brings it back from the task bar.
void iconify(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XIconifyWindow(d, window, DefaultScreen(d));
    XSync(d, False);
    XCloseDisplay(d);
}

void restore(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // a pager's or task bar's request
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
}

// The box of that title in view; 0 when none showed within the time.
unsigned long box_in_view(const std::string& title, int timeout_ms) {
    unsigned long box = 0;
    eventually(
        [&] {
            Display* d = XOpenDisplay(nullptr);
            if (!d) return false;
            box = x11_find_titled(d, DefaultRootWindow(d), title, true);
            XCloseDisplay(d);
            return box != 0;
        },
        timeout_ms);
    return box;
}

bool transient_for(unsigned long box, unsigned long owner) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window to = None;
    bool is = XGetTransientForHint(d, box, &to) && to == owner;
    XCloseDisplay(d);
    return is;
}

class BoxOwner : public ::testing::Test {
protected:
    void SetUp() override {
        handler_before = XSetErrorHandler(ignore_gone);
        if (std::string missing = window_manager_missing(window_manager::openbox); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(window_manager_start(window_manager::openbox, &manager)) << "openbox did not start";
    }
    void TearDown() override {
        window_manager_stop(&manager);
        XSetErrorHandler(handler_before);
    }

    XErrorHandler handler_before = nullptr;
    running_window_manager manager;
};

// Generous bounds: the box is looked after every quarter second, and a loaded machine
// takes its time over the window manager's work.
constexpr int box_shows_ms = 10000;

TEST_F(BoxOwner, ABoxShowsAndAnswersWhenItsOwnerIsHiddenWhileItIsUp) {
    const struct {
        const char* what;
        bool iconified_first;  // the owner is iconified, and the box goes with it, first
        bool withdrawn;        // then the program hides its window (else it is restored)
    } rows[] = {
        {"iconified, then restored", true, false},
        {"withdrawn while the box is in view", false, true},
        {"iconified, then withdrawn", true, true},
    };
    int row_number = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string title = "Owner" + std::to_string(++row_number);
        char name[] = "/tmp/zv_box_owner_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        const std::string folder = name;
        child_process program = child_start({ZV_E2E_BOX_OWNER, folder, title, r.withdrawn ? "hide" : "keep"});
        // A program left waiting in its box after a failure ends with the row.
        struct ending {
            child_process& program;
            ~ending() {
                if (program.pid > 0) child_wait(program, 0);
            }
        } end_of_row{program};
        ASSERT_TRUE(eventually([&] { return exists(folder + "/ready1"); }, 10000)) << "the program did not start";
        unsigned long window = x11_wait_for_framed_window("boxowner", 10000);
        ASSERT_NE(window, 0u);
        make_file(folder + "/go1");
        unsigned long box = box_in_view(title, box_shows_ms);
        ASSERT_NE(box, 0u) << "no box";
        ASSERT_TRUE(transient_for(box, window)) << "the box does not stand over the program's window";

        if (r.iconified_first) {
            iconify(window);
            EXPECT_TRUE(eventually([&] { return wm_state(box) == IconicState && !x11_window_viewable(box); }))
                << "the box did not go with its iconified owner";
        }
        if (r.withdrawn) {
            make_file(folder + "/go2");
            EXPECT_TRUE(eventually([&] { return !x11_window_viewable(window) && wm_state(window) != IconicState; }))
                << "the program's window was not withdrawn";
        } else {
            restore(window);
        }
        EXPECT_TRUE(eventually([&] { return x11_window_viewable(box); }, box_shows_ms)) << "the box stays hidden";
        if (r.withdrawn) {
            EXPECT_TRUE(eventually([&] { return !transient_for(box, window); })) << "the box keeps a withdrawn owner";
        }

        ASSERT_TRUE(x11_set_focus(box));
        output_of({"xdotool", "type", "--delay", "20", "yes"});
        output_of({"xdotool", "key", "Return"});
        EXPECT_TRUE(eventually([&] { return exists(folder + "/answer"); }, box_shows_ms)) << "the box did not answer";
        EXPECT_EQ(lines_of(folder + "/answer"), std::vector<std::string>{"yes"});
        EXPECT_EQ(child_wait(program, 10000), std::optional<int>(0));
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
}

}  // namespace
