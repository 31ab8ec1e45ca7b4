// A program's first dialog box under window managers (none, openbox, metacity, kwin,
// twm, xfwm4, fluxbox, icewm, marco, mutter), as fast and as still as its later ones:
// a fresh program whose window stands framed, or a console program without a window,
// asks for its first box, which stands in one place from the moment its frame shows,
// centred on the program's window or on the desktop, with its text drawn, and shows
// soon after the call (fluxbox lists the frame-extents request and never answers it:
// the box must not wait for the answer; twm declares nothing of its frames: the box
// must not show off its place and move).
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/box_sighting.h"
#include "support/child.h"
#include "support/scenario.h"
#include "support/window_manager.h"
#include "support/x11_probe.h"

namespace {

// The frames come and go under the reading; such a read just finds nothing this time.
int ignore_vanished_frames(Display*, XErrorEvent*) { return 0; }

// The top-level window that holds the window (its frame), or the window itself.
unsigned long top_level_of(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return window;
    Window top = window;
    for (;;) {
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, top, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root) break;
        top = parent;
    }
    XCloseDisplay(d);
    return top;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// From the call to the box drawn on the screen: on a quiet machine the boxes take
// 18-62 ms (the program's own connection and fonts included); the bound leaves room
// for a loaded machine.
constexpr int64_t most_ms_to_show = 1000;
// From a frame-extents request to the window manager's framing of the box: what the
// box does after the answer (or after the sign that none comes) before it is mapped,
// and the manager's taking it into a frame, 5-40 ms here. A box that waited for an
// answer that never comes would spend the request's 200 ms deadline on that alone.
constexpr int64_t most_ms_request_to_frame = 190;

// What the desktop shows while a program asks for its box, read as it comes on a
// thread of its own: when a client first asks the window manager for a frame's
// extents (sent to the root window with SubstructureNotifyMask among others, the
// request reaches every client that selects it there) and when a window first went
// into a window manager's frame after it, the top-level windows mapped
// where they can be seen, and every window that held the input focus.
class desktop_watch {
public:
    desktop_watch() {
        d = XOpenDisplay(nullptr);
        if (!d) return;
        request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
        XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
        XSync(d, False);
        reader = std::thread([this] { read(); });
    }
    ~desktop_watch() { end(); }
    void end() {
        stop = true;
        if (reader.joinable()) reader.join();
        if (d) XCloseDisplay(d);
        d = nullptr;
    }
    // The monotonic time of the first request, -1 while none came; of the first framing
    // after it, -1 while none came.
    int64_t first_request_ms() const { return first.load(); }
    int64_t framed_ms() const { return framed.load(); }
    // After end(). Windows that the window manager manages (its own panels and
    // outlines are unmanaged: override-redirect) and frames.
    const std::vector<unsigned long>& mapped_on_screen() const { return mapped; }
    const std::vector<unsigned long>& focused() const { return focus; }

private:
    void read() {
        while (!stop) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == ClientMessage && e.xclient.message_type == request && first.load() < 0)
                    first = monotonic_ms();
                if (e.type == ReparentNotify && e.xreparent.event == DefaultRootWindow(d) &&
                    e.xreparent.parent != DefaultRootWindow(d) && first.load() >= 0 && framed.load() < 0)
                    framed = monotonic_ms();
                XWindowAttributes a;
                if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d) &&
                    XGetWindowAttributes(d, e.xmap.window, &a) && !a.override_redirect && a.x + a.width > 0 &&
                    a.y + a.height > 0 &&
                    a.x < DisplayWidth(d, 0) && a.y < DisplayHeight(d, 0))
                    mapped.push_back(e.xmap.window);
            }
            Window now = None;
            int revert = 0;
            XGetInputFocus(d, &now, &revert);
            if (focus.empty() || focus.back() != now) focus.push_back(now);
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 1);
        }
    }
    Display* d = nullptr;
    Atom request = None;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> first{-1}, framed{-1};
    std::vector<unsigned long> mapped, focus;
    std::thread reader;
};

// A window manager may take long over the first dialog it frames (metacity, marco and
// mutter read their dialogs' theme then): the desktop has shown a dialog, as a
// user's has, before the program starts. It is asked for its frame's extents where
// the manager offers that, then mapped until it shows framed.
void warm_up() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    Window root = DefaultRootWindow(d);
    XSetWindowAttributes attributes;
    attributes.event_mask = PropertyChangeMask | StructureNotifyMask;
    Window w = XCreateWindow(d, root, 0, 0, 200, 100, 0, CopyFromParent, InputOutput, CopyFromParent, CWEventMask,
                             &attributes);
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XMapWindow(d, w);
    XFlush(d);
    for (int64_t deadline = monotonic_ms() + 3000; monotonic_ms() < deadline; usleep(2000)) {
        XEvent mapped;
        if (XCheckTypedWindowEvent(d, w, MapNotify, &mapped)) break;
    }
    usleep(200000);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

class FirstBox : public ::testing::TestWithParam<window_manager> {
protected:
    void SetUp() override {
        handler_before = XSetErrorHandler(ignore_vanished_frames);
        if (std::string missing = window_manager_missing(GetParam()); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(window_manager_start(GetParam(), &manager)) << window_manager_name(GetParam()) << " did not start";
        warm_up();
    }
    void TearDown() override {
        window_manager_stop(&manager);
        XSetErrorHandler(handler_before);
    }

    XErrorHandler handler_before = nullptr;
    running_window_manager manager;
};

TEST_P(FirstBox, AFreshProgramsFirstBoxShowsOnceAtItsPlaceSoonAfterTheCall) {
    const struct {
        const char* what;
        const char* program;
        const char* kind;  // "message" or "input"
        const char* mode;  // "owned", "ownerless" (the window hidden) or "console"
    } rows[] = {
        {"a message box over the program's window", ZV_E2E_FIRST_BOX, "message", "owned"},
        {"an input box, the program's window hidden", ZV_E2E_FIRST_BOX, "input", "ownerless"},
        {"a message box of a console program", ZV_E2E_FIRST_BOX_CONSOLE, "message", "console"},
    };
    int row_number = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string mode = r.mode, title = "First" + std::to_string(++row_number);
        char name[] = "/tmp/zv_first_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        const std::string folder = name;
        child_process program = child_start({r.program, folder, title, r.kind, mode});
        ASSERT_TRUE(eventually([&] { return exists(folder + "/ready1"); }, 10000)) << "the program did not start";
        screen_rect owner;
        unsigned long window = 0;
        if (mode != "console") {
            window = x11_wait_for_framed_window("firstbox", 10000);
            ASSERT_NE(window, 0u);
            // Framed and still, as a program's window is by the time it asks for a box.
            ASSERT_TRUE(eventually([&] {
                screen_rect was = x11_frame_rect(window);
                usleep(300000);
                owner = x11_frame_rect(window);
                bool framed = GetParam() == window_manager::none || !(owner == x11_client_rect(window));
                return x11_window_viewable(window) && owner == was && framed;
            }));
        }
        desktop_watch desktop;
        FILE* go = fopen((folder + "/go1").c_str(), "w");
        ASSERT_NE(go, nullptr);
        fclose(go);

        int64_t first_ms = 0;
        std::vector<sighting> seen = box_first_appearance(title, &first_ms);
        ASSERT_FALSE(seen.empty()) << "no box";
        std::vector<sighting> places = box_places(seen);
        EXPECT_EQ(places.size(), 1u) << "the box's places over its first half second:" << box_places_shown(places);
        EXPECT_TRUE(seen.front().drawn) << "the box shows blank first:" << box_places_shown(places);
        std::vector<std::string> call = lines_of(folder + "/call");
        ASSERT_EQ(call.size(), 1u);
        // The first sighting is read every 2 ms, and drawn from its first appearance.
        int64_t to_show = first_ms - std::stoll(call[0]);
        EXPECT_LE(to_show, most_ms_to_show) << "ms from the call to the box on the screen";
        if (int64_t asked = desktop.first_request_ms(), framed = desktop.framed_ms(); asked >= 0 && framed >= 0) {
            EXPECT_LE(framed - asked, most_ms_request_to_frame) << "ms from the frame-extents request to the frame";
        }

        const double cx = mode == "owned" ? owner.x + owner.width / 2.0 : 512;
        const double cy = mode == "owned" ? owner.y + owner.height / 2.0 : 384;
        const sighting& at = places.back();
        EXPECT_TRUE(box_in_place(at.frame.x, at.frame.width, cx, 1024) &&
                    box_in_place(at.frame.y, at.frame.height, cy, 768))
            << "frame " << at.frame << ", box " << at.client << "; centre wanted (" << cx << ", " << cy << "), owner "
            << owner;

        unsigned long box = 0;
        ASSERT_TRUE(eventually([&] {
            Display* d = XOpenDisplay(nullptr);
            if (!d) return false;
            box = x11_find_titled(d, DefaultRootWindow(d), title, false);
            XCloseDisplay(d);
            return box != 0;
        }));
        // Nothing else showed, nor took the focus from where it was (a program without
        // a window leaves it where it was until its box takes it).
        desktop.end();
        const unsigned long frame = top_level_of(box);
        for (unsigned long shown : desktop.mapped_on_screen())
            EXPECT_TRUE(shown == frame || shown == box) << "a window 0x" << std::hex << shown << " showed beside the box";
        if (mode == "console") {
            std::vector<unsigned long> focused = desktop.focused();
            for (size_t i = 1; i < focused.size(); i++)
                EXPECT_TRUE(focused[i] == box || focused[i] == frame)
                    << "the focus went to 0x" << std::hex << focused[i] << " before the box had it";
        }
        ASSERT_TRUE(x11_send_close(box));
        EXPECT_TRUE(eventually([&] { return exists(folder + "/closed"); })) << "the box did not close";
        EXPECT_EQ(child_wait(program, 5000), std::optional<int>(0));
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FirstBox,
                         ::testing::ValuesIn(every_window_manager),
                         window_manager_test_name);

}  // namespace
