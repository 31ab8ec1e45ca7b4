// A program that draws in a window: SCREEN 12, LINE, CIRCLE, PAINT and PSET, then a
// loop that shows TIMER and the code of the last key read with INKEY$ until Esc.
//
//   SCREEN 12
//   _TITLE "Drawing"
//   LINE (10, 10)-(629, 469), 9, B
//   CIRCLE (320, 240), 100, 14
//   PAINT (320, 240), 4, 14
//   FOR I = 0 TO 99: PSET (270 + I, 240), 15: NEXT
//   DO
//       LOCATE 2, 3: COLOR 11: PRINT "TIMER"; TIMER
//       K$ = INKEY$
//       IF K$ <> "" THEN LOCATE 3, 3: PRINT "key"; ASC(K$); "  "
//       _LIMIT 30
//   LOOP UNTIL K$ = CHR$(27)
//   END
#include "zv.h"

namespace {

zvs* K = nullptr;  // K$
float* I = nullptr;

// PRINT item; (fitted to the line, no line end)
void print_item(zvs* item) {
    if (new_error_is_set()) return;
    makefit(item);
    zvs_print(item, 0);
}
// The end of a PRINT statement without ';'.
void print_end() {
    if (!new_error_is_set()) zvs_print(nothingstring, 1);
}

__attribute__((noinline)) void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    if (!K) {
        K = zvs_new(0, 0);
        I = reinterpret_cast<float*>(mem_static_malloc(sizeof(float)));
        *I = 0;
    }
    ZV_STATEMENT(1, zvg_screen(12, 0, 0, 0, 0, 1));
    ZV_STATEMENT(2, sub__title(zvs_new_txt("Drawing")); ZV_RELEASE_TEMPORARIES());
    // LINE passed bits: 1 the first point, 8 the colour; box 1 is B.
    ZV_STATEMENT(3, sub_line(10, 10, 629, 469, 9, 1, 0xFFFF, 1 | 8));
    // CIRCLE passed bit 2: the colour.
    ZV_STATEMENT(4, sub_circle(320, 240, 100, 14, 0, 0, 0, 2));
    // PAINT passed bits 2 and 4: the colour and the border.
    ZV_STATEMENT(5, sub_paint(320, 240, 4u, 14u, nullptr, 2 | 4));
    ZV_FOR(dots, 6, *I, 0, 99, 1);
    ZV_STATEMENT(6, sub_pset(270 + *I, 240, 15, 2));
    ZV_NEXT(dots, *I);

do_loop:
    ZV_STATEMENT(8, zvg_sub_locate(2, 3, 0, 0, 0, 1 | 2));
    ZV_STATEMENT(9, zvg_sub_color(11, 0, 0, 1));
    ZV_STATEMENT(10, {
        print_item(zvs_new_txt("TIMER"));
        print_item(zvs_str(func_timer(0, 0)));
        print_end();
        ZV_RELEASE_TEMPORARIES();
    });
    ZV_STATEMENT(11, zvs_set(K, zvs_inkey()); ZV_RELEASE_TEMPORARIES());
    ZV_STATEMENT(12, {
        if (ZV_CONDITION(zvs_notequal(K, nothingstring))) {
            zvg_sub_locate(3, 3, 0, 0, 0, 1 | 2);
            print_item(zvs_new_txt("key"));
            print_item(zvs_str(zvs_asc(K)));
            print_item(zvs_new_txt("  "));
            print_end();
            ZV_RELEASE_TEMPORARIES();
        }
    });
    ZV_STATEMENT(13, sub__limit(30));
loop_until:
    if (!ZV_CONDITION(zvs_equal(K, func_chr(27)))) goto do_loop;
    ZV_BOUNDARY(14, loop_until);

    sub_end();
}

void sub_clear() {
    zvs_set(K, nothingstring);
    *I = 0;
}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
