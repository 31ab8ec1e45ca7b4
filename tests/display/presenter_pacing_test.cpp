// The idle callback's pacing of presents, and _DISPLAYORDER and _GLRENDER.
#include "display/presenter_fixture.h"
#include "error/error.h"

#include <vector>

namespace {

using PresenterPacing = PresenterTest;

constexpr int64_t period_ns = 16666666;  // 60 frames a second

void at_ms(int64_t ms) { fake_clock::now_ns = ms * 1000000; }

// The idle callback asks for a display callback now (0), or names the wait.
int64_t idle() { return GLUT_IDLEFUNC(); }

TEST_F(PresenterPacing, FramesHandedOverFasterThanThePaceAreShownSixtyTimesASecond) {
    std::vector<int64_t> presents;
    for (int64_t ms = 0; ms < 1000; ms++) {
        at_ms(ms);
        presenter_look_again();  // a frame every millisecond
        if (idle() == 0) {
            presenter_presented();
            presents.push_back(ms);
        }
    }
    ASSERT_EQ(presents.size(), 60u);
    for (size_t i = 1; i < presents.size(); i++) {
        int64_t gap = presents[i] - presents[i - 1];
        EXPECT_TRUE(gap == 16 || gap == 17) << gap;
    }
}

TEST_F(PresenterPacing, AFrameIsShownAtOnceAFrameAfterTheLastPresentAndOtherwiseWhenThePaceAllows) {
    frame(0, FRAME_SHOWN, 1);
    produced(1, 2);
    EXPECT_EQ(idle(), 0);
    GLUT_DISPLAY_REQUEST();
    EXPECT_EQ(fake_window::swaps, 1);

    at_ms(5);  // the next frame comes early: it waits for the pace
    produced(2, 3);
    presenter_look_again();
    EXPECT_EQ(idle(), period_ns - 5000000);
    at_ms(16);
    EXPECT_GT(idle(), 0);
    at_ms(17);
    EXPECT_EQ(idle(), 0);
    GLUT_DISPLAY_REQUEST();
    EXPECT_EQ(fake_window::swaps, 2);

    at_ms(200);  // after a quiet spell a frame goes at once
    produced(0, 4);
    presenter_look_again();
    EXPECT_EQ(idle(), 0);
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
    int64_t order = 0;
    while (fake_clock::now_ns < 1000000000) {
        order++;
        produced(static_cast<int32_t>(order % 3), order, 64, 40);  // a new frame each millisecond
        presenter_look_again();
        if (idle() == 0) GLUT_DISPLAY_REQUEST();
        fake_clock::now_ns += 1000000;
    }
    EXPECT_GE(fake_window::swaps, 59);
    EXPECT_LE(fake_window::swaps, 61);
}

TEST_F(PresenterPacing, ALatePresentCarriesAtMostHalfAFrameOfBacklog) {
    EXPECT_EQ(idle(), 0);
    presenter_presented();
    at_ms(100);  // the window thread was held up
    presenter_look_again();
    EXPECT_EQ(idle(), 0);
    presenter_presented();
    at_ms(101);
    presenter_look_again();
    EXPECT_EQ(idle(), 100000000 + period_ns / 2 - 101000000);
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
