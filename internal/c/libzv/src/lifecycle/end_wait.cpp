// END's wait for a key: the prompt on the display page of a windowed program, or on
// the terminal of a hidden console program.
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "clock/clock.h"
#include "core/runtime_flags.h"
#include "display/display.h"
#include "font/font_tables.h"
#include "image/image_table.h"
#include "lifecycle/end.h"
#include "platform/console_terminal.h"
#include "platform/console_terminal_wait.h"
#include "string/zvs.h"

namespace {

// The last text row of an image: its height in rows, or in character cells.
int32_t last_row(const img_struct* im) {
    if (im->text) return im->height;
    int32_t cell = im->font >= 0 && im->font < font_table_capacity ? fontheight[im->font].load() : 0;
    int32_t rows = cell > 0 ? im->height / cell : 0;
    return rows > 0 ? rows : 1;
}

// INKEY$ gave a key; its temporary is released.
bool key_read(const end_screen_calls& calls) {
    uint32_t mark = zvs_tmp_list_nexti();
    zvs* key = calls.inkey();
    bool got = key && key->length > 0;
    zvs_tmp_release_to(mark, 0);
    return got;
}

bool stopping() { return stop_program.load() != 0; }

}  // namespace

bool end_wait_in_window() {
    const end_screen_calls& calls = end_screen();
    if (int32_t display = display_page_index()) set_write_page(display);  // _DEST _DISPLAY
    if (img_struct* im = write_page()) {
        int32_t last = last_row(im);
        calls.view_print(last, last);
    }
    uint32_t mark = zvs_tmp_list_nexti();
    calls.print(zvs_new_txt(""), 1);
    calls.print(zvs_new_txt("Press any key to continue"), 0);
    zvs_tmp_release_to(mark, 0);

    // Keys pressed before END do not end the wait.
    while (key_read(calls)) {
        if (stopping()) return false;
        libzv_sleep_ms(0);
    }
    autodisplay.store(1);
    for (;;) {
        if (stopping()) return false;
        if (key_read(calls)) return true;
        libzv_sleep_wakeable_ms(100);
    }
}

bool end_wait_on_console(int fd) {
    // Through the console, whose writes report standard output's failures.
    static const char prompt[] = "\nPress any key to continue";
    console_write(prompt, sizeof prompt - 1);
    console_flush();

    // At a terminal the wait is a read that the program cannot end without: in the
    // background it stops for terminal input as any reader does, and in the foreground
    // it drops what was typed before and reads one key without Enter or echo, in that
    // mode again after a stop. A byte, the end of input or an input that cannot be
    // read ends the wait; so does the shutdown, checked between polls.
    bool key = false;
    {
        terminal_wait_mode mode(fd, terminal_key_mode, true);
        while (!key && !stopping()) {
            uint8_t byte;
            if (mode.read(&byte, 50) != terminal_wait_mode::result::none) key = true;
        }
    }
    // The key is not echoed: at a terminal the shell's next prompt would land on the
    // prompt's line.
    if (isatty(fileno(stdout))) {
        console_write("\n", 1);
        console_flush();
    }
    return key || !stopping();
}

void end_reset_for_tests() {
    end_set_screen_calls(nullptr);
    end_set_close_all_files(nullptr);
    end_set_park_hook(nullptr);
}
