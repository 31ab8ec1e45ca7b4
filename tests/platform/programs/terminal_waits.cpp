// A console program that waits at its terminal, for the tests of stops, continues and
// ending signals there. ZV_SCENARIO picks the wait; it runs twice, each time with
// "ready" printed before and "got ..." after, and then the program ends with 7 (END's
// wait, which ends the program, runs once):
//   sleep         SLEEP until a key: "got key"
//   consoleinput  a _CONSOLEINPUT loop until a key: "got " and its scancode
//   inkey         an INKEY$ loop in the key mode that a _CONSOLEINPUT at the start left
//                 (before "ready", with nothing typed yet), until a byte
//                 waits on the terminal (one typed without Enter shows only in that
//                 mode), which _CONSOLEINPUT then reads: "got " and its scancode
//   end           END's "Press any key to continue"
//   question      a yes/no message box, which without a display asks on the terminal:
//                 "got yes" or "got no"
//   input         INPUT of a string: "got " and the text
//   lineinput     LINE INPUT: "got " and the line
//   shell         SHELL of the command that ZV_COMMAND names: "got shell"
//   system        SYSTEM: the program ends with 0 at once
//   crash         a write through a null pointer
// The cursor is hidden first, with a block shape.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zv.h"

namespace {

bool scenario(const char* name) {
    const char* s = getenv("ZV_SCENARIO");
    return s && strcmp(s, name) == 0;
}

void say(const std::string& text) { print_text(text.c_str(), 1); }

void end_with(int32_t code) {
    exit_code.store(code);
    close_program.store(1);
    end();
}

// The scancode of the next key of a _CONSOLEINPUT loop.
int32_t next_scancode() {
    for (;;) {
        if (func__getconsoleinput() == 1) return func__cinp(0, 0);
        libzv_sleep_ms(10);
    }
}

int32_t typed_bytes() {
    int n = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &n) == 0 ? n : 0;
}

std::string input_line(bool line_input) {
    zvs* line = zvs_new(0, 0);
    zvs_input_target(1, type_word_string | (line_input ? type_word_line_input : 0), line);
    zvs_input(1, 1);
    return std::string(reinterpret_cast<const char*>(line->text), size_t(line->length));
}

void round() {
    int64_t zv_mark = zv_tmp_mark();
    say("ready");
    if (scenario("sleep")) {
        sub_sleep(0, 0);
        say("got key");
    } else if (scenario("consoleinput")) {
        say("got " + std::to_string(next_scancode()));
    } else if (scenario("inkey")) {
        while (typed_bytes() == 0) {
            zvs_inkey();
            ZV_RELEASE_TEMPORARIES();
            libzv_sleep_ms(10);
        }
        say("got " + std::to_string(next_scancode()));
    } else if (scenario("end")) {
        sub_end();
    } else if (scenario("question")) {
        int32_t answer = func__guiMessageBox(zvs_new_txt("T"), zvs_new_txt("m"), zvs_new_txt("yesno"),
                                             zvs_new_txt("question"), 0, 15);
        ZV_RELEASE_TEMPORARIES();
        say(answer == 1 ? "got yes" : "got no");
    } else if (scenario("shell")) {
        sub_shell(zvs_new_txt(getenv("ZV_COMMAND")), 1);
        ZV_RELEASE_TEMPORARIES();
        say("got shell");
    } else if (scenario("system")) {
        sub_system();
    } else if (scenario("crash")) {
        volatile uintptr_t nowhere = 0;
        *reinterpret_cast<volatile int*>(nowhere) = 1;
    } else if (scenario("input") || scenario("lineinput")) {
        say("got " + input_line(scenario("lineinput")));
    } else {
        end_with(3);
    }
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    sub__dest(console_image());
    sub__source(console_image());
    ZV_STATEMENT(1, sub__console_cursor(2, 80, 3));
    if (scenario("inkey")) ZV_STATEMENT(4, func__getconsoleinput());
    ZV_STATEMENT(2, round());
    ZV_STATEMENT(3, round());
    end_with(7);
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
