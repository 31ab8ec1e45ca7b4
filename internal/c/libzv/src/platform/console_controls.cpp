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
    // A hidden cursor is shown again before a stop and at the end.
    terminal_change change;
    terminal_publish_cursor_hidden(!visible);
    if (change.may_show()) put(std::string(visible ? "\033[?25h" : "\033[?25l") + (size >= 50 ? "\033[2 q" : "\033[4 q"));
}
