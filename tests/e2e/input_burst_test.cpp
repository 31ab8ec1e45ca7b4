// Every X event that reaches the window's connection is handled while the window
// thread rests (its next look at the window is hours away, so an event left unhandled
// would stay so): bursts of button and key presses, each sent with its release at
// once through XTest, and _SCREENCLICK's press and release from the program itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/x11_desktop.h"
#include "support/child.h"
#include "support/scenario.h"
#include "support/x11_probe.h"

namespace {

using lines = std::vector<std::string>;

TEST(InputBurst, EveryEventOfABurstIsHandledWhileTheWindowThreadRests) {
    x11_desktop_global_init();
    ASSERT_TRUE(x11_desktop_available());
    std::string out = ::testing::TempDir() + "burst_" + std::to_string(getpid()) + ".txt";
    unlink(out.c_str());
    child_process program = child_start({ZV_E2E_INPUT_BURST, out});
    x11_window_info window = x11_wait_for_window("burst", 10000);
    ASSERT_NE(window.id, 0u) << "no window titled burst";
    ASSERT_EQ(wait_for_line(out, "ready").size(), 1u);
    ASSERT_TRUE(x11_set_focus(window.id));
    uint32_t a = x11_key_for_character('a').keycode;
    ASSERT_NE(a, 0u);
    ASSERT_TRUE(x11_fake_motion(100, 100));

    // The program reads the mouse and the keys in turn: each kind keeps its order.
    auto of_kind = [](const lines& all, char kind) {
        lines kept;
        for (const std::string& line : all)
            if (line[0] == kind) kept.push_back(line);
        return kept;
    };
    lines buttons, keys;
    for (int burst = 1; burst <= 5; burst++) {
        SCOPED_TRACE("burst " + std::to_string(burst));
        // Each event is handed to the server before the next is sent; a press and its
        // release arrive together.
        for (int pair = 0; pair < 3; pair++) {
            x11_fake_button(1, true);
            x11_fake_button(1, false);
            x11_fake_keycode(a, true);
            x11_fake_keycode(a, false);
            buttons.insert(buttons.end(), {"b1", "b0"});
            keys.insert(keys.end(), {"k97", "k-97"});
        }
        int64_t deadline = monotonic_ms() + 3000;
        lines seen = lines_of(out);
        while ((of_kind(seen, 'b').size() < buttons.size() || of_kind(seen, 'k').size() < keys.size()) &&
               monotonic_ms() < deadline) {
            usleep(5000);
            seen = lines_of(out);
        }
        EXPECT_EQ(of_kind(seen, 'b'), buttons);
        EXPECT_EQ(of_kind(seen, 'k'), keys);
        // Nothing else comes later.
        usleep(50000);
        seen = lines_of(out);
        ASSERT_EQ(of_kind(seen, 'b'), buttons);
        ASSERT_EQ(of_kind(seen, 'k'), keys);
    }
    x11_send_close(window.id);
    EXPECT_EQ(child_wait(program, 5000), 0);
    unlink(out.c_str());
}

// Relative motion comes on a connection of its own, also while the pointer is outside
// the window (no event reaches the window's connection then).
TEST(InputBurst, RelativeMotionIsHandledWhileTheWindowThreadRests) {
    std::string out = ::testing::TempDir() + "burst_motion_" + std::to_string(getpid()) + ".txt";
    unlink(out.c_str());
    child_process program = child_start({ZV_E2E_INPUT_BURST, out});
    x11_window_info window = x11_wait_for_window("burst", 10000);
    ASSERT_NE(window.id, 0u) << "no window titled burst";
    ASSERT_EQ(wait_for_line(out, "ready").size(), 1u);
    ASSERT_TRUE(x11_move_pointer(900, 700));  // beside the 640 x 480 window at (0, 0)
    lines expected{"ready"};
    for (int move = 1; move <= 3; move++) {
        SCOPED_TRACE("move " + std::to_string(move));
        xdotool({"mousemove_relative", "--", "7", "-3"});
        expected.push_back("m7,-3");
        EXPECT_EQ(wait_for_lines(out, expected.size(), 3000), expected);
    }
    x11_send_close(window.id);
    EXPECT_EQ(child_wait(program, 5000), 0);
    unlink(out.c_str());
}

// The program clicks at its own window with _SCREENCLICK, the first click of the run
// included, and reads each press and then its release through _MOUSEINPUT.
TEST(InputBurst, ScreenclickGivesAPressThenItsReleaseEveryTime) {
    std::string out = ::testing::TempDir() + "clicks_" + std::to_string(getpid()) + ".txt";
    unlink(out.c_str());
    child_process program = child_start({ZV_E2E_CLICKS, out, "8"});
    EXPECT_EQ(child_wait(program, 60000), 0);
    lines expected;
    for (int n = 1; n <= 8; n++) expected.push_back("click " + std::to_string(n) + ": 1 0");
    EXPECT_EQ(lines_of(out), expected);
    unlink(out.c_str());
}

}  // namespace
