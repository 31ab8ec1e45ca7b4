// A program that a test starts as a job on a pseudo-terminal, built as a window
// program and as a console program (CONSOLE HIDDEN); ZV_SCENARIO picks what it does:
//   calls     the statements that flush or set the terminal and need no input:
//             _KEYCLEAR in its forms and SLEEP; at the console also _CONSOLEINPUT,
//             COLOR, CLS, _CONSOLETITLE, the console cursor statement and SHELL.
//             Exit code 7.
//   input     (console) LINE INPUT: exit code 7 for the line "hello", 9 for an empty
//             one, 8 for any other.
//   end       END and its wait for a key. A window program first writes "ending" to
//             the file that ZV_BACKGROUND_MARK names.
//   sleep     (console) "sleeping", then SLEEP until a key. Exit code 7.
//   question  (console) a yes/no message box, which without a display asks on the
//             terminal: exit code 7 for Yes, 8 for No.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zv.h"

namespace {

bool scenario(const char* name) {
    const char* s = getenv("ZV_SCENARIO");
    return s && strcmp(s, name) == 0;
}

void say(const char* text) {
    if (ZV_OPT_CONSOLE) print_text(text, 1);
}

void end_with(int32_t code) {
    exit_code.store(code);
    close_program.store(1);
    end();
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    if (ZV_OPT_CONSOLE) {
        sub__dest(console_image());
        sub__source(console_image());
    } else {
        ZV_STATEMENT(1, sub__title(zvs_new_txt("background")); ZV_RELEASE_TEMPORARIES());
    }
    if (scenario("calls")) {
        ZV_STATEMENT(2, sub__keyclear(0, 0));
        ZV_STATEMENT(3, sub__keyclear(1, 1); sub__keyclear(2, 1); sub__keyclear(3, 1));
        ZV_STATEMENT(4, sub_sleep(1, 1));
        if (ZV_OPT_CONSOLE) {
            ZV_STATEMENT(5, say("start"));
            for (int i = 0; i < 5; i++) ZV_STATEMENT(6, func__getconsoleinput(); libzv_sleep_ms(10));
            ZV_STATEMENT(7, zvg_sub_color(14, 1, 0, 3));
            ZV_STATEMENT(8, sub_cls(0, 0, 0));
            ZV_STATEMENT(9, sub__consoletitle(zvs_new_txt("background")); ZV_RELEASE_TEMPORARIES());
            ZV_STATEMENT(15, sub__console_cursor(2, 80, 3));
            ZV_STATEMENT(10, sub_shell(zvs_new_txt("true"), 1); ZV_RELEASE_TEMPORARIES());
            ZV_STATEMENT(11, sub_sleep(0, 1));
            ZV_STATEMENT(12, func__getconsoleinput());
            ZV_STATEMENT(13, sub__keyclear(0, 0));
            ZV_STATEMENT(14, say("done"));
        }
        end_with(7);
    }
    if (scenario("input")) {
        zvs* line = zvs_new(0, 0);
        ZV_STATEMENT(20, say("reading"));
        ZV_STATEMENT(21, {
            zvs_input_target(1, type_word_string | type_word_line_input, line);
            zvs_input(1, 1);
        });
        std::string got(reinterpret_cast<const char*>(line->text), size_t(line->length));
        ZV_STATEMENT(22, say(("got:[" + got + "]").c_str()));
        end_with(got == "hello" ? 7 : got.empty() ? 9 : 8);
    }
    if (scenario("end")) {
        ZV_STATEMENT(30, say("ending"));
        if (const char* mark = getenv("ZV_BACKGROUND_MARK")) {
            if (FILE* f = fopen(mark, "w")) {
                fputs("ending\n", f);
                fclose(f);
            }
        }
        sub_end();
    }
    if (scenario("sleep")) {
        ZV_STATEMENT(50, say("sleeping"));
        ZV_STATEMENT(51, sub_sleep(0, 0));
        end_with(7);
    }
    if (scenario("question")) {
        int32_t answer = 0;
        ZV_STATEMENT(40, answer = func__guiMessageBox(zvs_new_txt("T"), zvs_new_txt("m"), zvs_new_txt("yesno"),
                                                      zvs_new_txt("question"), 0, 15);
                     ZV_RELEASE_TEMPORARIES());
        end_with(answer == 1 ? 7 : 8);
    }
    end_with(3);
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
