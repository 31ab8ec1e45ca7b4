// Ends by calling the C library's exit, as C++ code of the program's own or a library
// it calls does: exit(<code>) one second after the window opened, called by the
// program thread ("program") or by a thread of the program's own ("thread"), as the
// first argument says; the code is the second argument. Before it prints "exiting" on
// standard output (left in the stream's buffer: the exit writes it) and writes
// "written" to the file named by the third argument, when given, through a file number
// (the file layer's bytes written behind). The window is "exit call".
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "waiting.h"
#include "zv.h"

namespace {
void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    ZV_STATEMENT(1, sub__title(zvs_new_txt("exit call")); ZV_RELEASE_TEMPORARIES());
    std::string from = program_argument(1), file = program_argument(3);
    int code = std::stoi(program_argument(2));
    if (!file.empty()) {
        ZV_STATEMENT(2, sub_open(zvs_new_txt(file.c_str()), 4, 0, 0, 1, 0, 0); ZV_RELEASE_TEMPORARIES());
        ZV_STATEMENT(3, sub_file_print(1, zvs_new_txt("written"), 0, 0, 1); ZV_RELEASE_TEMPORARIES());
    }
    libzv_sleep_ms(1000);
    printf("exiting\n");
    if (from == "thread") {
        std::thread([code] { exit(code); }).detach();
        wait_until_stopped();
    }
    exit(code);
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
