// Reports every mouse button and key event it gets while the window thread rests: its
// pace is set so long that only X input can bring an event in. Writes to the file
// named by the first argument "ready" once the window stands at (0, 0), then a line
// for each change of the left button in the _MOUSEINPUT messages ("b1", "b0") and
// each _KEYHIT code ("k97", "k-97"), and the relative motion of each message that has
// some ("m7,-3"), as they come. The window is titled "burst".
#include <cstdio>
#include <string>

#include "waiting.h"
#include "zv.h"

namespace {

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    FILE* out = fopen(program_argument(1).c_str(), "w");
    ZV_STATEMENT(1, sub__title(zvs_new_txt("burst")); ZV_RELEASE_TEMPORARIES());
    // A graphics screen: no blinking cursor, so no frame wakes the window thread.
    ZV_STATEMENT(2, zvg_screen(12, 0, 0, 0, 0, 1); sub__screenmove(0, 0, 2));
    libzv_sleep_ms(200);
    // A present or a look at the window once in 10,000 s; the window thread takes up
    // the new pace at its next pass.
    max_fps.store(1e-4);
    libzv_sleep_ms(100);
    fprintf(out, "ready\n");
    fflush(out);
    int32_t down = 0;
    for (;;) {
        ZV_STATEMENT(3, {
            while (func__mouseinput()) {
                float dx = func__mousemovementx(), dy = func__mousemovementy();
                if (dx != 0 || dy != 0) fprintf(out, "m%g,%g\n", dx, dy);
                int32_t now = func__mousebutton(1);
                if (now != down) fprintf(out, now ? "b1\n" : "b0\n");
                down = now;
            }
            while (int32_t hit = func__keyhit()) fprintf(out, "k%d\n", hit);
            fflush(out);
            libzv_sleep_ms(1);
        });
        if (stop_program.load()) end();
    }
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
