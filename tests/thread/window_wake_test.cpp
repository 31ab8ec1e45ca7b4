// The window thread's one wait: a wake is never lost, wakes coalesce and are consumed,
// and input on one of the window's connections ends the wait as a wake from another
// thread does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

#include "thread/window_wake.h"

namespace {

constexpr int64_t forever = -1;

// Leaves no wake behind for the next test.
void drop_wakes() {
    while (window_wait(-1, 0) != window_wait_result::timeout) {
    }
}

TEST(WindowWake, AWakeBeforeTheWaitEndsItAtOnceAndIsConsumed) {
    drop_wakes();
    window_wake();
    window_wake();
    window_wake();
    EXPECT_EQ(window_wait(-1, forever), window_wait_result::woken);
    EXPECT_EQ(window_wait(-1, 0), window_wait_result::timeout);
}

TEST(WindowWake, AWakeFromAnotherThreadEndsAWaitWithoutLimit) {
    drop_wakes();
    for (int round = 0; round < 50; round++) {
        std::thread waker([] { window_wake(); });
        EXPECT_EQ(window_wait(-1, forever), window_wait_result::woken);
        waker.join();
        drop_wakes();
    }
}

TEST(WindowWake, InputOnTheConnectionEndsTheWait) {
    drop_wakes();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(window_wait(fds[0], 0), window_wait_result::timeout);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    uint64_t before = window_wait_count();
    EXPECT_EQ(window_wait(fds[0], forever), window_wait_result::input);
    EXPECT_EQ(window_wait_count(), before + 1);
    // A wake and input together: the wake is reported, the input stays to be read.
    window_wake();
    EXPECT_EQ(window_wait(fds[0], forever), window_wait_result::woken);
    EXPECT_EQ(window_wait(fds[0], forever), window_wait_result::input);
    close(fds[0]);
    close(fds[1]);
}

// The window has two connections (its display and the raw motion one): input on
// either ends the wait, a missing one is passed over.
TEST(WindowWake, InputOnAnyOfTheConnectionsEndsTheWait) {
    drop_wakes();
    int display[2], raw[2];
    ASSERT_EQ(pipe(display), 0);
    ASSERT_EQ(pipe(raw), 0);
    const int both[2] = {display[0], raw[0]}, raw_only[2] = {-1, raw[0]};
    EXPECT_EQ(window_wait(both, 2, 0), window_wait_result::timeout);
    for (int* written : {raw, display}) {
        ASSERT_EQ(write(written[1], "x", 1), 1);
        EXPECT_EQ(window_wait(both, 2, forever), window_wait_result::input);
        char c;
        ASSERT_EQ(read(written[0], &c, 1), 1);
    }
    ASSERT_EQ(write(raw[1], "x", 1), 1);
    EXPECT_EQ(window_wait(raw_only, 2, forever), window_wait_result::input);
    for (int fd : {display[0], display[1], raw[0], raw[1]}) close(fd);
}

}  // namespace
