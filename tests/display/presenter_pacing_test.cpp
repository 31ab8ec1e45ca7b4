// The idle callback's pacing of presents, against _LIMIT and _FPS, and _DISPLAYORDER
// and _GLRENDER.
#include "clock/clock_fixture.h"
#include "display/presenter_fixture.h"
#include "error/error.h"
#include "window/fps.h"

#include <vector>

namespace {

using PresenterPacing = PresenterTest;

constexpr int64_t period_ns = 16666666;  // 60 frames a second

void at_ms(int64_t ms) { fake_clock::now_ns = ms * 1000000; }

// The idle callback asks for a display callback now (0), or names the wait.
int64_t idle() { return GLUT_IDLEFUNC(); }

// Frames handed over every millisecond for two seconds: the presents made.
std::vector<int64_t> presents_of_frames_every_millisecond() {
    std::vector<int64_t> presents;
    for (int64_t ms = 0; ms < 2000; ms++) {
        at_ms(ms);
        presenter_look_again();
        if (idle() == 0) {
            presenter_presented();
            presents.push_back(ms);
        }
    }
    return presents;
}

TEST_F(PresenterPacing, FramesHandedOverFasterThanThePaceAreShownSixtyTimesASecond) {
    std::vector<int64_t> presents = presents_of_frames_every_millisecond();
    // The allowance the window starts with goes at once, then one a period.
    ASSERT_GE(presents.size(), 4u);
    EXPECT_EQ(std::vector<int64_t>(presents.begin(), presents.begin() + 3), (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(presents[3], 17);
    int64_t in_second = 0;
    for (size_t i = 4; i < presents.size(); i++) {
        int64_t gap = presents[i] - presents[i - 1];
        EXPECT_TRUE(gap == 16 || gap == 17) << gap;
        if (presents[i] >= 1000) in_second++;
    }
    EXPECT_EQ(in_second, 60);
}

// The program thread's loop: hand a frame over, then _LIMIT 60, on a clock that a
// sleep advances (a zero sleep by a millisecond, as time goes on meanwhile). The idle
// callback runs when the frame is handed over, as the wake makes the window thread do.
class PacedProgram : public PresenterTest {
protected:
    void SetUp() override {
        PresenterTest::SetUp();
        driven_clock::now_ns = 0;
        clock_set_source(&driven_clock::source);
        clock_init();
        clock_reset_for_tests();
        error_reset_for_tests();
    }
    void TearDown() override {
        clock_reset_for_tests();
        clock_set_source(&fake_clock::source);
        clock_init();
        PresenterTest::TearDown();
    }
    static void after_ms(int64_t ms) { driven_clock::now_ns += ms * 1000000; }
    // Hands a frame over; returns how long it waits for its present (ns).
    static int64_t hand_over() {
        presenter_look_again();
        int64_t waited = 0;
        for (int64_t wait = idle(); wait; wait = idle()) {
            waited += wait;
            driven_clock::now_ns += wait;
        }
        presenter_presented();
        return waited;
    }
};

TEST_F(PacedProgram, FramesHandedOverAtTheWindowsRateAreShownAtOnceWhateverTheirPhase) {
    // Milliseconds between the window's last present and the program's first frame.
    for (int64_t phase : {1, 5, 9, 14, 16}) {
        presenter_reset_for_tests();
        presenter_set_window_ops(&fake_window::ops);
        clock_reset_for_tests();
        hand_over();  // the window's own present, at its own moment
        after_ms(phase);
        int64_t waited = 0;
        for (int32_t frame = 0; frame < 180; frame++) {
            // Late frames, which _LIMIT follows with the frames it owes at once.
            if (frame == 60) after_ms(25);
            if (frame == 120) after_ms(32);
            waited += hand_over();
            sub__limit(60);
        }
        EXPECT_EQ(waited, 0) << "phase " << phase;
    }
}

TEST_F(PacedProgram, FramesHandedOverFasterThanTheRateWaitForIt) {
    for (int32_t frame = 0; frame < 3; frame++) EXPECT_EQ(hand_over(), 0);  // the allowance
    after_ms(5);
    EXPECT_NEAR(hand_over(), period_ns - 5000000, 1000);
    EXPECT_NEAR(hand_over(), period_ns, 1000);
    after_ms(500);  // after a quiet spell three go at once, then one a period
    for (int32_t frame = 0; frame < 3; frame++) EXPECT_EQ(hand_over(), 0);
    EXPECT_NEAR(hand_over(), period_ns, 1000);
}

TEST_F(PacedProgram, ANewFrameRateCountsFromTheLastPresent) {
    sub__fps(1, 2);
    for (int32_t frame = 0; frame < 3; frame++) hand_over();
    int64_t last_present = driven_clock::now_ns;
    after_ms(5);
    presenter_look_again();
    EXPECT_GT(idle(), 900000000);  // a second at _FPS 1
    sub__fps(60, 2);
    int64_t wait = idle();
    EXPECT_GT(wait, 0);
    EXPECT_LE(driven_clock::now_ns + wait, last_present + period_ns + 1);
    // Back at _FPS 1, the next present is a second away again.
    after_ms(wait / 1000000 + 1);
    EXPECT_EQ(idle(), 0);
    presenter_presented();
    sub__fps(1, 2);
    presenter_look_again();
    EXPECT_GT(idle(), 900000000);
}

TEST_F(PacedProgram, ANewFrameRateCountsTheLookAtTheWindowFromTheLastLook) {
    sub__fps(1, 2);
    EXPECT_EQ(idle(), 0);  // the first look
    after_ms(5);
    EXPECT_GT(idle(), 900000000);
    sub__fps(60, 2);
    EXPECT_EQ(idle(), period_ns - 5000000);
}

// Drawing takes 12 ms of the 16.7 ms period: the swap advances the clock.
const presenter_window_ops slow_window{
    [](int32_t, int32_t) {},
    [] { fake_window::redisplays++; },
    [] {},
    [] {
        fake_window::swaps++;
        fake_clock::now_ns += 12000000;
    },
};

TEST_F(PresenterPacing, ThePaceCountsFromTheStartOfEachPresentSoSlowDrawingKeepsSixtyASecond) {
    presenter_set_window_ops(&slow_window);
    int64_t order = 0, swaps_before = 0;
    while (fake_clock::now_ns < 2000000000) {
        if (fake_clock::now_ns < 1000000000) swaps_before = fake_window::swaps;
        order++;
        produced(static_cast<int32_t>(order % 3), order, 64, 40);  // a new frame each millisecond
        presenter_look_again();
        if (idle() == 0) GLUT_DISPLAY_REQUEST();
        fake_clock::now_ns += 1000000;
    }
    EXPECT_GE(fake_window::swaps - swaps_before, 59);
    EXPECT_LE(fake_window::swaps - swaps_before, 61);
}

TEST_F(PresenterPacing, WithNothingHandedOverTheWindowIsLookedAtOnceAPeriod) {
    int32_t asked = 0;
    for (int64_t ms = 0; ms < 1000; ms++) {
        at_ms(ms);
        if (idle() == 0) asked++;
    }
    EXPECT_EQ(asked, 60);
    EXPECT_EQ(fake_window::redisplays, 60);
}

TEST_F(PresenterPacing, NonPositiveFrameRateFallsBackToSixty) {
    max_fps = 0;
    EXPECT_EQ(idle(), 0);
    EXPECT_EQ(idle(), period_ns);
}

using DisplayOrder = PresenterTest;

struct order_case {
    int32_t codes[4];
    int32_t screen, hardware, glrender, hardware1;
};

TEST_F(DisplayOrder, CodesTakeTheirArgumentsPosition) {
    const order_case cases[] = {
        {{2, 0, 0, 0}, 0, 1, 0, 0},
        {{4, 1, 2, 3}, 2, 3, 1, 4},
        {{1, 2, 4, 3}, 1, 2, 3, 4},
        {{0, 0, 0, 1}, 4, 0, 0, 0},
        {{5, 1, -2, 0}, 2, 0, 0, 0},  // codes outside 1 to 4 are ignored
    };
    for (const auto& c : cases) {
        sub__displayorder(c.codes[0], c.codes[1], c.codes[2], c.codes[3]);
        EXPECT_EQ(displayorder_screen.load(), c.screen);
        EXPECT_EQ(displayorder_hardware.load(), c.hardware);
        EXPECT_EQ(displayorder_glrender.load(), c.glrender);
        EXPECT_EQ(displayorder_hardware1.load(), c.hardware1);
    }
}

TEST_F(DisplayOrder, ACodeGivenTwiceIsError5AndKeepsTheOrder) {
    sub__displayorder(2, 2, 0, 0);
    EXPECT_EQ(take_error(), 5);
    EXPECT_EQ(displayorder_screen.load(), 1);
    EXPECT_EQ(displayorder_hardware.load(), 2);
    EXPECT_EQ(displayorder_glrender.load(), 3);
    EXPECT_EQ(displayorder_hardware1.load(), 4);
}

TEST_F(DisplayOrder, GlRenderModes) {
    sub__glrender(1);
    EXPECT_EQ(displayorder_glrender.load(), 1);
    EXPECT_EQ(displayorder_screen.load(), 2);
    EXPECT_EQ(displayorder_hardware.load(), 3);
    EXPECT_EQ(displayorder_hardware1.load(), 4);
    sub__glrender(3);
    EXPECT_EQ(displayorder_glrender.load(), 1);
    EXPECT_EQ(displayorder_screen.load() + displayorder_hardware.load() + displayorder_hardware1.load(), 0);
    sub__glrender(7);
    EXPECT_EQ(displayorder_glrender.load(), 1);
    sub__glrender(2);
    EXPECT_EQ(displayorder_screen.load(), 1);
    EXPECT_EQ(displayorder_hardware.load(), 2);
    EXPECT_EQ(displayorder_glrender.load(), 3);
    EXPECT_EQ(displayorder_hardware1.load(), 4);
}

TEST_F(DisplayOrder, NothingHappensWhileAnErrorIsPending) {
    error(7);
    sub__displayorder(2, 0, 0, 0);
    EXPECT_EQ(displayorder_screen.load(), 1);
    EXPECT_EQ(take_error(), 7);
}

}  // namespace
