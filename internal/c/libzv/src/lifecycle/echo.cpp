// _ECHO.
#include <atomic>

#include "error/error.h"
#include "image/image_table.h"
#include "lifecycle/diagnostics.h"
#include "platform/console_terminal.h"
#include "string/zvs.h"

namespace {
// Through the console, whose writes report standard output's failures: a line that
// cannot be written ends the program as PRINT's would.
void print_to_stdout(zvs* text) {
    console_write(text->text, size_t(text->length));
    console_write("\n", 1);
    console_flush();
}
std::atomic<void (*)(zvs*)> console_print{print_to_stdout};
}  // namespace

void echo_set_console_print(void (*print_line)(zvs*)) { console_print.store(print_line ? print_line : print_to_stdout); }

void sub__echo(zvs* text) {
    if (new_error_is_set()) return;
    if (!console_image()) return;
    console_print.load()(text);
}
