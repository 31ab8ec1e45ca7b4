// A box whose owner goes while it is up. argv[1] is a folder, argv[2] the box's title,
// argv[3] "hide" or "keep". The program waits in step 1 of the handshake
// (programs/waiting.h) while the test watches its window stand framed, then asks for
// an input box over it. With "hide", a second thread waits in step 2 meanwhile and
// then hides the window with _SCREENHIDE, as when the window thread carries out a
// hide asked just before the box after the box took the window as its owner. The
// answer goes to <folder>/answer and the program ends.
#include <cstdio>
#include <string>
#include <thread>

#include "waiting.h"
#include "zv.h"

namespace {

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    const std::string folder = program_argument(1), title = program_argument(2), mode = program_argument(3);
    ZV_STATEMENT(1, sub__title(zvs_new_txt("boxowner")); ZV_RELEASE_TEMPORARIES());
    step_handshake(folder, 1);
    std::thread hider;
    if (mode == "hide")
        hider = std::thread([folder] {
            step_handshake(folder, 2);
            sub__screenhide();
        });
    std::string answer;
    ZV_STATEMENT(2, {
        zvs* typed = func__guiInputBox(zvs_new_txt(title.c_str()), zvs_new_txt("Your answer?"), zvs_new_txt(""), 7);
        answer.assign(reinterpret_cast<const char*>(typed->text), size_t(typed->length));
        ZV_RELEASE_TEMPORARIES();
    });
    if (hider.joinable()) hider.join();
    if (FILE* f = fopen((folder + "/answer").c_str(), "w")) {
        fputs((answer + "\n").c_str(), f);
        fclose(f);
    }
    ZV_STATEMENT(3, sub_system());
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
