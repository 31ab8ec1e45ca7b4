// The program thread.
#include "program.h"

#include "lifecycle/end.h"
#include "shape.h"

void zv_program_thread(void*) {
    libzv_program().main_module();
    // Running off the end of the main module is END. An END that raises an error
    // (written bytes that did not reach their file) has it served here, as at a
    // statement's boundary, and then ends again.
    for (;;) {
        sub_end();
        evnt(0, 0, nullptr);
    }
}
