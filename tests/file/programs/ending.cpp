// A hidden console program that writes 40 lines of 101 bytes to "f" with PRINT # and
// never closes it, then ends in the way its scenario (ZV_SCENARIO) asks: END, SYSTEM,
// CHAIN, RUN, CLEAR, running off the end, the close button (the window's close
// request), an error box answered No, a critical error, or a signal while it sleeps.
// With ZV_HANDLER set it has an ON ERROR handler, which reports ERR and goes on with
// the next statement. Its tests run it under a small file-size limit; what it does is
// reported on standard output.
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zv.h"

namespace {

void say(const std::string& text) {
    printf("%s\n", text.c_str());
    fflush(stdout);
}

bool scenario(const char* name) {
    const char* s = getenv("ZV_SCENARIO");
    return s && strcmp(s, name) == 0;
}

zvs* text(const std::string& s) { return zvs_new_txt_len(s.data(), int32_t(s.size())); }

// ON ERROR: ERR, then RESUME NEXT.
void handler() {
    error_handling.store(1);
    say("handler " + std::to_string(get_error_err()));
    error_handling.store(0);
}

// A thread stuck inside a stdio call on standard output for good (as one blocked on
// a full pipe would be): an ending signal must not wait for it.
void* hold_stdout(void*) {
    flockfile(stdout);
    say("stdout held");
    for (;;) pause();
}

// An error box that is answered No (or OK, for a critical error), silently.
int32_t box_says_no(const char*, const char*, const char*) { return 0; }

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    bool box = scenario("box_no") || scenario("critical");
    gui_alert_set_backend(box ? box_says_no : gui_alert_to_stderr);
    if (getenv("ZV_HANDLER")) error_goto_line.store(1);
    ZV_STATEMENT(1, sub_open(text("f"), 4, 0, 0, 1, 0, 0));
    // One PRINT # of the 40 lines (with a ";"): no housekeeping pass can send part of
    // them and meet the limit before the statement under test.
    std::string lines;
    for (int32_t i = 0; i < 40; i++) lines += std::string(99, char('A' + i % 26)) + "\r\n";
    ZV_STATEMENT(2, sub_file_print(1, text(lines), 0, 0, 0));
    ZV_RELEASE_TEMPORARIES();
    say("printed");
    if (scenario("end")) ZV_STATEMENT(3, sub_end());
    if (scenario("system")) ZV_STATEMENT(4, sub_system());
    if (scenario("chain")) ZV_STATEMENT(5, sub_chain(text("no_such_program")));
    if (scenario("run")) ZV_STATEMENT(8, sub_run(text("true")));
    if (scenario("run_init")) ZV_STATEMENT(9, sub_run_init());
    static int32_t data_offset = 0;
    if (scenario("clear")) ZV_STATEMENT(10, clear_reset_runtime(&data_offset));
    if (scenario("box_no")) ZV_STATEMENT(12, error(5));
    if (scenario("critical")) ZV_STATEMENT(13, error(300));
    if (scenario("close")) {
        exit_value.fetch_or(1);  // what the window's close button does
        for (;;) ZV_STATEMENT(6, libzv_sleep_ms(10));
    }
    if (scenario("signal") || scenario("signal_stdout_held")) {
        say("waiting");
        if (scenario("signal_stdout_held")) {
            pthread_t t;
            pthread_create(&t, nullptr, hold_stdout, nullptr);
        }
        for (;;) ZV_STATEMENT(7, libzv_sleep_ms(10));
    }
    say("after the statement");
    // The statement told the failure: #1 goes on where its bytes stop.
    if (!scenario("fall_through")) ZV_STATEMENT(11, say("SEEK " + std::to_string(func_seek(1))));
    // Running off the end is END.
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM_WITH_ERROR_HANDLER(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0, handler);
