// What the X server is told and believed about windows: frame extents taken only when
// they are a frame on this screen, and text properties cut to one request's room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11_frame.h"
#include "platform/x11_text_property.h"

namespace {

TEST(FrameExtents, OnlyExtentsThatFitTheScreenAreBelieved) {
    // left, right, top, bottom on a 1024 x 768 screen
    const struct {
        const char* what;
        std::vector<unsigned long> items;
        bool believed;
    } cases[] = {
        {"a usual frame", {4, 4, 30, 4}, true},
        {"no frame", {0, 0, 0, 0}, true},
        {"as wide and as tall as the screen", {1024, 1024, 768, 768}, true},
        {"every side 0xFFFFFFFF (-1 as a 32-bit number)", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, false},
        {"one side negative as a 32-bit number", {4, 0x80000000, 30, 4}, false},
        {"the largest positive 32-bit number", {4, 4, 0x7FFFFFFF, 4}, false},
        {"left past the screen's width", {1025, 4, 30, 4}, false},
        {"bottom past the screen's height", {4, 4, 30, 769}, false},
        {"top as wide as the screen, past its height", {4, 4, 1024, 4}, false},
        {"a side past 32 bits, as a long holds it", {4, 4, 0x100000004ul, 4}, false},
        {"three items", {4, 4, 30}, false},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t extents[4] = {-7, -7, -7, -7};
        EXPECT_EQ(x11_believable_extents(c.items, 1024, 768, extents), c.believed);
        if (!c.believed) continue;
        for (int i = 0; i < 4; i++) EXPECT_EQ(extents[i], int32_t(c.items[size_t(i)]));
    }
}

TEST(TextProperty, ALongTextIsCutToTheRoomAndUtf8BeforeACharacter) {
    const std::string block = "\xE2\x96\x88";  // U+2588, three bytes
    const struct {
        const char* what;
        std::string text;
        size_t room;
        bool utf8;
        std::string kept;
    } cases[] = {
        {"fits", "abc", 3, true, "abc"},
        {"bytes cut anywhere", "abcdef", 4, false, "abcd"},
        {"ASCII as UTF-8", "abcdef", 4, true, "abcd"},
        {"a character across the end goes whole", "a" + block + block, 5, true, "a" + block},
        {"the room ends after a character", "a" + block + block, 4, true, "a" + block},
        {"a two-byte character across the end", "ab\xC3\xA9", 3, true, "ab"},
        {"a four-byte character across the end", "\xF0\x9F\x98\x80" "x", 3, true, ""},
        {"bytes that look like UTF-8 are cut as bytes", "a" + block, 2, false, "a\xE2"},
        {"no room", "abc", 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(x11_text_fitting(c.text, c.room, c.utf8)), c.kept);
    }
}

}  // namespace
