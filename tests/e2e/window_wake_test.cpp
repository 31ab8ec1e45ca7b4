// The window thread sleeps until something is due, yet X input wakes it: a key
// reaches the keyboard buffers and ends SLEEP while no pass of the window thread is
// due for hours, and the keys arrive in the order they were typed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/child.h"
#include "support/scenario.h"
#include "support/x11_probe.h"

namespace {

TEST(WindowWake, AKeyEndsSleepWhileTheWindowThreadHasNothingDue) {
    std::string out = ::testing::TempDir() + "keywake_" + std::to_string(getpid()) + ".txt";
    unlink(out.c_str());
    setenv("ZV_KEYS_OUT", out.c_str(), 1);
    child_process program = child_start({ZV_E2E_KEY_WAKE});
    x11_window_info window = x11_wait_for_window("keywake", 10000);
    ASSERT_NE(window.id, 0u) << "no window titled keywake";
    xdotool({"windowfocus", "--sync", std::to_string(window.id)});
    wait_for_line(out, "sleeping");

    xdotool({"key", "--delay", "20", "a", "b", "c"});
    std::vector<std::string> lines = wait_for_lines(out, 4, 8000);
    ASSERT_EQ(lines.size(), 4u) << "the key did not end SLEEP";
    EXPECT_EQ(lines[1], "woke");
    EXPECT_EQ(lines[2], "keys abc");
    EXPECT_EQ(lines[3], "hits 97 -97 98 -98 99 -99");

    x11_send_close(window.id);
    EXPECT_EQ(child_wait(program, 5000), 0) << "a close request ends the program";
    unlink(out.c_str());
}

}  // namespace
