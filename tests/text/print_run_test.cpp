// PRINT's fast path for runs of plain characters against the per-character path:
// every cell, every pixel and the cursor must come out the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/print_internal.h"
#include "text/text_fixture.h"

namespace {

struct run_case {
    const char* name;
    int32_t mode;  // SCREEN mode; 40: a 40 x 25 text page; 32: a 32-bit image of width x height
    int32_t width, height;
    uint32_t ink, paper;
    uint8_t print_mode;
    bool blend_off;
    int32_t view_top, view_bottom;  // VIEW PRINT rows, 0: none
    int32_t row, column;            // where the cursor starts
    bool controls_off;              // _CONTROLCHR OFF
    std::vector<std::string> lines;  // PRINT line; a line ending in ';' is printed with ';'
};

struct outcome {
    std::vector<uint8_t> pixels;
    int32_t x, y, held;
};

const std::string long_line(101, 'w');
const std::string every_byte = [] {
    std::string s;
    for (int c = 1; c < 256; c++) s += static_cast<char>(c);
    return s;
}();

class PrintRun : public TextTest {
protected:
    // The lines of a case on a fresh image, with the fast path on or off.
    static outcome run(const run_case& k, bool fast) {
        print_set_plain_runs(fast);
        if (k.mode == 32) {
            set_write_page(imgnew(k.width, k.height, 32));
        } else if (k.mode == 40) {
            text_page(40, 25);
        } else {
            zvg_screen(k.mode, 0, 0, 0, 0, 1);
        }
        img_struct* im = write_page();
        // A pattern under the text, so that modes 1 and 2 and blending show.
        int64_t bytes = im->text ? int64_t(im->width) * im->height * 2 : int64_t(im->width) * im->height * im->bytes_per_pixel;
        for (int64_t i = 0; i < bytes; i++) im->pixels[i] = static_cast<uint8_t>(i * 37 + (i >> 7));
        if (!im->text && im->bytes_per_pixel == 1)
            for (int64_t i = 0; i < bytes; i++) im->pixels[i] &= static_cast<uint8_t>(im->pixel_mask);
        im->color = k.ink;
        im->background_color = k.paper;
        im->print_mode = k.print_mode;
        im->blend_off = k.blend_off;
        if (k.view_top) zvg_sub_view_print(k.view_top, k.view_bottom, 1);
        at(k.row, k.column);
        if (k.controls_off) sub__controlchr(2);
        for (const std::string& line : k.lines) {
            bool semicolon = !line.empty() && line.back() == ';';
            item(semicolon ? line.substr(0, line.size() - 1) : line);
            if (!semicolon) end_line();
        }
        sub__controlchr(1);
        print_set_plain_runs(true);
        outcome o{std::vector<uint8_t>(im->pixels, im->pixels + bytes), cursor_x(im), cursor_y(im), cursor_held(im)};
        EXPECT_EQ(take_error(), 0);
        return o;
    }
};

TEST_F(PrintRun, PlainRunsDrawWhatTheCharacterPathDraws) {
    const std::vector<std::string> lines = {"Hello, world", "ab\tc\rd\x1C" "e\x1D" "f", long_line, "x;", "y;", ""};
    const run_case cases[] = {
        {"SCREEN 0", 0, 0, 0, 14, 1, 3, false, 0, 0, 1, 1, false, lines},
        {"SCREEN 0, blink and bright", 0, 0, 0, 28, 5, 3, false, 0, 0, 24, 70, false, lines},
        {"SCREEN 0, VIEW PRINT 5 TO 9", 0, 0, 0, 7, 0, 3, false, 5, 9, 9, 1, false, lines},
        {"SCREEN 0, the column before the edge", 0, 0, 0, 7, 0, 3, false, 0, 0, 24, 79, false, {"ab", "c;", "d;"}},
        {"SCREEN 0, the last column", 0, 0, 0, 7, 0, 3, false, 0, 0, 25, 80, false, {"z;", "q"}},
        {"SCREEN 0, _CONTROLCHR OFF", 0, 0, 0, 7, 0, 3, false, 0, 0, 1, 1, true, {every_byte}},
        {"SCREEN 0, every byte", 0, 0, 0, 7, 0, 3, false, 0, 0, 3, 1, false, {every_byte}},
        {"40 x 25 text", 40, 0, 0, 10, 2, 3, false, 0, 0, 25, 30, false, lines},
        {"SCREEN 12, mode 3", 12, 0, 0, 15, 1, 3, false, 0, 0, 30, 1, false, lines},
        {"SCREEN 12, mode 1", 12, 0, 0, 4, 1, 1, false, 0, 0, 28, 75, false, lines},
        {"SCREEN 12, mode 2", 12, 0, 0, 4, 9, 2, false, 0, 0, 1, 1, false, lines},
        {"SCREEN 12, VIEW PRINT", 12, 0, 0, 14, 0, 3, false, 3, 7, 7, 60, false, lines},
        {"SCREEN 12, colours past the depth", 12, 0, 0, 0x1F3, 0x2A, 3, false, 0, 0, 1, 1, false, lines},
        {"SCREEN 12, _CONTROLCHR OFF", 12, 0, 0, 14, 0, 3, false, 0, 0, 1, 1, true, {every_byte}},
        {"SCREEN 13", 13, 0, 0, 40, 1, 3, false, 0, 0, 25, 35, false, lines},
        {"SCREEN 9", 9, 0, 0, 4, 1, 3, false, 0, 0, 25, 1, false, lines},
        {"32-bit, blended", 32, 640, 480, 0x80FF0000u, 0x400000FFu, 3, false, 0, 0, 30, 70, false, lines},
        {"32-bit, _DONTBLEND", 32, 640, 480, 0x80FF0000u, 0x400000FFu, 3, true, 0, 0, 1, 1, false, lines},
        {"32-bit, mode 1", 32, 640, 480, 0xFF00FF00u, 0xFF000000u, 1, false, 0, 0, 2, 2, false, lines},
        {"32-bit, width not a multiple of 8", 32, 100, 60, 0xFFFFFFFFu, 0xFF000000u, 3, false, 0, 0, 3, 5, false, lines},
        {"32-bit, height not a multiple of 16", 32, 64, 40, 0xFFFFFFFFu, 0xFF000000u, 3, false, 0, 0, 1, 1, false, lines},
        {"32-bit, smaller than a cell", 32, 4, 4, 0xFFFFFFFFu, 0xFF000000u, 3, false, 0, 0, 1, 1, false, lines},
    };
    for (const run_case& k : cases) {
        SCOPED_TRACE(k.name);
        outcome fast = run(k, true);
        outcome slow = run(k, false);
        EXPECT_TRUE(fast.pixels == slow.pixels);
        EXPECT_EQ(fast.x, slow.x);
        EXPECT_EQ(fast.y, slow.y);
        EXPECT_EQ(fast.held, slow.held);
    }
}

}  // namespace
