// PRINT #: text, separating spaces and line ends written behind to the file, and the
// print column that the comma and TAB work from.
#include "file/print_file.h"

#include <cstring>

#include "error/error.h"
#include "file/gfs.h"
#include "number/print_using.h"
#include "string/zvs.h"
#include "text/print.h"
#include "text/text_cursor.h"

namespace {

// The separating spaces come from here: at most 15 (a space and a full zone) per call.
constexpr uint8_t sub_file_print_spaces[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                               ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                               ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr int64_t zone_width = 14;

bool plain_pieces = false;  // tests: every piece through gfs_write, the column byte by byte

// True when written; otherwise the error is raised.
bool put(int32_t index, const uint8_t* bytes, int64_t count) {
    int32_t result = plain_pieces ? gfs_write(index, -1, bytes, count) : gfs_write_behind(index, bytes, count);
    if (result == gfs_ok) return true;
    error(gfs_error_number(result, gfs_errors::transfer));
    return false;
}

// Whether a byte below 14 (so a CR or an LF) is among the eight or the four.
bool low_byte_in(uint64_t x) { return (x - 0x0E0E0E0E0E0E0E0Eull) & ~x & 0x8080808080808080ull; }
bool low_byte_in(uint32_t x) { return (x - 0x0E0E0E0Eu) & ~x & 0x80808080u; }

// The column byte by byte: CR goes back to 1, LF stays, every other byte adds one.
int64_t column_by_bytes(int64_t column, const uint8_t* text, int64_t length) {
    for (int64_t i = 0; i < length; i++) {
        if (text[i] == 13)
            column = 1;
        else if (text[i] != 10)
            column++;
    }
    return column;
}

// The same, quicker.
int64_t column_after(int64_t column, const uint8_t* text, int64_t length) {
    // Text without a byte below 14 adds its length; the checks may overlap.
    bool plain;
    if (length >= 8) {
        plain = true;
        uint64_t x;
        for (int64_t i = 0; plain && i + 8 <= length; i += 8) {
            memcpy(&x, text + i, 8);
            plain = !low_byte_in(x);
        }
        memcpy(&x, text + length - 8, 8);
        plain = plain && !low_byte_in(x);
    } else if (length >= 4) {
        uint32_t first, last;
        memcpy(&first, text, 4);
        memcpy(&last, text + length - 4, 4);
        plain = !low_byte_in(first) && !low_byte_in(last);
    } else {
        plain = false;
    }
    return plain ? column + length : column_by_bytes(column, text, length);
}

int64_t separating_spaces(int64_t column, int32_t space, int32_t zone) {
    int64_t spaces = space ? 1 : 0;
    if (zone) {
        spaces++;
        int64_t after = (column - 1 + spaces) % zone_width;
        if (after) spaces += zone_width - after;
    }
    return spaces;
}

// The item, its spaces and its line end, laid out at bytes.
void lay_out(uint8_t* bytes, const zvs* text, int64_t spaces, int32_t newline) {
    int64_t count = text->length;
    if (count) memcpy(bytes, text->text, size_t(count));
    for (int64_t i = 0; i < spaces; i++) bytes[count++] = ' ';
    if (newline) {
        bytes[count] = 13;
        bytes[count + 1] = 10;
    }
}

// A short item with its spaces and line end goes to the write-behind block in one
// piece: straight into the block when it follows what is held there, else through a
// copy. False when it was not held (too long, unbuffered, or the block cannot take
// it whole): nothing was written, and the item goes in its pieces as before; a
// delayed error is raised here.
bool held_whole(gfs_file_struct* f, int32_t index, zvs* text, int32_t space, int32_t zone, int32_t newline) {
    constexpr int64_t longest = 224;  // with at most 15 spaces and CR LF, 241 bytes
    if (!f->buffer || text->length > longest || plain_pieces) return false;
    int64_t column = column_after(f->print_column, text->text, text->length);
    int64_t spaces = separating_spaces(column, space, zone);
    int64_t count = text->length + spaces + (newline ? 2 : 0);
    if (uint8_t* room = gfs_write_claim(f, count)) {
        lay_out(room, text, spaces, newline);
        gfs_write_commit(f, count);
    } else {
        uint8_t bytes[256];
        lay_out(bytes, text, spaces, newline);
        int32_t result = gfs_write_behind_whole(index, bytes, count);
        if (result > 0) return false;
        if (result < 0) {
            error(gfs_error_number(result, gfs_errors::transfer));
            return true;
        }
    }
    f->print_column = newline ? 1 : column + spaces;
    return true;
}

void print_using_writer(int32_t n, zvs* text) { sub_file_print(n, text, 0, 0, 0); }

int32_t tab_column(int32_t n, bool* screen) {
    if (gfs_fileno_valid(n) != 1) return 0;
    const gfs_file_struct* f = gfs_file_of_number(n);
    *screen = f->is_screen;
    return f->print_column > 2147483647 ? 2147483647 : static_cast<int32_t>(f->print_column);
}

}  // namespace

void sub_file_print(int32_t n, zvs* text, int32_t space, int32_t zone, int32_t newline) {
    if (new_error_is_set() || n < 0) return;
    gfs_file_struct* f = gfs_file_of_number(n);
    if (!f) {
        error(ERR_BAD_FILE_NAME_OR_NUMBER);
        return;
    }
    if (f->is_screen) {
        zvs_print(text, newline);
        return;
    }
    if (f->basic_mode != 4) {
        error(ERR_BAD_FILE_MODE);
        return;
    }
    if (!f->can_write) {
        error(ERR_PATH_FILE_ACCESS);
        return;
    }
    int32_t index = gfs_get_fileno(n);
    if (held_whole(f, index, text, space, zone, newline)) return;
    if (!put(index, text->text, text->length)) return;
    f->print_column = plain_pieces ? column_by_bytes(f->print_column, text->text, text->length)
                                   : column_after(f->print_column, text->text, text->length);
    int64_t spaces = separating_spaces(f->print_column, space, zone);
    if (spaces) {
        if (!put(index, sub_file_print_spaces, spaces)) return;
        f->print_column += spaces;
    }
    if (newline) {
        static constexpr uint8_t cr_lf[2] = {13, 10};
        if (!put(index, cr_lf, 2)) return;
        f->print_column = 1;
    }
}

void print_file_set_plain_for_tests(bool plain) { plain_pieces = plain; }

void print_file_register() {
    print_using_set_file_writer(print_using_writer);
    set_tab_file_column(tab_column);
}
