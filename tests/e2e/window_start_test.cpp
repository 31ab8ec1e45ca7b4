// The window appears, its close request ends the process, and start-up without a
// usable display ends with code 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/x11_probe.h"

namespace {

void send_close(unsigned long window) {
    auto tool = child_start({ZV_SEND_CLOSE, std::to_string(window)});
    ASSERT_EQ(child_wait(tool, 5000), 0);
}

TEST(WindowStart, UntitledWindowOf640By400Appears) {
    auto program = child_start({ZV_E2E_WAIT});
    auto window = x11_wait_for_window("Untitled", 10000);
    ASSERT_NE(window.id, 0u) << "no window named Untitled";
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 400);
    send_close(window.id);
    EXPECT_EQ(child_wait(program, 5000), 0);
}

TEST(WindowStart, CloseRequestEndsTheProcessWithCode0Within200ms) {
    auto program = child_start({ZV_E2E_WAIT});
    auto window = x11_wait_for_window("Untitled", 10000);
    ASSERT_NE(window.id, 0u);
    int64_t sent = monotonic_ms();
    ASSERT_TRUE(x11_send_close(window.id));
    auto rc = child_wait(program, 5000);
    int64_t took = monotonic_ms() - sent;
    ASSERT_TRUE(rc.has_value()) << "still running 5 s after the close request";
    EXPECT_EQ(*rc, 0);
    EXPECT_LE(took, 200);
}

// A program run with standard error in a file; DISPLAY set to display, or removed
// when display is null. Gives the exit code and what was written on standard error.
struct ended_run {
    std::optional<int> code;
    std::string err;
};
ended_run run_with_display(const std::vector<std::string>& argv, const char* display) {
    std::string err_path = ::testing::TempDir() + "window-start-err" + std::to_string(getpid());
    child_process child;
    child.pid = fork();
    if (child.pid == 0) {
        if (display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        dup2(open("/dev/null", O_RDONLY), 0);
        dup2(open("/dev/null", O_WRONLY), 1);
        dup2(open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ended_run run;
    run.code = child_wait(child, 20000);
    std::ifstream in(err_path);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    unlink(err_path.c_str());
    return run;
}

// Without a window the program ends with code 1, and says on one line of standard
// error why and what to do.
TEST(WindowStart, WithoutAWindowOneLineSaysWhyAndTheCodeIs1) {
    const std::string xvfb_server = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    struct no_window_case {
        const char* name;
        std::vector<std::string> argv;
        const char* display;  // nullptr: DISPLAY removed
        const char* says;  // why
        const char* does;  // what to do
    };
    const no_window_case cases[] = {
        {"DISPLAY unset", {ZV_E2E_WAIT}, nullptr, "no X display could be opened: DISPLAY is not set",
         "xvfb-run"},
        {"no server at DISPLAY", {ZV_E2E_WAIT}, ":4093", "the X display \":4093\" named by DISPLAY could not be opened",
         "xvfb-run"},
        {"no GLX on the server",
         {"xvfb-run", "-a", "-s", "-noreset -extension GLX -screen 0 640x480x24", ZV_E2E_WAIT},
         xvfb_server.c_str(),
         "has no OpenGL (no GLX extension)",
         "libgl1-mesa-dri"},
        {"no GL visual on a 15-bit screen",
         {"xvfb-run", "-a", "-s", "-noreset -screen 0 640x480x15", ZV_E2E_WAIT},
         xvfb_server.c_str(),
         "offers no OpenGL visual",
         "libgl1-mesa-dri"},
    };
    for (const no_window_case& c : cases) {
        SCOPED_TRACE(c.name);
        ended_run run = run_with_display(c.argv, c.display);
        EXPECT_EQ(run.code, 1);
        ASSERT_FALSE(run.err.empty()) << "nothing on standard error";
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
        EXPECT_EQ(run.err.rfind("e2e_wait: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.does), std::string::npos)
            << "it says nothing of what to do: " << run.err;
    }
}

// A console program that never shows its screen needs no display.
TEST(WindowStart, HiddenConsoleProgramRunsWithoutADisplay) {
    ended_run run = run_with_display({ZV_E2E_PROGRAM_END}, nullptr);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
}

TEST(WindowStart, ProgramStartedHiddenOpensNoWindow) {
    auto program = child_start({ZV_E2E_HIDDEN});
    auto window = x11_wait_for_window("Untitled", 500);
    EXPECT_EQ(window.id, 0u) << "a hidden program showed a window";
    EXPECT_EQ(child_wait(program, 5000), 0);
}

TEST(WindowStart, HiddenProgramGetsItsWindowWhenItAsksAndCarriesOn) {
    auto program = child_start({ZV_E2E_SHOW_LATER});
    EXPECT_EQ(x11_wait_for_window("Untitled", 400).id, 0u) << "the window appeared before it was asked for";
    auto window = x11_wait_for_window("Untitled", 10000);
    EXPECT_NE(window.id, 0u);
    EXPECT_EQ(child_wait(program, 5000), 0);
}

}  // namespace
