// The wakeable sleep of program-thread waits for a key: a wake ends it at once, also
// one given just before it began, and a driven clock still sees every other sleep.
#include <gtest/gtest.h>

#include <thread>

#include "clock/clock.h"
#include "clock/clock_fixture.h"

namespace {

constexpr int64_t an_hour_ms = 3600000;

TEST(WakeableSleep, AWakeGivenBeforeTheSleepEndsItAtOnce) {
    clock_set_source(nullptr);
    libzv_wake_clear_for_tests();
    libzv_wake_sleeper();
    libzv_sleep_wakeable_ms(an_hour_ms);  // returns: the wake was kept
    SUCCEED();
}

TEST(WakeableSleep, AWakeFromAnotherThreadEndsASleepUnderWay) {
    clock_set_source(nullptr);
    libzv_wake_clear_for_tests();
    for (int round = 0; round < 20; round++) {
        std::thread waker([] { libzv_wake_sleeper(); });
        libzv_sleep_wakeable_ms(an_hour_ms);
        waker.join();
        libzv_wake_clear_for_tests();
    }
}

using WakeableSleepDriven = ClockTest;

TEST_F(WakeableSleepDriven, WithoutAWakeTheDrivenClockSleepsAndAWakeIsTakenOnce) {
    libzv_wake_clear_for_tests();
    libzv_sleep_wakeable_ms(9);
    libzv_wake_sleeper();
    libzv_sleep_wakeable_ms(9);  // ended by the wake: no sleep
    libzv_sleep_wakeable_ms(9);
    EXPECT_EQ(driven_clock::sleeps, (std::vector<int64_t>{9, 9}));
}

}  // namespace
