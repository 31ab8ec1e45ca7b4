// Keysyms to characters, and dead keys and the Compose key composed through the
// locale's compose table.
#include "platform/x11_typing.h"

#include <clocale>
#include <cstdarg>
#include <cstring>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "support/utf8.h"

struct x11_composer {
    xkb_context* context = nullptr;
    xkb_compose_table* table = nullptr;
    xkb_compose_state* state = nullptr;
    // A scratch state: what a dead key types on its own.
    xkb_compose_state* scratch = nullptr;
    // The keys of the sequence under way, to give back when a key breaks it off.
    uint32_t sequence[typed_keys::capacity] = {};
    int32_t length = 0;
};

namespace {

// A locale without a compose table is not an error worth a line on standard error.
void quiet(xkb_context*, xkb_log_level, const char*, va_list) {}

bool is_dead_key(uint32_t keysym) { return keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek; }

void add(typed_keys* typed, uint32_t character) {
    if (character && typed->count < typed_keys::capacity) typed->characters[typed->count++] = character;
}

// The composed text of a state that has just completed a sequence.
void add_composed(typed_keys* typed, xkb_compose_state* state) {
    char text[64];
    int length = xkb_compose_state_get_utf8(state, text, sizeof text);
    if (length <= 0 || size_t(length) >= sizeof text) {
        add(typed, x11_keysym_character(xkb_compose_state_get_one_sym(state)));
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t at = 0;
    uint32_t character = 0;
    while (at < size_t(length) && utf8_decode(bytes, size_t(length), &at, &character)) add(typed, character);
}

// What the common dead keys type without a compose table: what the usual tables
// compose them with space to, so that a missing or partial table changes nothing.
uint32_t spacing_accent(uint32_t keysym) {
    switch (keysym) {
    case XKB_KEY_dead_grave: return '`';
    case XKB_KEY_dead_acute: return '\'';
    case XKB_KEY_dead_circumflex: return '^';
    case XKB_KEY_dead_tilde: return '~';
    case XKB_KEY_dead_macron: return 0xAF;
    case XKB_KEY_dead_breve: return 0x2D8;
    case XKB_KEY_dead_abovedot: return 0x2D9;
    case XKB_KEY_dead_diaeresis: return '"';
    case XKB_KEY_dead_abovering: return 0xB0;
    case XKB_KEY_dead_doubleacute: return 0x2DD;
    case XKB_KEY_dead_caron: return 0x2C7;
    case XKB_KEY_dead_cedilla: return 0xB8;
    case XKB_KEY_dead_ogonek: return 0x2DB;
    case XKB_KEY_dead_belowcomma: return ',';
    case XKB_KEY_dead_currency: return 0xA4;
    case XKB_KEY_dead_stroke: return '/';
    default: return 0;
    }
}

// The spacing character of a dead key: what the table composes it with space to (the
// character a dead key then space types), else the common one; 0 for none.
uint32_t spacing_character(x11_composer* c, uint32_t keysym) {
    if (c && c->scratch) {
        xkb_compose_state_reset(c->scratch);
        xkb_compose_state_feed(c->scratch, keysym);
        xkb_compose_state_feed(c->scratch, XKB_KEY_space);
        if (xkb_compose_state_get_status(c->scratch) == XKB_COMPOSE_COMPOSED) {
            typed_keys composed;
            add_composed(&composed, c->scratch);
            if (composed.count == 1) return composed.characters[0];
        }
    }
    return spacing_accent(keysym);
}

// What a key types outside any sequence: a dead key its spacing character (as if
// composed: the library's report of a dead key is not that character), the Compose
// key nothing, any other key its own character.
typed_keys typed_alone(x11_composer* c, uint32_t keysym) {
    typed_keys typed;
    if (is_dead_key(keysym)) {
        add(&typed, spacing_character(c, keysym));
        typed.composed = typed.count > 0;
        return typed;
    }
    if (keysym == XKB_KEY_Multi_key) return typed;
    add(&typed, x11_keysym_character(keysym));
    typed.own = typed.count > 0;
    return typed;
}

// What a key of a broken-off sequence types on its own.
void add_alone(x11_composer* c, typed_keys* typed, uint32_t keysym) {
    typed_keys alone = typed_alone(c, keysym);
    for (int32_t i = 0; i < alone.count; i++) add(typed, alone.characters[i]);
}

void remember(x11_composer* c, uint32_t keysym) {
    if (c->length < typed_keys::capacity) c->sequence[c->length++] = keysym;
}

}  // namespace

uint32_t x11_keysym_character(uint32_t keysym) { return xkb_keysym_to_utf32(keysym); }

x11_composer* x11_composer_new() {
    auto* c = new x11_composer;
    c->context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (!c->context) return c;
    xkb_context_set_log_fn(c->context, quiet);
    // Only asked, never set: start-up chose the character type (LC_CTYPE alone).
    const char* locale = setlocale(LC_CTYPE, nullptr);
    if (locale && strcmp(locale, "C") != 0 && strcmp(locale, "POSIX") != 0)
        c->table = xkb_compose_table_new_from_locale(c->context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
    for (const char* fallback : {"C.UTF-8", "en_US.UTF-8"})
        if (!c->table) c->table = xkb_compose_table_new_from_locale(c->context, fallback, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (!c->table) return c;
    c->state = xkb_compose_state_new(c->table, XKB_COMPOSE_STATE_NO_FLAGS);
    c->scratch = xkb_compose_state_new(c->table, XKB_COMPOSE_STATE_NO_FLAGS);
    if (!c->state || !c->scratch) {
        xkb_compose_state_unref(c->state);
        xkb_compose_state_unref(c->scratch);
        c->state = c->scratch = nullptr;
    }
    return c;
}

void x11_composer_free(x11_composer* c) {
    if (!c) return;
    xkb_compose_state_unref(c->state);
    xkb_compose_state_unref(c->scratch);
    xkb_compose_table_unref(c->table);
    xkb_context_unref(c->context);
    delete c;
}

typed_keys x11_typed_alone(x11_composer* c, uint32_t keysym) { return typed_alone(c, keysym); }

typed_keys x11_composer_press(x11_composer* c, uint32_t keysym) {
    if (!c || !c->state) return typed_alone(c, keysym);
    // Modifiers and locks neither start nor break a sequence.
    if (xkb_compose_state_feed(c->state, keysym) == XKB_COMPOSE_FEED_IGNORED) return typed_alone(c, keysym);
    typed_keys typed;
    switch (xkb_compose_state_get_status(c->state)) {
    case XKB_COMPOSE_COMPOSING:
        remember(c, keysym);
        typed.composing = true;
        return typed;
    case XKB_COMPOSE_COMPOSED:
        add_composed(&typed, c->state);
        typed.composed = typed.count > 0;
        xkb_compose_state_reset(c->state);
        c->length = 0;
        return typed;
    case XKB_COMPOSE_CANCELLED: {
        for (int32_t i = 0; i < c->length; i++) add_alone(c, &typed, c->sequence[i]);
        c->length = 0;
        xkb_compose_state_reset(c->state);
        // The key that broke the sequence off may start one of its own.
        xkb_compose_state_feed(c->state, keysym);
        if (xkb_compose_state_get_status(c->state) == XKB_COMPOSE_COMPOSING) {
            remember(c, keysym);
            typed.composing = true;
            return typed;
        }
        xkb_compose_state_reset(c->state);
        typed_keys own = typed_alone(c, keysym);
        for (int32_t i = 0; i < own.count; i++) add(&typed, own.characters[i]);
        typed.own = own.own;
        typed.composed = own.composed;
        return typed;
    }
    default:
        // No sequence of the table starts with the key (a table without the
        // locale's sequences): a dead key types its spacing character.
        return typed_alone(c, keysym);
    }
}

void x11_composer_reset(x11_composer* c) {
    if (!c || !c->state) return;
    xkb_compose_state_reset(c->state);
    c->length = 0;
}
