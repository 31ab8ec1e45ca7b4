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

// True when written; otherwise the error is raised.
bool put(int32_t index, const uint8_t* bytes, int64_t count) {
    int32_t result = gfs_write_behind(index, bytes, count);
    if (result == gfs_ok) return true;
    error(gfs_error_number(result, gfs_errors::transfer));
    return false;
}

int64_t column_after(int64_t column, const uint8_t* text, int64_t length) {
    for (int64_t i = 0; i < length; i++) {
        if (text[i] == 13)
            column = 1;
        else if (text[i] != 10)
            column++;
    }
    return column;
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

// A short item with its spaces and line end goes to the write-behind block in one
// piece. False when it was not held (too long, unbuffered, or the block cannot take
// it whole): nothing was written, and the item goes in its pieces as before; a
// delayed error is raised here.
bool held_whole(gfs_file_struct* f, int32_t index, zvs* text, int32_t space, int32_t zone, int32_t newline) {
    uint8_t bytes[256];
    if (!f->buffer || text->length > int64_t(sizeof bytes) - 32) return false;
    int64_t column = column_after(f->print_column, text->text, text->length);
    int64_t spaces = separating_spaces(column, space, zone);
    int64_t count = text->length;
    if (count) memcpy(bytes, text->text, size_t(count));
    memset(bytes + count, ' ', size_t(spaces));
    count += spaces;
    if (newline) {
        bytes[count++] = 13;
        bytes[count++] = 10;
    }
    int32_t result = gfs_write_behind_whole(index, bytes, count);
    if (result > 0) return false;
    if (result < 0) {
        error(gfs_error_number(result, gfs_errors::transfer));
        return true;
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
    f->print_column = column_after(f->print_column, text->text, text->length);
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

void print_file_register() {
    print_using_set_file_writer(print_using_writer);
    set_tab_file_column(tab_column);
}
