// BEEP in a program, built as a window program and as a console program (CONSOLE
// HIDDEN). ZV_BEEPS (default 1) tones in a row, by BEEP, or by PRINT of CHR$(7) when
// ZV_SCENARIO is "print" (a window program's screen); then "done" on standard output
// and exit code 7.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zv.h"

namespace {

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    const char* count = getenv("ZV_BEEPS");
    const char* scenario = getenv("ZV_SCENARIO");
    bool by_print = scenario && strcmp(scenario, "print") == 0;
    int32_t beeps = count ? atoi(count) : 1;
    for (int32_t i = 0; i < beeps; ++i) {
        if (by_print)
            ZV_STATEMENT(1, print_text("\a", 0));
        else
            ZV_STATEMENT(2, sub_beep());
    }
    std::fputs("done\n", stdout);
    std::fflush(stdout);
    exit_code.store(7);
    close_program.store(1);
    end();
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
