// freeglut's keyboard callbacks into the keyboard pipeline.
#include "input/keyboard_glut.h"

#include <GL/freeglut.h>

#include <atomic>

#include "glut/x11_window.h"
#include "input/key_code.h"
#include "input/key_held.h"
#include "input/keyboard.h"

namespace {

std::atomic<bool> focused{true};
// What each key (by evdev code) went down as since its last release: its release gives
// the same codes whatever X and the library name the release (Shift let go first,
// Ctrl+Enter, Shift+Tab), so that every press has its own release. A held key repeats
// as presses alone; in a dead-key or Compose sequence the repeats alternate between
// typing nothing and typing a character, and a repeat may type another code than the
// first (Shift pressed meanwhile): each code that went down comes up once at the
// release. Window thread only.
struct key_press {
    static constexpr int32_t capacity = 4;
    bool down;  // a press was seen: the release is this layer's to give
    int32_t count;
    int32_t codes[capacity];
};
key_press pressed_as[256];

bool glut_ctrl_held() { return keyheld(key::left_ctrl) || keyheld(key::right_ctrl); }
bool glut_shift_held() { return keyheld(key::left_shift) || keyheld(key::right_shift); }

// A press of the key typed nothing (it went into a sequence) or went down as code.
void press_seen(int32_t evdev_code, int32_t code) {
    key_press& p = pressed_as[evdev_code & 0xFF];
    p.down = true;
    if (!code) return;
    for (int32_t i = 0; i < p.count; i++)
        if (p.codes[i] == code) return;
    // More codes than a key can plausibly go down as: the oldest comes up now.
    if (p.count == key_press::capacity) {
        keyup(p.codes[0]);
        for (int32_t i = 1; i < p.count; i++) p.codes[i - 1] = p.codes[i];
        p.count--;
    }
    p.codes[p.count++] = code;
}

// The release of a key whose press was seen: each code it went down as comes up, in
// the order they went down. False when no press was seen.
bool release_seen(int32_t evdev_code) {
    key_press& p = pressed_as[evdev_code & 0xFF];
    if (!p.down) return false;
    key_press codes = p;
    p = key_press{};
    for (int32_t i = 0; i < codes.count; i++) keyup(codes.codes[i]);
    return true;
}

void pass(int32_t code, bool down, const x11_key_event& native) {
    if (down) {
        if (native.found) press_seen(native.evdev_code, code);
        keydown(code);
        return;
    }
    if (native.found && release_seen(native.evdev_code)) return;
    keyup(code);
}

// The characters a key press types beyond the library's one byte, through the Unicode
// path: first those of a sequence the key broke off, as press and release pairs; then
// a composed character, or the key's own character above 127, goes down with the key
// (its release gives the same code). True when the key has been dealt with; false
// when it goes its own way (a character below 128 as the library reports it, with
// the Ctrl and Return rules, or a key that types nothing).
bool typed_press(int32_t evdev_code, const typed_keys& typed) {
    const bool ends_with_key = typed.own || typed.composed;
    const int32_t before = ends_with_key ? typed.count - 1 : typed.count;
    for (int32_t i = 0; i < before; i++) {
        keydown_unicode(int32_t(typed.characters[i]));
        keyup_unicode(int32_t(typed.characters[i]));
    }
    if (typed.composing) {
        press_seen(evdev_code, 0);
        keydown_typing_nothing();
        return true;
    }
    if (!ends_with_key) return false;
    uint32_t character = typed.characters[typed.count - 1];
    if (typed.own && character < 128) return false;
    press_seen(evdev_code, unicode_key_code(int32_t(character)));
    keydown_unicode(int32_t(character));
    return true;
}

void ascii_event(unsigned char character, bool down) {
    // Native events that came first (Pause, focus, the close request) go first.
    x11_key_event native = x11_window_key_reported(down, character, -1);
    if (down && native.found) {
        if (typed_press(native.evdev_code, native.typed)) return;
        // Above 127 the library passes the first byte of the character's UTF-8 alone:
        // a key that types nothing here types nothing at all.
        if (character >= 128) {
            press_seen(native.evdev_code, 0);
            keydown_typing_nothing();
            return;
        }
    }
    int32_t c = character;
    // X gives Ctrl+Enter as 13, the same as Ctrl+M; the mapping below takes Ctrl+Enter
    // as 10 (and turns that into 13), so the Return key is told apart here.
    if (c == 13 && native.found && native.return_key && glut_ctrl_held()) c = 10;
    pass(glut_ascii_key_code(c), down, native);
}

// Without the focus only releases of held keys pass.
bool special_passes(int32_t code, bool down) {
    return code && (focused.load() || (!down && keyheld_exact(code)));
}

void special_event(int key, bool down) {
    x11_key_event native = x11_window_key_reported(down, -1, key);
    // A key without a character still breaks off a sequence under way.
    if (down && native.found && typed_press(native.evdev_code, native.typed)) return;
    int32_t code = glut_special_key_code(key);
    if (special_passes(code, down)) pass(code, down, native);
}

}  // namespace

int32_t glut_ascii_key_code(int32_t c) {
    // Modifiers from the held set: the library counts Caps Lock as Shift.
    if (glut_ctrl_held()) {
        if (c == 10)
            c = 13;
        else if (c >= 1 && c <= 26)
            c += glut_shift_held() ? 64 : 96;
    }
    return c == 127 ? key::del : c;
}

int32_t glut_special_key_code(int32_t k) {
    if (k >= GLUT_KEY_F1 && k <= GLUT_KEY_F10) return key::f1 + (k - GLUT_KEY_F1) * 0x100;
    switch (k) {
    case GLUT_KEY_F11: return key::f11;
    case GLUT_KEY_F12: return key::f12;
    case GLUT_KEY_LEFT: return key::left;
    case GLUT_KEY_UP: return key::up;
    case GLUT_KEY_RIGHT: return key::right;
    case GLUT_KEY_DOWN: return key::down;
    case GLUT_KEY_PAGE_UP: return key::page_up;
    case GLUT_KEY_PAGE_DOWN: return key::page_down;
    case GLUT_KEY_HOME: return key::home;
    case GLUT_KEY_END: return key::end;
    case GLUT_KEY_INSERT: return key::insert;
    // freeglut's Delete key; Delete as character 127 gives the same code above.
    case GLUT_KEY_DELETE: return key::del;
    case GLUT_KEY_SHIFT_L: return key::left_shift;
    case GLUT_KEY_SHIFT_R: return key::right_shift;
    case GLUT_KEY_CTRL_L: return key::left_ctrl;
    case GLUT_KEY_CTRL_R: return key::right_ctrl;
    case GLUT_KEY_ALT_L: return key::left_alt;
    case GLUT_KEY_ALT_R: return key::right_alt;
    default: return 0;
    }
}

void GLUT_key_ascii(int32_t character, int32_t down) {
    int32_t code = glut_ascii_key_code(character);
    if (down)
        keydown(code);
    else
        keyup(code);
}

void GLUT_key_special(int32_t k, int32_t down) {
    int32_t code = glut_special_key_code(k);
    if (!special_passes(code, down != 0)) return;
    if (down)
        keydown(code);
    else
        keyup(code);
}

void GLUT_KEYBOARD_FUNC(unsigned char character, int, int) { ascii_event(character, true); }
void GLUT_KEYBOARDUP_FUNC(unsigned char character, int, int) { ascii_event(character, false); }
void GLUT_SPECIAL_FUNC(int k, int, int) { special_event(k, true); }
void GLUT_SPECIALUP_FUNC(int k, int, int) { special_event(k, false); }

void keyboard_unreported_key(int32_t evdev_code, bool down, bool left_tab) {
    x11_key_event native{true, evdev_code, false};
    if (left_tab) {
        // Shift+Tab: the library reports nothing for X's name of it.
        pass(glut_ascii_key_code(9), down, native);
        return;
    }
    if (!down) release_seen(evdev_code);
}

void keyboard_typed_keys(int32_t evdev_code, const typed_keys& typed) {
    if (focused.load()) typed_press(evdev_code, typed);
}

bool keyboard_has_focus() { return focused.load(); }
void keyboard_set_focus(bool f) { focused.store(f); }

void keyboard_glut_reset_for_tests() {
    focused.store(true);
    for (auto& p : pressed_as) p = key_press{};
}
