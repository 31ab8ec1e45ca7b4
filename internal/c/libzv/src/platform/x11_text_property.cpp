// Text properties cut to the server's request limit.
#include "platform/x11_text_property.h"

size_t x11_text_room(Display* display) {
    // In 4-byte units: ChangeProperty's fixed part is 6 of them, and a big request
    // adds one for its longer length.
    long units = XExtendedMaxRequestSize(display);
    long fixed = 7;
    if (units <= 0) {
        units = XMaxRequestSize(display);
        fixed = 6;
    }
    return units > fixed ? size_t(units - fixed) * 4 : 0;
}

std::string_view x11_text_fitting(std::string_view text, size_t room, bool utf8) {
    if (text.size() <= room) return text;
    size_t end = room;
    if (utf8)
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void x11_set_text_property(Display* display, Window window, Atom property, Atom type, std::string_view text,
                           bool utf8) {
    std::string_view fitting = x11_text_fitting(text, x11_text_room(display), utf8);
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(fitting.data()), int(fitting.size()));
}
