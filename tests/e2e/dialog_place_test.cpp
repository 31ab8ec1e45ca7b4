// A dialog's first appearance under window managers (none, openbox, metacity, kwin,
// twm, xfwm4, fluxbox, icewm, marco, mutter): from the moment its frame shows, a
// message box or an input box stands in one place, centred on its owner's frame or on
// the desktop, or against the screen's edge when its owner stands at or past it, with
// its text drawn. What one box showed of the window manager's frames serves the next:
// a window manager is asked for a frame's extents once at most (fluxbox lists the
// request and never answers it), and twm, which declares nothing of its frames, shows
// the box at its place too. What shows is read from the X server every few
// milliseconds.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/box_sighting.h"
#include "support/child.h"
#include "support/scenario.h"
#include "support/window_manager.h"
#include "support/x11_probe.h"

namespace {

// The frames come and go under the reading; such a read just finds nothing this time.
int ignore_gone(Display*, XErrorEvent*) { return 0; }

// Counts the frame-extents requests that clients send to the root window (sent with
// SubstructureNotifyMask among others, they reach every client that selects it there).
class request_count {
public:
    request_count() {
        d = XOpenDisplay(nullptr);
        if (!d) return;
        request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
        XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
        XSync(d, False);
    }
    ~request_count() {
        if (d) XCloseDisplay(d);
    }
    int seen() {
        if (!d) return -1;
        XSync(d, False);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && e.xclient.message_type == request) count++;
        }
        return count;
    }

private:
    Display* d = nullptr;
    Atom request = None;
    int count = 0;
};

// A window program of the steps scenario (programs/window_controls.cpp) under the
// window manager of the test's parameter, asked for its boxes.
class FirstAppearance : public ::testing::TestWithParam<window_manager> {
protected:
    void SetUp() override {
        // A box closed is a window gone, which the test's own looks may still meet.
        handler_before = XSetErrorHandler(ignore_gone);
        char name[] = "/tmp/zv_place_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        if (std::string missing = window_manager_missing(GetParam()); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(window_manager_start(GetParam(), &manager)) << window_manager_name(GetParam()) << " did not start";
        program = child_start({ZV_E2E_WINDOW_CONTROLS, "steps", folder, "places"});
        window = x11_wait_for_framed_window("places", 10000);
    }
    void TearDown() override {
        if (window) x11_send_close(window);
        if (program.pid > 0) child_wait(program, 5000);
        window_manager_stop(&manager);
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
        XSetErrorHandler(handler_before);
    }
    // Whether the program has run every command so far.
    bool done() {
        auto lines = lines_of(folder + "/places");
        return !lines.empty() && lines.back().rfind(std::to_string(commands) + " ", 0) == 0;
    }
    // The command, once the program has run every one before it.
    void command(const std::string& text) {
        ASSERT_TRUE(eventually([&] { return done(); }));
        ASSERT_TRUE(send_step(folder, ++commands, text));
    }

    XErrorHandler handler_before = nullptr;
    std::string folder;
    running_window_manager manager;
    child_process program;
    unsigned long window = 0;
    int commands = 0;
};

TEST_P(FirstAppearance, ABoxShowsItsTextAtItsPlaceCentredOnItsOwnerOrTheDesktop) {
    ASSERT_NE(window, 0u);
    request_count requests;
    const struct {
        const char* what;
        // "edge": the owner's frame against the right edge; "past": moved past it (most
        // window managers keep it against the edge then)
        const char* before;
        const char* ask;     // the box's command, its title after the first space
        bool owned;
    } rows[] = {
        {"a message box, the owner at (100, 80)", "move 100 80", "message Owned 3", true},
        {"an input box, the owner at (300, 250)", "move 300 250", "input Asked", true},
        {"a message box, the owner against the right edge", "edge", "message Edge 3", true},
        {"a message box, the owner past the right edge", "past", "message Past 3", true},
        {"an input box right after it", "", "input Next", true},
        {"a message box without an owner", "hide", "message Ownerless 3", false},
        {"an input box without an owner", "hide", "input Unowned", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::string before = r.before;
        if (before == "edge") before = "move " + std::to_string(1024 - x11_frame_rect(window).width) + " 150";
        if (before == "past") before = "move 800 150";
        if (!before.empty()) command(before);
        ASSERT_TRUE(eventually([&] { return done(); }));
        screen_rect owner;
        if (r.owned) {
            // Where the program put it, once it stands still.
            int x = 0, y = 0;
            bool moved = sscanf(before.c_str(), "move %d %d", &x, &y) == 2 && std::string(r.before) != "past";
            ASSERT_TRUE(eventually([&] {
                screen_rect was = x11_frame_rect(window);
                usleep(100000);
                owner = x11_frame_rect(window);
                return x11_window_viewable(window) && owner == was && (!moved || (owner.x == x && owner.y == y));
            })) << "owner " << owner;
        } else {
            ASSERT_TRUE(eventually([&] { return !x11_window_viewable(window); }));
        }
        command(r.ask);
        std::string title = std::string(r.ask).substr(std::string(r.ask).find(' ') + 1);
        title = title.substr(0, title.find(' '));
        std::vector<sighting> seen = box_first_appearance(title);
        ASSERT_FALSE(seen.empty()) << "no box";
        std::vector<sighting> places = box_places(seen);
        EXPECT_EQ(places.size(), 1u) << "the box's places over its first half second:" << box_places_shown(places);
        EXPECT_TRUE(seen.front().drawn) << "the box shows blank first:" << box_places_shown(places);

        unsigned long box = 0;
        ASSERT_TRUE(eventually([&] {
            Display* d = XOpenDisplay(nullptr);
            if (!d) return false;
            box = x11_find_titled(d, DefaultRootWindow(d), title, false);
            XCloseDisplay(d);
            return box != 0;
        }));
        const double cx = r.owned ? owner.x + owner.width / 2.0 : 512;
        const double cy = r.owned ? owner.y + owner.height / 2.0 : 384;
        screen_rect f = x11_frame_rect(box);
        EXPECT_TRUE(box_in_place(f.x, f.width, cx, 1024) && box_in_place(f.y, f.height, cy, 768))
            << title << "'s frame " << f << ", box " << x11_client_rect(box) << "; centre wanted (" << cx << ", "
            << cy << "), owner " << owner << "; places:" << box_places_shown(places);
        ASSERT_TRUE(x11_send_close(box));
        ASSERT_TRUE(eventually([&] { return !x11_window_viewable(box); }));
    }
    // Asked once at most: what the first box learnt serves every later one.
    EXPECT_LE(requests.seen(), 1) << "frame-extents requests";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FirstAppearance,
                         ::testing::ValuesIn(every_window_manager),
                         window_manager_test_name);

}  // namespace
