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

#include "support/child.h"
#include "support/scenario.h"
#include "support/window_manager.h"
#include "support/x11_probe.h"

namespace {

// What shows of a box at one moment: its frame (the top-level window that holds it, a
// window manager's frame window with its X border, or the box itself), the box's own
// window, and whether anything is drawn in the box beyond its window's plain face.
struct sighting {
    int64_t ms = 0;  // since the frame first showed
    screen_rect frame, client;
    bool drawn = false;
};

constexpr unsigned long face = 0xF0F0F0;  // the dialogs' background

// The frames come and go under the reading; such a read just finds nothing this time.
int ignore_gone(Display*, XErrorEvent*) { return 0; }

bool holds(const screen_rect& outer, const screen_rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
           outer.y + outer.height >= inner.y + inner.height;
}

// False while the box does not show. A frame that does not hold it yet shows a piece
// of it at most (kwin maps the box in a frame of 1 x 1 at the origin before it gives
// the frame its size and place): not yet the box.
bool look(Display* d, Window box, sighting* s) {
    Window top = box;
    for (;;) {
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, top, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) break;
        top = parent;
    }
    XWindowAttributes t, c;
    Window child = None;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d, top, &t) || !XGetWindowAttributes(d, box, &c) || c.map_state != IsViewable ||
        !XTranslateCoordinates(d, box, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    s->frame = {t.x, t.y, t.width + 2 * t.border_width, t.height + 2 * t.border_width};
    s->client = {x, y, c.width, c.height};
    if (!holds(s->frame, s->client)) return false;
    s->drawn = false;
    if (XImage* image = XGetImage(d, box, 0, 0, unsigned(c.width), unsigned(c.height), AllPlanes, ZPixmap)) {
        for (int py = 0; py < c.height && !s->drawn; py++)
            for (int px = 0; px < c.width && !s->drawn; px++)
                s->drawn = (XGetPixel(image, px, py) & 0xFFFFFF) != face;
        XDestroyImage(image);
    }
    return true;
}

// Waits up to 10 s for the box of that title to show, then records what shows of it
// every 2 ms for half a second; empty when it did not show.
std::vector<sighting> first_appearance(const std::string& title) {
    std::vector<sighting> seen;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return seen;
    Window box = None;
    int64_t first = -1;
    for (int64_t deadline = monotonic_ms() + 10000; monotonic_ms() < deadline; usleep(2000)) {
        if (!box) box = x11_find_titled(d, DefaultRootWindow(d), title, false);
        sighting s;
        if (!box || !look(d, box, &s)) continue;
        int64_t now = monotonic_ms();
        if (first < 0) first = now, deadline = now + 500;
        s.ms = now - first;
        seen.push_back(s);
    }
    XCloseDisplay(d);
    return seen;
}

// The places the box took in turn: each with the time it was first seen there.
std::vector<sighting> places_of(const std::vector<sighting>& seen) {
    std::vector<sighting> places;
    for (const sighting& s : seen)
        if (places.empty() || !(s.frame == places.back().frame && s.client == places.back().client))
            places.push_back(s);
    return places;
}

std::string shown(const std::vector<sighting>& places) {
    std::ostringstream out;
    for (const sighting& p : places) out << "\n  at " << p.ms << " ms: frame " << p.frame << ", box " << p.client;
    return out.str();
}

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

// Where a frame of that size belongs along one axis of the screen (0 to size):
// centred on the point when it fits there, else against the nearer edge.
bool in_place(int start, int size, double centre, int screen) {
    if (centre - size / 2.0 >= 0 && centre + size / 2.0 <= screen) return std::abs(start + size / 2.0 - centre) <= 1;
    return start == std::clamp(int(std::floor(centre - size / 2.0)), 0, screen - size);
}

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
        std::vector<sighting> seen = first_appearance(title);
        ASSERT_FALSE(seen.empty()) << "no box";
        std::vector<sighting> places = places_of(seen);
        EXPECT_EQ(places.size(), 1u) << "the box's places over its first half second:" << shown(places);
        EXPECT_TRUE(seen.front().drawn) << "the box shows blank first:" << shown(places);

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
        EXPECT_TRUE(in_place(f.x, f.width, cx, 1024) && in_place(f.y, f.height, cy, 768))
            << title << "'s frame " << f << ", box " << x11_client_rect(box) << "; centre wanted (" << cx << ", "
            << cy << "), owner " << owner << "; places:" << shown(places);
        ASSERT_TRUE(x11_send_close(box));
        ASSERT_TRUE(eventually([&] { return !x11_window_viewable(box); }));
    }
    // Asked once at most: what the first box learnt serves every later one.
    EXPECT_LE(requests.seen(), 1) << "frame-extents requests";
}

std::string manager_name(const ::testing::TestParamInfo<window_manager>& info) {
    return window_manager_name(info.param);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FirstAppearance,
                         ::testing::Values(window_manager::none, window_manager::openbox, window_manager::metacity,
                                           window_manager::kwin, window_manager::twm, window_manager::xfwm4,
                                           window_manager::fluxbox, window_manager::icewm, window_manager::marco,
                                           window_manager::mutter),
                         manager_name);

}  // namespace
