// A click at a new place reaches _MOUSEINPUT as it happened: the move (the window's
// motion and the raw relative motion, the button up), the press, the release, and
// nothing between. The raw motion comes on a connection of its own; read in the
// order the connections deliver, it could land after the press with the button down.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scenario.h"
#include "support/x11_probe.h"

namespace {

struct message {
    int x, y, left, dx, dy;
};

bool parse(const std::string& line, message& m) {
    return sscanf(line.c_str(), "%d,%d,%d,%d,%d", &m.x, &m.y, &m.left, &m.dx, &m.dy) == 5;
}

// What is wrong with the messages of one click at (x, y) that began at (from_x,
// from_y), or "" when they are the move, the press and the release. The move is two
// messages of the window's motion at (x, y) and the raw motion's pair (its movement,
// then none) at the place of the message before it, in either order.
std::string fault_of(const std::vector<std::string>& lines, int x, int y, int from_x, int from_y) {
    std::vector<message> got;
    for (const std::string& line : lines) {
        message m{};
        if (!parse(line, m)) return "unexpected line \"" + line + "\"";
        got.push_back(m);
    }
    auto is = [](const message& m, int x, int y, int left, bool moved) {
        return m.x == x && m.y == y && m.left == left && ((m.dx || m.dy) == moved);
    };
    bool core_first = got.size() == 6 && is(got[0], x, y, 0, false) && is(got[1], x, y, 0, false) &&
                      is(got[2], x, y, 0, true) && is(got[3], x, y, 0, false);
    bool raw_first = got.size() == 6 && is(got[0], from_x, from_y, 0, true) && is(got[1], from_x, from_y, 0, false) &&
                     is(got[2], x, y, 0, false) && is(got[3], x, y, 0, false);
    if ((core_first || raw_first) && is(got[4], x, y, 1, false) && is(got[5], x, y, 0, false)) return "";
    std::string all;
    for (const std::string& line : lines) all += " [" + line + "]";
    return "click at " + std::to_string(x) + "," + std::to_string(y) + ":" + all;
}

// The places of the clicks: inside the 640 x 480 window at (0, 0), each away from the
// one before (the program's own formula).
int place_x(int k) { return 20 + k * 37 % 600; }
int place_y(int k) { return 20 + k * 23 % 440; }

constexpr int clicks = 50;

TEST(MouseOrder, ScreenclickAtNewPlacesGivesTheMoveThePressAndTheRelease) {
    std::string out = ::testing::TempDir() + "order_" + std::to_string(getpid()) + ".txt";
    unlink(out.c_str());
    child_process program = child_start({ZV_E2E_CLICK_ORDER, out, std::to_string(clicks)});
    EXPECT_EQ(child_wait(program, 60000), 0);
    std::vector<std::string> all = lines_of(out);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "done");
    // The lines of each click follow its "click <k> at <x>,<y>" line.
    std::vector<std::string> faults;
    int k = 0, from_x = 0, from_y = 0;
    std::vector<std::string> lines;
    auto close_click = [&] {
        if (k == 0) return;
        if (std::string fault = fault_of(lines, place_x(k), place_y(k), from_x, from_y); !fault.empty())
            faults.push_back(fault);
        from_x = place_x(k);
        from_y = place_y(k);
    };
    for (const std::string& line : all) {
        if (line.rfind("click ", 0) == 0 || line == "done") {
            close_click();
            ++k;
            lines.clear();
            if (line.rfind("click ", 0) == 0) {
                EXPECT_EQ(line, "click " + std::to_string(k) + " at " + std::to_string(place_x(k)) + "," +
                                    std::to_string(place_y(k)));
            }
        } else if (k == 0) {
            // Before the first click: where the pointer was.
            message m{};
            if (parse(line, m) && !m.dx && !m.dy) from_x = m.x, from_y = m.y;
        } else {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(k, clicks + 1);
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << clicks << " clicks out of order, first: "
                                << faults.front();
    unlink(out.c_str());
}

// Another client's XTest motion, press and release, sent at once: the server takes
// them in one go.
TEST(MouseOrder, AMoveFollowedAtOnceByAClickGivesTheMoveThePressAndTheRelease) {
    std::string out = ::testing::TempDir() + "order_watch_" + std::to_string(getpid()) + ".txt";
    unlink(out.c_str());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    child_process program = child_start({ZV_E2E_CLICK_ORDER, out});
    x11_window_info window = x11_wait_for_window("order", 10000);
    ASSERT_NE(window.id, 0u) << "no window titled order";
    ASSERT_FALSE(wait_for_line(out, "ready").empty());
    // The pointer at a known place first.
    int from_x = 10, from_y = 10;
    XTestFakeMotionEvent(display, -1, from_x, from_y, CurrentTime);
    XFlush(display);
    ASSERT_FALSE(wait_for_line(out, "10,10,0,0,0").empty());
    usleep(30000);
    size_t seen = lines_of(out).size();
    std::vector<std::string> faults;
    for (int k = 1; k <= clicks; k++) {
        int x = place_x(k), y = place_y(k);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        // Until the release has come, and a while for anything that would follow it.
        std::string pressed = std::to_string(x) + "," + std::to_string(y) + ",1,0,0";
        std::vector<std::string> lines;
        int64_t deadline = monotonic_ms() + 3000;
        for (;;) {
            lines = lines_of(out);
            bool released = false;
            for (size_t i = seen; i + 1 < lines.size(); i++) released = released || lines[i] == pressed;
            if (released || monotonic_ms() > deadline) break;
            usleep(2000);
        }
        usleep(30000);
        lines = lines_of(out);
        std::vector<std::string> click(lines.begin() + long(seen), lines.end());
        seen = lines.size();
        if (std::string fault = fault_of(click, x, y, from_x, from_y); !fault.empty()) faults.push_back(fault);
        from_x = x;
        from_y = y;
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << clicks << " clicks out of order, first: "
                                << faults.front();
    x11_send_close(window.id);
    EXPECT_EQ(child_wait(program, 5000), 0);
    XCloseDisplay(display);
    unlink(out.c_str());
}

}  // namespace
