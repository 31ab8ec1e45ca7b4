// A program's first dialog box. argv[1] is a folder, argv[2] the box's title, argv[3]
// "message" or "input", argv[4] "owned" (over the program's window), "ownerless" (its
// window hidden first) or "console" (a program without a window). The program waits
// in step 1 of the handshake (programs/waiting.h) while the test watches its window
// stand framed, then writes the monotonic milliseconds of the box's call to
// <folder>/call and asks for the box; once it is closed it writes <folder>/closed and
// ends.
#include <time.h>

#include <cstdio>
#include <string>

#include "waiting.h"
#include "zv.h"

namespace {

void write_file(const std::string& path, const std::string& text) {
    if (FILE* f = fopen(path.c_str(), "w")) {
        fputs(text.c_str(), f);
        fclose(f);
    }
}

int64_t monotonic_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    const std::string folder = program_argument(1), title = program_argument(2), kind = program_argument(3),
                      mode = program_argument(4);
    if (mode != "console") {
        ZV_STATEMENT(1, sub__title(zvs_new_txt("firstbox")); ZV_RELEASE_TEMPORARIES());
    }
    step_handshake(folder, 1);
    if (mode == "ownerless") {
        ZV_STATEMENT(2, sub__screenhide());
        libzv_sleep_ms(300);
    }
    write_file(folder + "/call", std::to_string(monotonic_ms()) + "\n");
    if (kind == "input") {
        ZV_STATEMENT(3, func__guiInputBox(zvs_new_txt(title.c_str()), zvs_new_txt("Your answer?"), nullptr, 3);
                     ZV_RELEASE_TEMPORARIES());
    } else {
        ZV_STATEMENT(4, sub__guiMessageBox(zvs_new_txt(title.c_str()), zvs_new_txt("Line 1\nLine 2\nLine 3"), nullptr,
                                           3);
                     ZV_RELEASE_TEMPORARIES());
    }
    write_file(folder + "/closed", "closed\n");
    ZV_STATEMENT(5, sub_system());
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
