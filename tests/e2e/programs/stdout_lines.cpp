// Prints numbered lines to the console (standard output), then ends with SYSTEM. The
// first argument is how many lines; with a second, the program waits that many
// milliseconds after the first 10,000 lines (room that comes back meanwhile must not
// take later lines after a lost one). Built as a console program and as a window
// program with a console.
#include <cstdlib>
#include <string>

#include "stdout_lines.h"
#include "zv.h"

namespace {

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    auto argument = [](int n) {
        zvs* text = func_command(n, 1);
        return atoi(std::string(reinterpret_cast<const char*>(text->text), size_t(text->length)).c_str());
    };
    int lines = argument(1), pause_ms = func__commandcount() >= 2 ? argument(2) : 0;
    sub__dest(console_image());
    for (int i = 1; i <= lines; i++) {
        std::string line = stdout_line(i);
        ZV_STATEMENT(1, zvs_print(zvs_new_txt_len(line.data(), int32_t(line.size())), 1); ZV_RELEASE_TEMPORARIES());
        if (i == 10000 && pause_ms > 0) libzv_sleep_ms(pause_ms);
    }
    sub_system();
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
