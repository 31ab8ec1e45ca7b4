// Where a dialog's frame goes along one axis: centred to the half pixel, kept on its
// monitor, and when a frame a window manager placed counts as in its place.
#include <gtest/gtest.h>

#include "dialog/x11_dialog_place.h"

namespace {

struct area {
    int32_t start, size;
};
constexpr area screen{0, 1024}, left_monitor{-1280, 1280};

TEST(DialogFramePlace, TheFrameIsCentredToTheHalfPixelAndKeptOnItsMonitor) {
    const struct {
        const char* what;
        int32_t centre2, frame;
        area on;
        int32_t start;
    } rows[] = {
        {"even sizes: centred exactly", 1024, 224, screen, 400},
        {"a frame of odd size: half a pixel before the centre", 768, 143, screen, 312},
        {"an owner of odd size: its centre between two pixels is kept", 2 * 98 + 423, 143, screen, 238},
        {"past the start: at the start", 100, 300, screen, 0},
        {"past the end: ends with the area", 2000, 300, screen, 724},
        {"larger than the area: at its start", 1024, 2000, screen, 0},
        {"a monitor left of the origin, odd size", -1280, 301, left_monitor, -791},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(dx_frame_start(r.centre2, r.frame, r.on.start, r.on.size), r.start);
    }
}

TEST(DialogFramePlace, AFrameWithinAPixelOfTheCentreIsInPlace) {
    const struct {
        const char* what;
        int32_t start, centre2, frame;
        area on;
        bool in_place;
    } rows[] = {
        {"centred", 400, 1024, 224, screen, true},
        {"a pixel after", 401, 1024, 224, screen, true},
        {"a pixel before", 399, 1024, 224, screen, true},
        {"two pixels before (twm after one move)", 398, 1024, 224, screen, false},
        {"two pixels after", 402, 1024, 224, screen, false},
        {"odd size, half a pixel before", 312, 768, 143, screen, true},
        {"odd size, half a pixel after", 313, 768, 143, screen, true},
        {"odd size, a pixel and a half before", 311, 768, 143, screen, false},
        {"odd size, a pixel and a half after", 314, 768, 143, screen, false},
        {"kept on the monitor: exactly there", 0, 100, 300, screen, true},
        {"kept on the monitor: a pixel off", 1, 100, 300, screen, false},
        {"kept on the monitor at its end", 724, 2000, 300, screen, true},
        {"kept on the monitor at its end, a pixel off", 723, 2000, 300, screen, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(dx_frame_in_place(r.start, r.centre2, r.frame, r.on.start, r.on.size), r.in_place);
    }
}

TEST(DialogFramePlace, AWindowOfCentreGravityAsksForItsCentreOnTheFrames) {
    const struct {
        int32_t frame_start, frame, window, start;
    } rows[] = {
        {400, 224, 220, 402},  // 2 pixels each side
        {303, 161, 120, 323},  // 41 more: half a pixel before
        {402, 220, 220, 402},  // no frame known yet
        {-791, 301, 300, -791},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.frame_start);
        EXPECT_EQ(dx_centred_window_start(r.frame_start, r.frame, r.window), r.start);
    }
}

}  // namespace
