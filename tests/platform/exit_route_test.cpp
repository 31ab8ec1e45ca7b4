// exit() routed to libzv_process_exit: from any thread the process ends with exit's
// code after the registered flushes, and no other exit handler runs, whether it was
// registered before the route or between the route and its renewal. quick_exit() runs
// the same flushes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/process_exit.h"

namespace {

void say(const char* text) {
    ssize_t written = write(STDERR_FILENO, text, strlen(text));
    (void)written;
}

struct route_case {
    const char* name;
    bool routed, from_thread, quick;
    const char* stderr_pattern;
};

// Each case runs in a child process of its own (a death test): the handlers and the
// route stay there.
[[noreturn]] void run(const route_case& c) {
    libzv_register_exit_flush([] { say("flushed;"); });
    atexit([] { say("early handler;"); });
    if (c.routed) libzv_route_exit();
    atexit([] { say("later handler;"); });
    libzv_route_exit_again();
    if (c.quick) quick_exit(7);
    if (c.from_thread) {
        std::thread([] { exit(7); }).detach();
        for (;;) pause();
    }
    exit(7);
}

TEST(ExitRoute, ExitKeepsItsCodeAndRunsOnlyTheFlushes) {
    const route_case cases[] = {
        {"routed, program's thread", true, false, false, "^flushed;$"},
        {"routed, another thread", true, true, false, "^flushed;$"},
        {"routed, quick_exit", true, false, true, "^flushed;$"},
        // Without the route (tests, whose own exit stays theirs) the renewal does
        // nothing and exit is the C library's.
        {"not routed", false, false, false, "^later handler;early handler;$"},
    };
    for (const route_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(run(c), ::testing::ExitedWithCode(7), c.stderr_pattern);
    }
}

}  // namespace
