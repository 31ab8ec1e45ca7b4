// A program that never shows a window (built CONSOLE HIDDEN, and HIDDEN): it asks the
// desktop for its width and the lock keys in a loop, one line a pass, until the file
// named by ZV_STOP_FILE exists; then, with ZV_ASK set, it asks a yes/no question of
// the dialogs, and ends with SYSTEM.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zv.h"

namespace {

void say(const std::string& text) {
    printf("%s\n", text.c_str());
    fflush(stdout);
}

bool stop_asked() {
    const char* stop = getenv("ZV_STOP_FILE");
    return stop && func__fileexists(zvs_new_txt(stop));
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    int32_t width = 0, caps = 0, pass = 0;
    say("started");
    for (bool stop = false; !stop; ++pass) {
        ZV_STATEMENT(1, width = func_screenwidth());
        ZV_STATEMENT(2, caps = func__capslock());
        say("pass " + std::to_string(pass) + " width " + std::to_string(width) + " caps " + std::to_string(caps));
        ZV_STATEMENT(3, libzv_sleep_ms(20));
        ZV_STATEMENT(4, stop = stop_asked(); ZV_RELEASE_TEMPORARIES());
    }
    if (getenv("ZV_ASK")) {
        int32_t answer = 0;
        ZV_STATEMENT(5, answer = func__guiMessageBox(zvs_new_txt("outlive"), zvs_new_txt("go on?"),
                                                      zvs_new_txt("yesno"), nullptr, 1, 1 | 2 | 4 | 16);
                     ZV_RELEASE_TEMPORARIES());
        say("answer " + std::to_string(answer));
    }
    say("ending");
    ZV_STATEMENT(6, sub_system());
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
