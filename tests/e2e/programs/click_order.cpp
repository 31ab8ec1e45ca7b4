// Writes every _MOUSEINPUT message as a line "x,y,left,movement x,movement y" (left 1
// while the left button is down) to the file named by the first argument, while the
// window thread rests (its pace is set so long that only X input brings an event in).
// The window is "order", moved to (0, 0). With a second argument n the program clicks
// at its own window n times with _SCREENCLICK, each time at a new place: a line
// "click <k> at <x>,<y>" before the click, the messages until the release and 30 ms
// more, then the next; "done" at the end, exit code 0. Without one it writes "ready"
// and the messages that others' input brings until it is closed.
#include <cstdio>
#include <string>

#include "waiting.h"
#include "zv.h"

namespace {

// The messages that came; whether the last one read had the left button up after a
// message with it down.
bool drain(FILE* out, int32_t& down) {
    bool released = false;
    while (func__mouseinput()) {
        int32_t now = func__mousebutton(1) ? 1 : 0;
        fprintf(out, "%g,%g,%d,%g,%g\n", double(func__mousex()), double(func__mousey()), now,
                double(func__mousemovementx()), double(func__mousemovementy()));
        released = down && !now;
        down = now;
    }
    fflush(out);
    return released;
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    FILE* out = fopen(program_argument(1).c_str(), "w");
    std::string count = program_argument(2);
    ZV_STATEMENT(1, sub__title(zvs_new_txt("order")); ZV_RELEASE_TEMPORARIES());
    // A graphics screen: no blinking cursor, so no frame wakes the window thread.
    ZV_STATEMENT(2, zvg_screen(12, 0, 0, 0, 0, 1); sub__screenmove(0, 0, 2));
    libzv_sleep_ms(200);
    max_fps.store(1e-4);
    libzv_sleep_ms(100);
    int32_t down = 0;
    ZV_STATEMENT(3, drain(out, down));
    if (count.empty()) {
        fprintf(out, "ready\n");
        fflush(out);
        for (;;) {
            ZV_STATEMENT(4, {
                drain(out, down);
                libzv_sleep_ms(1);
            });
            if (stop_program.load()) end();
        }
    }
    int32_t clicks = std::stoi(count);
    for (int32_t k = 1; k <= clicks; k++) {
        // Places inside the 640 x 480 window, each away from the one before.
        int32_t x = 20 + k * 37 % 600, y = 20 + k * 23 % 440;
        fprintf(out, "click %d at %d,%d\n", k, x, y);
        ZV_STATEMENT(5, sub__screenclick(x, y, 0, 0));
        bool released = false;
        for (int64_t until = GetTicks() + 2000; GetTicks() < until && !released;) {
            ZV_STATEMENT(6, {
                released = drain(out, down);
                libzv_sleep_ms(1);
            });
        }
        libzv_sleep_ms(30);
        ZV_STATEMENT(7, drain(out, down));
    }
    fprintf(out, "done\n");
    fclose(out);
    ZV_STATEMENT(8, sub_system());
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
