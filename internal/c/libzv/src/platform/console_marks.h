// Combining marks, which a terminal shows on the cell of the character before them.
#pragma once
#include <cstdint>

// Whether a character is a non-spacing or enclosing mark (general category Mn or Me).
bool console_is_combining_mark(uint32_t character);
