// A program that ends by calling the C library's exit(n), from the program thread or
// from a thread of its own, while its window is open: the process ends with n, what
// it printed and what its files hold behind reach their places, and nothing is said
// on standard error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/child.h"
#include "support/x11_probe.h"

namespace {

TEST(ExitCall, EndsWithItsCodeAndSaysNothing) {
    struct exit_case {
        const char* from;
        int code;
    };
    const exit_case cases[] = {{"program", 0}, {"program", 3}, {"thread", 0}, {"thread", 3}};
    for (const exit_case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " thread, exit(" + std::to_string(c.code) + ")");
        std::string base = ::testing::TempDir() + "exit_call_" + std::to_string(getpid());
        std::string out = base + ".out", err = base + ".err", file = base + ".txt";
        unlink(file.c_str());
        child_process program = child_start_with_stderr(
            {"sh", "-c", "exec \"$0\" \"$@\" > '" + out + "'", ZV_E2E_EXIT_CALL, c.from, std::to_string(c.code), file},
            err);
        EXPECT_NE(x11_wait_for_window("exit call", 10000).id, 0u) << "no window appeared";
        EXPECT_EQ(child_wait(program, 10000), c.code);
        EXPECT_EQ(file_text(err), "");
        EXPECT_EQ(file_text(out), "exiting\n");
        EXPECT_EQ(file_text(file), "written\r\n");
        for (const std::string& path : {out, err, file}) unlink(path.c_str());
    }
}

}  // namespace
