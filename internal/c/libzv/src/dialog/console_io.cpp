// Console questions of the dialogs: writes, key and line reads on descriptors 0 and 1.
#include "dialog/console_io.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "dialog/chooser_rules.h"
#include "platform/console_terminal_wait.h"

namespace {

void line_mode(termios* t) {
    t->c_lflag |= ICANON | ECHO;
    t->c_cc[VSUSP] = _POSIX_VDISABLE;
}

void masked_line_mode(termios* t) {
    line_mode(t);
    t->c_lflag &= ~static_cast<tcflag_t>(ECHO);
}

// One byte of the question's answer: false at the end of input or on a failure.
bool read_byte(terminal_wait_mode& mode, uint8_t* byte) {
    return mode.read(byte, -1) == terminal_wait_mode::result::byte;
}

}  // namespace

void console_io_write(std::string_view text) {
    fflush(stdout);
    while (!text.empty()) {
        ssize_t n = write(1, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// The question needs its answer: in the background the process first stops for
// terminal input as any reader does (a refused read then ends the question as the end
// of input), and asks once it is in the foreground, in the question's mode, which it
// takes again after a stop.
bool console_io_ask_key(std::string_view prompt, uint8_t* key) {
    terminal_wait_mode mode(0, terminal_key_mode, false);
    mode.foreground();
    console_io_write(prompt);
    return read_byte(mode, key);
}

bool console_io_ask_line(std::string_view prompt, bool masked, size_t max_bytes, std::string* line) {
    std::string text;
    bool any = false;
    {
        terminal_wait_mode mode(0, masked ? masked_line_mode : line_mode, false);
        mode.foreground();
        console_io_write(prompt);
        uint8_t byte;
        while (read_byte(mode, &byte)) {
            any = true;
            if (byte == '\n') break;
            // A few bytes past the limit tell a cut character from a whole one.
            if (text.size() < max_bytes + 4) text += static_cast<char>(byte);
        }
    }
    if (masked) console_io_write("\n");
    if (!any) return false;
    if (text.size() <= max_bytes && !text.empty() && text.back() == '\r') text.pop_back();
    line->assign(chooser_cut_bytes(text, max_bytes));
    return true;
}

void tfd_writeConsoleUtf8(const char* text) {
    if (text) console_io_write(text);
}
