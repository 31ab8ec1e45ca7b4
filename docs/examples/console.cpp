// A console program (CONSOLE HIDDEN): no window, everything on the terminal it was
// started from. LINE INPUT, PRINT USING, a code page 437 box, and a file written
// with PRINT # and read back with LINE INPUT #.
//
//   _DEST _CONSOLE
//   LINE INPUT "Name? ", N$
//   PRINT CHR$(201); STRING$(19, 205); CHR$(187)
//   PRINT CHR$(186);
//   PRINT USING " \        \ ###.## "; N$; 42.125;
//   PRINT CHR$(186)
//   PRINT CHR$(200); STRING$(19, 205); CHR$(188)
//   OPEN "notes.txt" FOR OUTPUT AS #1: PRINT #1, "to "; N$: CLOSE #1
//   OPEN "notes.txt" FOR INPUT AS #1
//   DO UNTIL EOF(1): LINE INPUT #1, L$: PRINT "read: "; L$: LOOP
//   CLOSE #1: KILL "notes.txt"
//   END
#include "zv.h"

namespace {

zvs* N = nullptr;     // N$
zvs* L = nullptr;     // L$
zvs* WORK = nullptr;  // the text PRINT USING lays out

void print_item(zvs* item) {
    if (new_error_is_set()) return;
    makefit(item);
    zvs_print(item, 0);
}
void print_end() {
    if (!new_error_is_set()) zvs_print(nothingstring, 1);
}

__attribute__((noinline)) void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    if (!N) {
        N = zvs_new(0, 0);
        L = zvs_new(0, 0);
        WORK = zvs_new(0, 0);
    }
    // Without this PRINT and INPUT would use the hidden window's screen.
    ZV_STATEMENT(1, sub__dest(func__console()));
    // LINE INPUT: the program prints the prompt, names the target, then reads.
    ZV_STATEMENT(2, {
        print_item(zvs_new_txt("Name? "));
        zvs_input_target(1, type_word_string | type_word_line_input, N);
        zvs_input(1, 1);
        ZV_RELEASE_TEMPORARIES();
    });
    // Bytes 128-255 are code page 437: a terminal shows them as box lines.
    ZV_STATEMENT(3, {
        print_item(func_chr(201));
        print_item(func_string(19, 205));
        print_item(func_chr(187));
        print_end();
        ZV_RELEASE_TEMPORARIES();
    });
    ZV_STATEMENT(4, print_item(func_chr(186)); ZV_RELEASE_TEMPORARIES());
    // PRINT USING: one call per value, each appending to WORK, then WORK is printed.
    ZV_STATEMENT(5, {
        zvs* format = zvs_new_txt(" \\        \\ ###.## ");
        zvs_set(WORK, nothingstring);
        int32_t position = print_using(format, 0, WORK, N);
        print_using_double(format, 42.125, position, WORK);
        print_item(WORK);
        ZV_RELEASE_TEMPORARIES();
    });
    ZV_STATEMENT(6, print_item(func_chr(186)); print_end(); ZV_RELEASE_TEMPORARIES());
    ZV_STATEMENT(7, {
        print_item(func_chr(200));
        print_item(func_string(19, 205));
        print_item(func_chr(188));
        print_end();
        ZV_RELEASE_TEMPORARIES();
    });
    // OPEN mode 4 is OUTPUT, 3 INPUT. The folder is the executable's own (_CWD$).
    ZV_STATEMENT(8, sub_open(zvs_new_txt("notes.txt"), 4, 0, 0, 1, 0, 0); ZV_RELEASE_TEMPORARIES());
    ZV_STATEMENT(9, {
        sub_file_print(1, zvs_new_txt("to "), 0, 0, 0);
        sub_file_print(1, N, 0, 0, 1);
        ZV_RELEASE_TEMPORARIES();
    });
    ZV_STATEMENT(10, sub_close(1, 1));
    ZV_STATEMENT(11, sub_open(zvs_new_txt("notes.txt"), 3, 0, 0, 1, 0, 0); ZV_RELEASE_TEMPORARIES());
do_until:
    if (ZV_CONDITION(func_eof(1))) goto loop_end;
    ZV_STATEMENT(12, sub_file_line_input_string(1, L));
    ZV_STATEMENT(13, {
        print_item(zvs_new_txt("read: "));
        print_item(L);
        print_end();
        ZV_RELEASE_TEMPORARIES();
    });
    ZV_BOUNDARY(14, do_until);
    goto do_until;
loop_end:
    ZV_STATEMENT(15, sub_close(1, 1));
    ZV_STATEMENT(16, sub_kill(zvs_new_txt("notes.txt")); ZV_RELEASE_TEMPORARIES());
    sub_end();
}

void sub_clear() {
    zvs_set(N, nothingstring);
    zvs_set(L, nothingstring);
}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
