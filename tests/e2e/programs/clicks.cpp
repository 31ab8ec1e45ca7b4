// Clicks at its own window with _SCREENCLICK while the window thread rests (its pace
// is set so long that only X input brings an event in) and watches _MOUSEINPUT: for
// each click a line "click <n>:" and the left button's states in the messages that
// came until the button was up again, or 2 s went by ("1 0": a press, then its
// release), in the file named by the first argument. The number of clicks is the
// second argument. The window is "clicks", moved to (0, 0). Ends with exit code 0.
#include <cstdio>
#include <string>

#include "waiting.h"
#include "zv.h"

namespace {
void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    FILE* out = fopen(program_argument(1).c_str(), "w");
    int32_t clicks = std::stoi(program_argument(2));
    ZV_STATEMENT(1, sub__title(zvs_new_txt("clicks")); ZV_RELEASE_TEMPORARIES());
    // A graphics screen: no blinking cursor, so no frame wakes the window thread.
    ZV_STATEMENT(2, zvg_screen(12, 0, 0, 0, 0, 1); sub__screenmove(0, 0, 2));
    libzv_sleep_ms(200);
    // A present or a look at the window once in 10,000 s; the window thread takes up
    // the new pace at its next pass.
    max_fps.store(1e-4);
    libzv_sleep_ms(100);
    for (int32_t n = 1; n <= clicks; n++) {
        int32_t down = 0;
        std::string states;
        ZV_STATEMENT(3, sub__screenclick(100 + n, 100, 0, 0));
        for (int64_t until = GetTicks() + 2000; GetTicks() < until && states != " 1 0";) {
            ZV_STATEMENT(4, {
                while (func__mouseinput()) {
                    int32_t now = func__mousebutton(1);
                    if (now != down) states += now ? " 1" : " 0";
                    down = now;
                }
                libzv_sleep_ms(1);
            });
        }
        fprintf(out, "click %d:%s\n", n, states.c_str());
        fflush(out);
    }
    fclose(out);
    ZV_STATEMENT(5, sub_system());
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
