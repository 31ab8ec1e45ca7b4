// A console program (_DEST _CONSOLE) that prints in turn to the console and, through
// a file number, to a device that is the same output (/dev/stdout), then ends: run
// with its standard output on a pipe, the lines must arrive in the order they were
// printed, END's prompt last.
#include <string>

#include "zv.h"

namespace {

zvs* text(const std::string& s) { return zvs_new_txt_len(s.data(), int32_t(s.size())); }

// PRINT "text" on the console, as translated code prints it.
void print_line(int64_t zv_mark, const std::string& line) {
    zvs* work = zvs_new(0, 0);
    zvs_set(work, text(line));
    makefit(work);
    zvs_print(work, 0);
    zvs_print(nothingstring, 1);
    zvs_free(work);
    zv_tmp_release(zv_mark);
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    ZV_STATEMENT(1, sub__dest(func__console()));
    ZV_STATEMENT(1, print_line(zv_mark, "one"));
    ZV_STATEMENT(2, sub_open(text("/dev/stdout"), 4, 0, 0, 1, 0, 0));
    ZV_STATEMENT(3, sub_file_print(1, text("two"), 0, 0, 1));
    ZV_STATEMENT(4, print_line(zv_mark, "three"));
    ZV_STATEMENT(5, sub_file_print(1, text("four"), 0, 0, 1));
    ZV_STATEMENT(6, print_line(zv_mark, "five"));
    ZV_STATEMENT(7, sub_end());
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
