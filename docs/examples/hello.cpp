// The smallest program of one's own: a console program (CONSOLE HIDDEN) that
// prints one line on the terminal it was started from, then ends.
#include "zv.h"

namespace {

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    // _DEST _CONSOLE
    ZV_STATEMENT(1, sub__dest(func__console()));
    // PRINT "Hello from libzv"
    ZV_STATEMENT(2, {
        zvs* item = zvs_new_txt("Hello from libzv");
        makefit(item);
        zvs_print(item, 0);
        zvs_print(nothingstring, 1);
        ZV_RELEASE_TEMPORARIES();
    });
    // Running off the end is END.
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
