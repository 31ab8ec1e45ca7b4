// Raw pointer motion among the window's pointer events: what goes out before a button
// event, with a motion event and at rest, for interleavings of the two connections'
// events (times in milliseconds of the X server, ties and the wrap included).
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "glut/pointer_order.h"

namespace {

// Raw events as text: "m5" a motion at time 5 (its movement is its time), "p5" and
// "r5" a button press and release.
std::deque<raw_pointer> raw(const std::vector<std::string>& items) {
    std::deque<raw_pointer> held;
    for (const std::string& item : items) {
        uint32_t time = uint32_t(std::stoul(item.substr(1)));
        pointer_kind kind = item[0] == 'm' ? pointer_kind::motion : item[0] == 'p' ? pointer_kind::press
                                                                                  : pointer_kind::release;
        held.push_back({time, kind, kind == pointer_kind::motion ? int32_t(time) : 0, 0});
    }
    return held;
}

std::vector<std::string> text(const std::deque<raw_pointer>& held) {
    std::vector<std::string> out;
    for (const raw_pointer& r : held)
        out.push_back((r.kind == pointer_kind::motion ? "m" : r.kind == pointer_kind::press ? "p" : "r") +
                      std::to_string(r.time));
    return out;
}

std::vector<std::string> text(const std::vector<raw_pointer>& motions) {
    return text(std::deque<raw_pointer>(motions.begin(), motions.end()));
}

using strings = std::vector<std::string>;

TEST(PointerOrder, RawMotionBeforeAButtonEvent) {
    struct {
        const char* what;
        strings held;
        pointer_kind button;
        uint32_t time;
        strings out, left;
        bool complete;
    } cases[] = {
        {"a move, then the click's press", {"m10", "p10", "r10"}, pointer_kind::press, 10, {"m10"}, {"r10"}, true},
        {"then its release", {"r10"}, pointer_kind::release, 10, {}, {}, true},
        {"the press before a drag's motion", {"p10", "m10", "m11"}, pointer_kind::press, 10, {}, {"m10", "m11"}, true},
        {"the release's own raw event not here yet", {"m9", "m10"}, pointer_kind::release, 10, {"m9", "m10"}, {},
         false},
        {"nothing held", {}, pointer_kind::press, 10, {}, {}, false},
        {"a later motion shows that nothing earlier is on its way", {"m9", "m12"}, pointer_kind::release, 10,
         {"m9"}, {"m12"}, true},
        {"another window's click before it is dropped", {"m5", "p6", "m7", "r7", "m8", "p9"}, pointer_kind::press,
         9, {"m5", "m7", "m8"}, {}, true},
        {"a button event of its time but the other kind is dropped", {"r10", "m10", "p10", "m11"},
         pointer_kind::press, 10, {"m10"}, {"m11"}, true},
        {"two clicks in one millisecond: the first press", {"m4", "p4", "r4", "p4", "r4"}, pointer_kind::press, 4,
         {"m4"}, {"r4", "p4", "r4"}, true},
        {"later button events stay", {"m3", "p5"}, pointer_kind::press, 4, {"m3"}, {"p5"}, true},
        {"across the wrap of server time", {"m4294967295", "m0", "p1", "m2"}, pointer_kind::press, 1,
         {"m4294967295", "m0"}, {"m2"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<raw_pointer> held = raw(c.held);
        std::vector<raw_pointer> out;
        EXPECT_EQ(raw_motion_before_button(held, c.button, c.time, out), c.complete);
        EXPECT_EQ(text(out), c.out);
        EXPECT_EQ(text(held), c.left);
    }
}

TEST(PointerOrder, RawMotionWithAMotionEvent) {
    struct {
        const char* what;
        strings held;
        uint32_t time;
        strings out, left;
    } cases[] = {
        {"its own raw motion", {"m10"}, 10, {"m10"}, {}},
        {"earlier ones too, later ones stay", {"m8", "m9", "m10", "m11"}, 10, {"m8", "m9", "m10"}, {"m11"}},
        {"up to a press of its time, which may come next", {"m10", "p10", "m10"}, 10, {"m10"}, {"p10", "m10"}},
        {"an earlier button event is another window's", {"p8", "r9", "m10"}, 10, {"m10"}, {}},
        {"a later button event stays", {"m10", "r11", "m11"}, 10, {"m10"}, {"r11", "m11"}},
        {"across the wrap of server time", {"m4294967290", "m3", "m6"}, 4, {"m4294967290", "m3"}, {"m6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<raw_pointer> held = raw(c.held);
        std::vector<raw_pointer> out;
        raw_motion_through_motion(held, c.time, out);
        EXPECT_EQ(text(out), c.out);
        EXPECT_EQ(text(held), c.left);
    }
}

TEST(PointerOrder, RawMotionAtRestStopsAtAButtonEvent) {
    struct {
        strings held, out, left;
    } cases[] = {
        {{"m1", "m2"}, {"m1", "m2"}, {}},
        {{"m1", "p2", "m3"}, {"m1"}, {"p2", "m3"}},
        {{"r2", "m3"}, {}, {"r2", "m3"}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        std::deque<raw_pointer> held = raw(c.held);
        std::vector<raw_pointer> out;
        raw_motion_until_button(held, out);
        EXPECT_EQ(text(out), c.out);
        EXPECT_EQ(text(held), c.left);
    }
}

// The two connections delivered in every interleaving: the window's events (motion,
// press, release of one click at times 7, 7, 8) each reported as it comes, the raw
// events (m7, p7, r8) read at any point before, with or without a pass at rest before
// each. Whatever the interleaving, the raw motion is reported before the press.
TEST(PointerOrder, AClickReportsItsMoveBeforeItsPressInEveryInterleaving) {
    const strings raw_stream{"m7", "p7", "r8"};
    struct core {
        pointer_kind kind;
        uint32_t time;
        const char* name;
    } const window_stream[] = {{pointer_kind::motion, 7, "motion"},
                               {pointer_kind::press, 7, "press"},
                               {pointer_kind::release, 8, "release"}};
    // How many raw events have come before each window event is reported (never fewer
    // than before; a button event takes them all, as after a round trip, when its own
    // is missing), and which reports a pass at rest precedes.
    for (size_t a = 0; a <= 3; a++)
        for (size_t b = a; b <= 3; b++)
            for (size_t c = b; c <= 3; c++)
                for (int rests = 0; rests < 8; rests++) {
                    size_t come[3] = {a, b, c};
                    SCOPED_TRACE("raw events come before each: " + std::to_string(a) + std::to_string(b) +
                                 std::to_string(c) + ", rests " + std::to_string(rests));
                    std::deque<raw_pointer> held;
                    size_t read = 0;
                    strings reported;
                    auto bring = [&](size_t upto) {
                        for (; read < upto; read++) held.push_back(raw({raw_stream[read]}).front());
                    };
                    auto report = [&](const std::vector<raw_pointer>& out) {
                        for (const std::string& m : text(out)) reported.push_back(m);
                    };
                    for (int i = 0; i < 3; i++) {
                        const core& event = window_stream[i];
                        bring(come[i]);
                        std::vector<raw_pointer> out;
                        if (rests & (1 << i)) {
                            raw_motion_until_button(held, out);
                            report(out);
                            out.clear();
                        }
                        if (event.kind == pointer_kind::motion) {
                            reported.push_back(event.name);
                            raw_motion_through_motion(held, event.time, out);
                            report(out);
                            continue;
                        }
                        if (!raw_motion_before_button(held, event.kind, event.time, out)) {
                            bring(3);
                            raw_motion_before_button(held, event.kind, event.time, out);
                        }
                        report(out);
                        reported.push_back(event.name);
                    }
                    bring(3);
                    std::vector<raw_pointer> out;
                    raw_motion_until_button(held, out);
                    report(out);
                    // At rest before the window's motion, the raw motion may come first.
                    if (reported.front() == "m7") std::swap(reported[0], reported[1]);
                    EXPECT_EQ(reported, (strings{"motion", "m7", "press", "release"}));
                    EXPECT_TRUE(held.empty());
                }
}

}  // namespace
