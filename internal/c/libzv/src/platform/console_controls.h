// Console window controls on the terminal: its title and its cursor, written as
// escape sequences when standard output is a terminal (nothing otherwise).
#pragma once
#include <cstddef>
#include <cstdint>

struct console_charset;

// OSC 0 with the text as the terminal shows text (a UTF-8 terminal by the rule of
// console_text_as_utf8), less the bytes that would end the sequence early (below 32
// and 127), so that nothing of the title reaches the terminal as a command.
void console_terminal_set_title(const void* text, size_t length, const console_charset& charset);
// Shows or hides the cursor, with a block shape for sizes of 50 and more and an
// underline below; a size below 0 keeps the terminal's own shape.
void console_terminal_set_cursor(bool visible, int32_t size);
