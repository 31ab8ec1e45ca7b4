// Console title and cursor as terminal escape sequences.
#include "platform/console_controls.h"

#include <cstdio>
#include <string>

#include "platform/console_terminal.h"
#include "platform/console_terminal_restore.h"
#include "platform/console_terminal_state.h"

namespace {
void put(const std::string& sequence) { console_write_control(sequence.c_str()); }
}  // namespace

void console_terminal_set_title(const void* text, size_t length, const console_charset& charset) {
    if (!console_output_is_terminal()) return;
    std::string sequence = "\033]0;";
    std::string shown = console_shows_utf8() ? console_text_as_utf8(text, length, charset)
                                             : std::string(static_cast<const char*>(text), length);
    for (size_t i = 0; i < shown.size(); i++) {
        auto c = static_cast<unsigned char>(shown[i]);
        // C1 controls (U+0080 to U+009F) end the sequence at some terminals too.
        if (console_shows_utf8() && c == 0xC2 && i + 1 < shown.size() &&
            static_cast<unsigned char>(shown[i + 1]) < 0xA0) {
            i++;
            continue;
        }
        if (c >= 32 && c != 127) sequence += char(c);
    }
    put(sequence + "\007");
}

void console_terminal_set_cursor(bool visible, int32_t size) {
    if (!console_output_is_terminal()) return;
    console_flush();  // the text printed before it comes first
    // The terminal's own cursor comes back before a stop, while SHELL lends the
    // terminal and at the end; the program's after the continue and the command.
    terminal_change change;
    terminal_set_cursor(change, !visible, size < 0 ? 0 : size >= 50 ? 2 : 4);
}
