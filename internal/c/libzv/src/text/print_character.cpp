// printchr and chrwidth: one character drawn on a text, palette or 32-bit image; and
// print_plain_run, a run of them drawn at once.
#include <cstdlib>
#include <cstring>

#include "draw/pset.h"
#include "draw/rounding.h"
#include "font/font_backend.h"
#include "font/font_tables.h"
#include "font/glyphs.h"
#include "image/image_table.h"
#include "image/printer_page.h"
#include "text/print.h"
#include "text/print_internal.h"
#include "text/text_image.h"

namespace {

// The glyph rows of a built-in font on graphics images; null for other fonts.
const uint8_t* builtin_glyph(int32_t font_number, uint32_t character, int32_t* rows) {
    uint32_t n = character & 255;
    switch (font_number) {
        case 8: *rows = 8; return charset8x8 + n * 64;
        case 14: *rows = 14; return charset8x16 + n * 128 + 8;
        case 16: *rows = 16; return charset8x16 + n * 128;
        default: return nullptr;
    }
}

// A pixel of the cell, skipped outside the image (images smaller than one cell).
void put(img_struct* im, int64_t x, int64_t y, uint32_t colour) {
    if (x < 0 || x >= im->width || y < 0 || y >= im->height) return;
    pset_on(im, static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
}

// A set or clear pixel by the print mode: 1 ink only, 2 background only, 3 both.
void put_by_mode(img_struct* im, int64_t x, int64_t y, bool set) {
    uint8_t mode = im->print_mode;
    if (set && (mode == 1 || mode == 3))
        put(im, x, y, im->color);
    else if (!set && (mode == 2 || mode == 3))
        put(im, x, y, im->background_color);
}

// A loaded font: the back end renders the character's low byte.
void loaded_glyph(img_struct* im, uint32_t character, int64_t left, int64_t top) {
    int32_t handle = font[im->font].load(std::memory_order_relaxed);
    int32_t flags = text_font_flags(im->font), fh = text_font_height(im->font);
    bool monochrome = im->bytes_per_pixel == 1 || im->blend_off || (flags & FONT_DONTBLEND);
    uint8_t byte = static_cast<uint8_t>(character);
    uint8_t* bitmap = nullptr;
    int32_t w = 0, h = 0;
    if (!FontRenderTextASCII(handle, &byte, 1, monochrome ? 1 : 0, &bitmap, &w, &h) || !bitmap) return;
    int32_t rows = fh < h ? fh : h;  // never past the rendered rows
    draw_font_bitmap(
        im, bitmap, w, rows, monochrome, left, top,
        [im](int64_t x, int64_t y, bool set) { put_by_mode(im, x, y, set); },
        [im](int64_t x, int64_t y, uint32_t colour) { put(im, x, y, colour); });
    free(bitmap);
}

}  // namespace

void printchr(int32_t character) {
    img_struct* im = write_page();
    int32_t x = cursor_x(im), y = cursor_y(im);
    if (im->text) {
        if (x < 1 || x > im->width || y < 1 || y > im->height) return;
        write_cell(im, y, x,
                   static_cast<text_cell>((character & 255) | text_attribute(im->color, im->background_color) << 8));
        return;
    }
    int32_t fw = text_font_width(im->font), fh = text_font_height(im->font);
    int64_t left = fw ? static_cast<int64_t>(x - 1) * fw : x - 1;
    int64_t top = static_cast<int64_t>(y - 1) * fh;
    uint32_t c = static_cast<uint32_t>(character);
    if (!(text_font_flags(im->font) & FONT_UNICODE)) c &= 255;
    if (im->font >= first_loaded_font) {
        loaded_glyph(im, c, left, top);
        return;
    }
    int32_t rows = 0;
    const uint8_t* glyph = builtin_glyph(im->font, c, &rows);
    if (!glyph) return;  // double-width fonts exist only on text images
    for (int32_t r = 0; r < rows; r++)
        for (int32_t col = 0; col < 8; col++) put_by_mode(im, left + col, top + r, glyph[r * 8 + col] != 0);
}

namespace {

bool plain_runs = true;

// Whether PRINT draws the byte as a glyph: every byte while control characters print
// as glyphs, otherwise every byte but the ones that act.
bool plain(uint8_t c, bool controls_act) {
    if (!controls_act) return true;
    switch (c) {
        case 7: case 9: case 10: case 11: case 12: case 13: case 28: case 29: case 30: case 31: return false;
        default: return true;
    }
}

// One glyph row of 8 pixels on a palette image, by the print mode: the glyph bytes are
// 0 or 255, so each is a mask for its pixel.
inline void glyph_row_8(uint8_t* at, const uint8_t* glyph, uint64_t ink, uint64_t paper, uint8_t mode) {
    uint64_t set, old = 0;
    memcpy(&set, glyph, 8);
    if (mode != 3) memcpy(&old, at, 8);
    uint64_t row = mode == 3 ? (set & ink) | (~set & paper) : mode == 1 ? (set & ink) | (~set & old) : (set & old) | (~set & paper);
    memcpy(at, &row, 8);
}

}  // namespace

int32_t print_plain_run(const uint8_t* text, int32_t length, bool controls_act) {
    if (!plain_runs || lprint_on()) return 0;
    img_struct* im = write_page();
    if (cursor_held(im)) return 0;
    int32_t x = cursor_x(im), y = cursor_y(im);
    // The characters that stay clear of the right edge: the edge's own rules (hold,
    // new line) are printchr's path.
    int64_t room = static_cast<int64_t>(text_columns(im)) - x;
    if (x < 1 || room < 1 || y < 1) return 0;
    int32_t n = 0;
    while (n < length && n < room && plain(text[n], controls_act)) n++;
    if (n == 0) return 0;
    if (im->text) {
        if (y > im->height) return 0;
        const uint32_t attribute = text_attribute(im->color, im->background_color) << 8;
        uint8_t* cells = im->pixels + (static_cast<int64_t>(y - 1) * im->width + x - 1) * 2;
        // Four cells at a time: character in the low byte, attribute in the high one.
        const uint64_t attributes = attribute * 0x0001000100010001ull;
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            uint64_t four = attributes | uint64_t(text[i]) | uint64_t(text[i + 1]) << 16 | uint64_t(text[i + 2]) << 32 |
                            uint64_t(text[i + 3]) << 48;
            memcpy(cells + i * 2, &four, 8);
        }
        for (; i < n; i++) {
            auto cell = static_cast<text_cell>(text[i] | attribute);
            memcpy(cells + i * 2, &cell, 2);
        }
        set_cursor_x(im, x + n);
        return n;
    }
    int32_t rows = 0;
    uint8_t mode = im->print_mode;
    if (text_font_width(im->font) != 8 || !builtin_glyph(im->font, 0, &rows) || text_font_height(im->font) != rows ||
        mode < 1 || mode > 3)
        return 0;
    int64_t top = static_cast<int64_t>(y - 1) * rows, left = static_cast<int64_t>(x - 1) * 8;
    if (top + rows > im->height) return 0;  // a cell the image cuts: printchr clips it
    if (im->bytes_per_pixel == 1) {
        const uint64_t ink = (im->color & im->pixel_mask & 255) * 0x0101010101010101ull;
        const uint64_t paper = (im->background_color & im->pixel_mask & 255) * 0x0101010101010101ull;
        uint8_t* origin = im->pixels + top * im->width + left;
        for (int32_t i = 0; i < n; i++) {
            const uint8_t* glyph = builtin_glyph(im->font, text[i], &rows);
            uint8_t* at = origin + i * 8;
            for (int32_t r = 0; r < rows; r++, at += im->width) glyph_row_8(at, glyph + r * 8, ink, paper, mode);
        }
    } else {
        for (int32_t i = 0; i < n; i++) {
            const uint8_t* glyph = builtin_glyph(im->font, text[i], &rows);
            int32_t cell_left = static_cast<int32_t>(left) + i * 8;
            for (int32_t r = 0; r < rows; r++)
                for (int32_t col = 0; col < 8; col++) {
                    bool set = glyph[r * 8 + col] != 0;
                    if (set ? mode != 2 : mode != 1)
                        pset_on(im, cell_left + col, static_cast<int32_t>(top) + r, set ? im->color : im->background_color);
                }
        }
    }
    set_cursor_x(im, x + n);
    return n;
}

void print_set_plain_runs(bool on) { plain_runs = on; }

int32_t chrwidth(uint32_t character) {
    img_struct* im = write_page();
    if (int32_t w = text_font_width(im->font)) return w;
    int32_t handle = im->font >= 0 && im->font < font_table_capacity ? font[im->font].load() : 0;
    if (text_font_flags(im->font) & FONT_UNICODE) return FontPrintWidthUTF32(handle, &character, 1);
    uint8_t byte = static_cast<uint8_t>(character);
    return FontPrintWidthASCII(handle, &byte, 1);
}
