// Typing on any keyboard layout: keysyms to characters, dead keys and the Compose key
// composed through the compose table (the test process has no locale: C.UTF-8's), and
// what the typed characters put into the keyboard buffers.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/key_held.h"
#include "input/keyboard_fixture.h"
#include "platform/x11_typing.h"
#include "support/scoped_env.h"

namespace {

// One press as a short text: the characters in hexadecimal, then "own" (the key's own
// character last), "composed" (a sequence completed) or "composing"; "-" for nothing.
std::string describe(const typed_keys& t) {
    std::string out;
    char hex[16];
    for (int32_t i = 0; i < t.count; i++) {
        snprintf(hex, sizeof hex, "%X ", t.characters[i]);
        out += hex;
    }
    if (t.own) out += "own";
    if (t.composed) out += "composed";
    if (t.composing) out += "composing";
    return out.empty() ? "-" : out;
}

struct compose_row {
    const char* what;
    std::vector<uint32_t> keysyms;
    std::vector<std::string> presses;
};

// The system's compose table alone: a compose file of the user's (XCOMPOSEFILE,
// $XDG_CONFIG_HOME/XCompose, ~/.XCompose) would change what the sequences give. The
// home is one that does not exist, as Debian gives users without one.
class Typing : public ::testing::Test {
protected:
    scoped_env compose_file{"XCOMPOSEFILE", nullptr}, config_home{"XDG_CONFIG_HOME", nullptr};
    scoped_env home{"HOME", "/nonexistent"};
};

TEST_F(Typing, KeysymsDeadKeysAndComposeSequences) {
    const compose_row rows[] = {
        {"letter", {XKB_KEY_a}, {"61 own"}},
        {"accented letter", {XKB_KEY_adiaeresis}, {"E4 own"}},
        {"Cyrillic", {XKB_KEY_Cyrillic_a}, {"430 own"}},
        {"Greek", {XKB_KEY_Greek_alpha}, {"3B1 own"}},
        {"euro", {XKB_KEY_EuroSign}, {"20AC own"}},
        {"no character", {XKB_KEY_Left}, {"-"}},
        {"dead key and e", {XKB_KEY_dead_circumflex, XKB_KEY_e}, {"composing", "EA composed"}},
        {"dead key and space", {XKB_KEY_dead_circumflex, XKB_KEY_space}, {"composing", "5E composed"}},
        {"dead key twice", {XKB_KEY_dead_acute, XKB_KEY_dead_acute}, {"composing", "B4 composed"}},
        {"Shift inside", {XKB_KEY_dead_circumflex, XKB_KEY_Shift_L, XKB_KEY_E}, {"composing", "-", "CA composed"}},
        // A dead key broken off types what it types with space, then the key its own.
        {"dead key broken off", {XKB_KEY_dead_acute, XKB_KEY_q}, {"composing", "27 71 own"}},
        {"broken off by a key without a character", {XKB_KEY_dead_diaeresis, XKB_KEY_Left}, {"composing", "22 "}},
        {"broken off by a dead key", {XKB_KEY_dead_acute, XKB_KEY_dead_grave, XKB_KEY_a},
         {"composing", "27 composing", "E0 composed"}},
        {"dead key held: repeats", {XKB_KEY_dead_circumflex, XKB_KEY_dead_circumflex, XKB_KEY_dead_circumflex},
         {"composing", "5E composed", "composing"}},
        {"Compose sequence", {XKB_KEY_Multi_key, XKB_KEY_quotedbl, XKB_KEY_a}, {"composing", "composing", "E4 composed"}},
        {"Compose euro", {XKB_KEY_Multi_key, XKB_KEY_e, XKB_KEY_equal}, {"composing", "composing", "20AC composed"}},
        {"Compose broken off", {XKB_KEY_Multi_key, XKB_KEY_quotedbl, XKB_KEY_q},
         {"composing", "composing", "22 71 own"}},
        {"Compose key alone types nothing", {XKB_KEY_Multi_key, XKB_KEY_Left}, {"composing", "-"}},
        {"Greek accent", {XKB_KEY_dead_acute, XKB_KEY_Greek_alpha}, {"composing", "3AC composed"}},
    };
    for (const compose_row& row : rows) {
        x11_composer* composer = x11_composer_new();
        std::vector<std::string> got;
        for (uint32_t keysym : row.keysyms) got.push_back(describe(x11_composer_press(composer, keysym)));
        EXPECT_EQ(got, row.presses) << row.what;
        x11_composer_free(composer);
    }
}

TEST_F(Typing, CtrlOrAltTypeTheKeyAloneAndResetForgetsTheSequence) {
    x11_composer* composer = x11_composer_new();
    EXPECT_EQ(describe(x11_composer_press(composer, XKB_KEY_dead_circumflex)), "composing");
    EXPECT_EQ(describe(x11_typed_alone(composer, XKB_KEY_e)), "65 own");
    EXPECT_EQ(describe(x11_typed_alone(composer, XKB_KEY_dead_acute)), "27 composed");
    EXPECT_EQ(describe(x11_composer_press(composer, XKB_KEY_e)), "EA composed");
    EXPECT_EQ(describe(x11_composer_press(composer, XKB_KEY_dead_circumflex)), "composing");
    x11_composer_reset(composer);
    EXPECT_EQ(describe(x11_composer_press(composer, XKB_KEY_e)), "65 own");
    x11_composer_free(composer);
    // Without a compose state keys type their own characters.
    EXPECT_EQ(describe(x11_composer_press(nullptr, XKB_KEY_udiaeresis)), "FC own");
}

// A compose table without the locale's sequences (XCOMPOSEFILE naming an empty file or
// a table of the user's own without the include), or none at all: keys type their own
// characters and a dead key its spacing character (as it types with space in the
// usual tables), never nothing.
TEST_F(Typing, WithoutTheLocalesSequencesDeadKeysTypeTheirSpacingCharacters) {
    const std::string own_table = ::testing::TempDir() + "typing_compose_" + std::to_string(getpid());
    FILE* f = fopen(own_table.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("<Multi_key> <a> <a> : \"\xC3\xA5\" aring\n", f);
    fclose(f);
    for (const char* table : {"/dev/null", own_table.c_str()}) {
        setenv("XCOMPOSEFILE", table, 1);
        x11_composer* composer = x11_composer_new();
        std::vector<std::string> got;
        for (uint32_t keysym : {XKB_KEY_dead_acute, XKB_KEY_e, XKB_KEY_dead_diaeresis, XKB_KEY_dead_circumflex,
                                XKB_KEY_dead_grave, XKB_KEY_dead_belowdot, XKB_KEY_adiaeresis})
            got.push_back(describe(x11_composer_press(composer, keysym)));
        EXPECT_EQ(got, (std::vector<std::string>{"27 composed", "65 own", "22 composed", "5E composed",
                                                 "60 composed", "-", "E4 own"}))
            << table;
        x11_composer_free(composer);
    }
    // A table of the user's own still composes its sequences.
    setenv("XCOMPOSEFILE", own_table.c_str(), 1);
    x11_composer* composer = x11_composer_new();
    EXPECT_EQ(describe(x11_composer_press(composer, XKB_KEY_Multi_key)), "composing");
    EXPECT_EQ(describe(x11_composer_press(composer, XKB_KEY_a)), "composing");
    EXPECT_EQ(describe(x11_composer_press(composer, XKB_KEY_a)), "E5 composed");
    x11_composer_free(composer);
    // No table at all.
    EXPECT_EQ(describe(x11_composer_press(nullptr, XKB_KEY_dead_acute)), "27 composed");
    EXPECT_EQ(describe(x11_composer_press(nullptr, XKB_KEY_dead_belowdot)), "-");
    unlink(own_table.c_str());
}

typed_keys typed(std::vector<uint32_t> characters, bool own, bool composed, bool composing = false) {
    typed_keys t;
    for (uint32_t c : characters) t.characters[t.count++] = c;
    t.own = own;
    t.composed = composed;
    t.composing = composing;
    return t;
}

constexpr int32_t unicode(int32_t code_point) { return key::unicode_base + code_point; }

// Keys that no callback reports (dead keys, the Compose key) type through the
// Unicode path; the release gives the press's code negated.
TEST_F(KeyboardTest, TypedKeysReachTheBuffersThroughTheUnicodePath) {
    constexpr int32_t dead = 13, other = 30;
    keyboard_typed_keys(dead, typed({}, false, false, true));  // into a sequence
    keyboard_unreported_key(dead, false, false);
    keyboard_typed_keys(other, typed({0xEA}, false, true));  // ê completed
    keyboard_unreported_key(other, false, false);
    keyboard_typed_keys(other, typed({0xB4, 0x20AC}, true, false));  // ´ broken off, then €
    EXPECT_TRUE(keyheld(unicode(0x20AC)));
    keyboard_unreported_key(other, false, false);
    EXPECT_FALSE(keyheld(unicode(0x20AC)));
    keyboard_typed_keys(other, typed({0xA8}, false, false));  // ¨ broken off by an arrow
    keyboard_typed_keys(other, typed({'x'}, true, false));   // below 128: the library's report stands
    EXPECT_EQ(keyhits(), (std::vector<int32_t>{136, -136, unicode(0xB4), -unicode(0xB4), unicode(0x20AC),
                                               -unicode(0x20AC), unicode(0xA8), -unicode(0xA8)}));
    EXPECT_EQ(bios_entries(), (std::vector<std::pair<int, int>>{{136, 0}}));
}

// A held key repeats as presses without releases. A dead key held alternates between
// starting a sequence and completing it (^ ^ gives ^), and a repeat may type another
// character (Shift pressed meanwhile): whatever the last press did, the one release
// lets up every code the key went down as.
TEST_F(KeyboardTest, AHeldKeyComesUpWhateverItsRepeatsTyped) {
    constexpr int32_t dead = 13, letter = 40;
    keyboard_typed_keys(dead, typed({}, false, false, true));
    keyboard_typed_keys(dead, typed({'^'}, false, true));
    keyboard_typed_keys(dead, typed({}, false, false, true));
    keyboard_typed_keys(dead, typed({'^'}, false, true));
    keyboard_typed_keys(dead, typed({}, false, false, true));
    EXPECT_TRUE(keyheld('^'));
    keyboard_unreported_key(dead, false, false);
    EXPECT_FALSE(keyheld('^'));
    EXPECT_EQ(keyhits(), (std::vector<int32_t>{'^', '^', -'^'}));

    keyboard_typed_keys(letter, typed({0xE4}, true, false));  // ä
    keyboard_typed_keys(letter, typed({0xC4}, true, false));  // Ä: Shift went down meanwhile
    keyboard_typed_keys(letter, typed({0xE4}, true, false));
    keyboard_unreported_key(letter, false, false);
    EXPECT_FALSE(keyheld(132));
    EXPECT_FALSE(keyheld(142));
    EXPECT_EQ(keyhits(), (std::vector<int32_t>{132, 142, 132, -132, -142}));
    // The release came: a later release of the key (from a focus change) has nothing left.
    keyboard_unreported_key(letter, false, false);
    EXPECT_TRUE(keyhits().empty());
}

}  // namespace
