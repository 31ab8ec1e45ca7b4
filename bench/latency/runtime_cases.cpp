// The runtime's side of the latency benchmark: the loops games are made of, each
// showing the next colour over a 640 x 400 32-bit screen when a key is pressed.
// argv[1] names the loop:
//   inkey          INKEY$, draw, _DISPLAY, _LIMIT 60
//   moving         the same with a picture that moves each pass, as a game's does: a
//                  small box in the bottom right corner takes the next colour
//   keydown        the same on _KEYDOWN (a press is a key that was up the pass before)
//   auto           INKEY$, draw, _LIMIT 60; the runtime updates the screen
//   sleep_display  SLEEP until a key, draw, _DISPLAY
//   sleep          SLEEP until a key, draw; the runtime updates the screen
//   pace           the next colour every pass: draw, _DISPLAY, _LIMIT 60
// The window is titled "latency-runtime".
#include <cstdint>
#include <string>

#include "palette.h"
#include "zv.h"

namespace {

std::string loop_name() {
    std::string_view text;
    return command_argument(1, &text) ? std::string(text) : std::string();
}

void draw(uint32_t step) {
    sub_line(0, 0, 639, 399, latency_colour(step), 2, 0, 1 | 8);  // LINE (0, 0)-(639, 399), c, BF
}

// The moving part, away from the pixel the benchmark reads.
void draw_moving(uint32_t pass) {
    sub_line(600, 360, 639, 399, latency_colour(pass), 2, 0, 1 | 8);
}

// INKEY$: whether a key came (the keys waiting are all taken).
bool key_came() {
    bool came = false;
    for (zvs* k = zvs_inkey(); k->length; k = zvs_inkey()) came = true;
    return came;
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    const std::string loop = loop_name();
    ZV_STATEMENT(1, zvg_screen(func__newimage(640, 400, 32, 1), 0, 0, 0, 0, 1));
    ZV_STATEMENT(2, sub__title(zvs_new_txt("latency-runtime")); ZV_RELEASE_TEMPORARIES());
    uint32_t step = 0;
    bool manual = loop == "inkey" || loop == "moving" || loop == "keydown" || loop == "sleep_display" || loop == "pace";
    ZV_STATEMENT(3, draw(step));
    if (manual) ZV_STATEMENT(4, sub__display());
    bool was_down = false;
    uint32_t pass = 0;
    for (;;) {
        ZV_STATEMENT(5, {
            if (loop == "sleep" || loop == "sleep_display") {
                sub_sleep(0, 0);
                key_came();
                step++;
            } else if (loop == "keydown") {
                bool down = func__keydown(97) != 0;  // "a"
                if (down && !was_down) step++;
                was_down = down;
            } else if (loop == "pace") {
                step++;
            } else if (key_came()) {
                step++;
            }
            ZV_RELEASE_TEMPORARIES();
            draw(step);
            if (loop == "moving") draw_moving(++pass);
            if (manual) sub__display();
            if (loop != "sleep" && loop != "sleep_display") sub__limit(60);
        });
    }
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
