// Text properties (titles, names) of the size one request can carry: the X server
// refuses a longer request with an error that would end the process.
#pragma once
#include <X11/Xlib.h>

#include <cstddef>
#include <string_view>

// The most bytes of 8-bit property data one ChangeProperty request on this connection
// carries (the server's request limit, with big requests where it offers them).
size_t x11_text_room(Display* display);
// The text's longest start of at most room bytes; UTF-8 text is cut only before a
// character's first byte, never inside a character.
std::string_view x11_text_fitting(std::string_view text, size_t room, bool utf8);
// Replaces the window's text property with the text, cut to what the connection
// carries (see x11_text_fitting).
void x11_set_text_property(Display* display, Window window, Atom property, Atom type, std::string_view text,
                           bool utf8);
