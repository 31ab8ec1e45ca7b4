// Typing on any keyboard layout: the character a keysym types, and dead keys and the
// Compose key composed as the locale's compose table says (libxkbcommon). The keysym
// itself comes from the X server's current layout and group, with Shift, Caps Lock and
// level 3 already applied; the window and the dialogs share this.
#pragma once
#include <cstdint>

// The Unicode character a keysym types (control characters included), or 0 for none.
uint32_t x11_keysym_character(uint32_t keysym);

// What one key press types, in order: first the characters of a sequence that the key
// broke off (a dead key then a key that does not compose with it gives both), then
// those of the completed sequence or of the key itself.
struct typed_keys {
    static constexpr int32_t capacity = 8;
    int32_t count = 0;
    uint32_t characters[capacity] = {};
    // The last character is the key's own, nothing composed with it;
    bool own = false;
    // or it completes a sequence (a dead key outside any sequence of the table counts
    // as one: it types its spacing character). Without either, the key itself types
    // nothing.
    bool composed = false;
    // The key went into a sequence that is not complete yet.
    bool composing = false;
};

// A compose state of one window (used by one thread). Made from the compose table of
// the locale's character type, or of C.UTF-8 when that locale has none (no locale
// set, or LANG=C); without any table, keys type their own characters and dead keys
// their spacing characters (what a dead key then space types).
struct x11_composer;
x11_composer* x11_composer_new();
void x11_composer_free(x11_composer* composer);
// A key press (composer may be null): the keysym goes through the sequence under way.
typed_keys x11_composer_press(x11_composer* composer, uint32_t keysym);
// The key's own character alone (a dead key's spacing character), the sequence under
// way left as it is (Ctrl or Alt held). The composer may be null.
typed_keys x11_typed_alone(x11_composer* composer, uint32_t keysym);
// Forgets a sequence under way.
void x11_composer_reset(x11_composer* composer);
