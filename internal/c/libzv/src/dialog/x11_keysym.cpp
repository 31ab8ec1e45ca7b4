// Keysyms to Unicode: the same table as typing in the window.
#include "dialog/x11_keysym.h"

#include "platform/x11_typing.h"

uint32_t x11_keysym_to_unicode(uint32_t keysym) { return x11_keysym_character(keysym); }
