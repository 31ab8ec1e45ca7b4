// Typing in the window on the keyboard layouts most of the world uses: each row sets
// the X layout of the test's own server, presses keys with xdotool by keysym name and
// checks what INKEY$ and _KEYHIT receive; dead keys and the Compose key compose, and
// characters outside code page 437 reach _KEYHIT alone. Without a window manager and
// under openbox, with a locale and without any.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "support/child.h"
#include "support/scenario.h"
#include "support/x11_probe.h"

extern char** environ;

namespace {

constexpr int32_t unicode(int32_t code_point) { return 0x40000000 + code_point; }

struct layout_row {
    const char* layout;  // setxkbmap's layout; "+compose" adds the Compose key on right Alt
    std::vector<std::string> keys;
    std::vector<std::string> inkey;  // INKEY$ codes, "0,n" for CHR$(0) + CHR$(n)
    std::vector<int32_t> hits;       // _KEYHIT codes, modifier keys left out
};

const layout_row us_rows[] = {
    {"us", {"a", "shift+a", "ctrl+c", "alt+a", "Return", "Escape", "BackSpace", "Tab", "Left", "F1", "KP_Add"},
     {"97", "65", "3", "0,30", "13", "27", "8", "9", "0,75", "0,59", "43"},
     {97, -97, 65, -65, 99, -99, 97, -97, 13, -13, 27, -27, 8, -8, 9, -9, 0x4B00, -0x4B00, 0x3B00, -0x3B00, 43,
      -43}},
};

const layout_row table[] = {
    {"de", {"adiaeresis", "odiaeresis", "udiaeresis", "ssharp", "shift+adiaeresis", "section", "degree"},
     {"132", "148", "129", "225", "142", "21", "248"},
     {132, -132, 148, -148, 129, -129, 225, -225, 142, -142, 21, -21, 248, -248}},
    // AltGr (level 3): symbols, never Alt combinations.
    {"de",
     {"ISO_Level3_Shift+q", "ISO_Level3_Shift+ssharp", "ISO_Level3_Shift+7", "ISO_Level3_Shift+less",
      "ISO_Level3_Shift+plus", "ISO_Level3_Shift+e"},
     {"64", "92", "123", "124", "126"},
     {64, -64, 92, -92, 123, -123, 124, -124, 126, -126, unicode(0x20AC), -unicode(0x20AC)}},
    // A dead key and a key that does not compose with it give both: what the dead key
    // gives with space, then the key.
    {"de",
     {"dead_circumflex", "e", "dead_acute", "a", "dead_grave", "e", "dead_circumflex", "space", "dead_acute", "x"},
     {"136", "160", "138", "94", "39", "120"},
     {136, -136, 160, -160, 138, -138, 94, -94, 39, -39, 120, -120}},
    {"de", {"dead_acute", "space", "dead_acute", "q", "dead_circumflex", "Left"}, {"39", "39", "113", "94", "0,75"},
     {39, -39, 39, -39, 113, -113, 94, -94, 0x4B00, -0x4B00}},
    {"de", {"Caps_Lock", "adiaeresis", "a", "Caps_Lock", "adiaeresis"}, {"142", "65", "132"},
     {142, -142, 65, -65, 132, -132}},
    {"de", {"ctrl+a", "alt+a", "ctrl+z", "alt+adiaeresis"}, {"1", "0,30", "26", "132"},
     {97, -97, 97, -97, 122, -122, 132, -132}},
    {"fr", {"eacute", "egrave", "ccedilla", "agrave", "ugrave", "ctrl+a", "alt+q"},
     {"130", "138", "135", "133", "151", "1", "0,16"},
     {130, -130, 138, -138, 135, -135, 133, -133, 151, -151, 97, -97, 113, -113}},
    {"fr", {"dead_circumflex", "e", "dead_diaeresis", "u", "dead_circumflex", "space"}, {"136", "129", "94"},
     {136, -136, 129, -129, 94, -94}},
    {"es", {"ntilde", "Ntilde", "exclamdown", "masculine", "ordfeminine"}, {"164", "165", "173", "167", "166"},
     {164, -164, 165, -165, 173, -173, 167, -167, 166, -166}},
    {"es", {"dead_acute", "a", "dead_diaeresis", "u", "dead_acute", "x"}, {"160", "129", "39", "120"},
     {160, -160, 129, -129, 39, -39, 120, -120}},
    {"gr", {"Greek_alpha", "Greek_beta", "Greek_pi", "Greek_SIGMA", "Greek_sigma", "Greek_OMEGA", "dead_acute",
            "Greek_alpha"},
     {"224", "227", "228", "229", "234"},
     {224, -224, unicode(0x3B2), -unicode(0x3B2), 227, -227, 228, -228, 229, -229, 234, -234, unicode(0x3AC),
      -unicode(0x3AC)}},
    {"ru", {"Cyrillic_a", "Cyrillic_ya", "Cyrillic_YA"}, {},
     {unicode(0x430), -unicode(0x430), unicode(0x44F), -unicode(0x44F), unicode(0x42F), -unicode(0x42F)}},
    {"us+compose", {"Multi_key", "quotedbl", "a", "Multi_key", "e", "equal", "Multi_key", "o", "c"}, {"132"},
     {132, -132, unicode(0x20AC), -unicode(0x20AC), unicode(0xA9), -unicode(0xA9)}},
    // Back on the US layout everything is as it was.
    us_rows[0],
};

// The rows a program started without a locale (or with LANG=C) gets: composing works
// the same through the UTF-8 compose table.
const layout_row no_locale_table[] = {
    {"de", {"adiaeresis", "dead_circumflex", "e", "dead_acute", "x"}, {"132", "136", "39", "120"},
     {132, -132, 136, -136, 39, -39, 120, -120}},
    {"us+compose", {"Multi_key", "quotedbl", "a"}, {"132"}, {132, -132}},
};

// F12 closes each row: its _KEYHIT codes and INKEY$ entry split the program's lines.
const std::string row_end_hit = std::to_string(0x8600), row_end_inkey = "0,134";

// Sets the layout of the test's own X server (never any other display).
void set_layout(const std::string& layout) {
    const char* display = getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    std::string name = layout, option = "";
    if (size_t plus = layout.find('+'); plus != std::string::npos) {
        name = layout.substr(0, plus);
        option = " -option compose:ralt";
    }
    std::string command =
        "setxkbmap -display '" + std::string(display) + "' -option ''" + option + " '" + name + "'";
    ASSERT_EQ(system(command.c_str()), 0) << command;
}

class KeyboardLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        // The layout is the X server's: only the test's own server started by
        // xvfb-run (its authority file lives in xvfb-run's folder) may be changed.
        const char* authority = getenv("XAUTHORITY");
        if (!authority || !strstr(authority, "/xvfb-run.")) GTEST_SKIP() << "not on a server of xvfb-run";
    }
    void TearDown() override {
        if (program.pid > 0) {
            x11_send_close(window.id);
            child_wait(program, 5000);
        }
        if (openbox.pid > 0) {
            kill(openbox.pid, SIGTERM);
            child_wait(openbox, 5000);
        }
        if (!openbox_folder.empty()) {
            std::string command = "rm -rf '" + openbox_folder + "'";
            EXPECT_EQ(system(command.c_str()), 0);
        }
        unsetenv("ZV_KEYS_INPUT");
        unlink(out.c_str());
    }

    void start_openbox() {
        // Its log and settings go to a folder of its own, not to the user's.
        char name[] = "/tmp/zv_openbox_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        openbox_folder = name;
        openbox = child_start({"env", "XDG_CACHE_HOME=" + openbox_folder, "XDG_CONFIG_HOME=" + openbox_folder,
                               "openbox", "--sm-disable"});
        ASSERT_GT(openbox.pid, 0);
        int64_t deadline = monotonic_ms() + 10000;
        while (!x11_window_manager_running() && monotonic_ms() < deadline) usleep(20000);
        ASSERT_TRUE(x11_window_manager_running()) << "openbox did not start";
    }

    // The key_events program without the variables named, with LANG set when given and
    // the variables assigned ("NAME=value").
    void start(const std::vector<std::string>& env_unset, const char* lang = nullptr,
               const std::vector<std::string>& env_set = {}) {
        out = ::testing::TempDir() + "layouts_" + std::to_string(getpid()) + ".txt";
        unlink(out.c_str());
        setenv("ZV_KEYS_OUT", out.c_str(), 1);
        std::vector<std::string> argv{"env"};
        if (lang) argv.push_back(std::string("LANG=") + lang);
        argv.insert(argv.end(), env_set.begin(), env_set.end());
        argv.push_back(ZV_E2E_KEY_EVENTS);
        program = child_start(argv, env_unset);
        window.id = x11_wait_for_framed_window("keyevents", 10000);
        ASSERT_NE(window.id, 0u) << "no window titled keyevents";
        ASSERT_EQ(wait_for_line(out, "ready").size(), 1u);
        xdotool({"windowfocus", "--sync", std::to_string(window.id)});
    }

    // Types each row on its layout and checks what the buffers received.
    void type_rows(const layout_row* rows, size_t count) {
        std::string layout;
        for (size_t i = 0; i < count; i++) {
            const layout_row& row = rows[i];
            if (row.layout != layout) {
                layout = row.layout;
                set_layout(layout);
            }
            std::vector<std::string> args{"key", "--delay", "20"};
            args.insert(args.end(), row.keys.begin(), row.keys.end());
            args.push_back("F12");
            xdotool(args);
            wait_for_row_end(ends_seen + 1);
            ++ends_seen;
            std::vector<std::string> inkey;
            std::vector<int32_t> hits;
            row_entries(i + rows_before, &inkey, &hits);
            std::string keys;
            for (const std::string& k : row.keys) keys += k + " ";
            EXPECT_EQ(inkey, row.inkey) << row.layout << ": " << keys;
            EXPECT_EQ(hits, row.hits) << row.layout << ": " << keys;
        }
        rows_before += count;
    }

    // Closes a row whose keys are not checked.
    void skip_row() {
        xdotool({"key", "F12"});
        wait_for_row_end(++ends_seen);
        ++rows_before;
    }

    // Waits until the n-th F12 has been released and the pass that read it is written.
    void wait_for_row_end(size_t n, int timeout_ms = 8000) {
        int64_t deadline = monotonic_ms() + timeout_ms;
        while (monotonic_ms() < deadline) {
            size_t ends = 0;
            bool held_after = false;
            for (const std::string& line : lines_of(out)) {
                if (line == "hit -" + row_end_hit) {
                    ++ends;
                    held_after = false;
                } else if (line.rfind("held", 0) == 0) {
                    held_after = true;
                }
            }
            if (ends >= n && held_after) return;
            usleep(20000);
        }
        ADD_FAILURE() << "row " << n << " did not end";
    }

    // The INKEY$ codes and _KEYHIT codes of row i (rows end at F12), the Shift, Ctrl,
    // Alt and lock keys left out of _KEYHIT.
    void row_entries(size_t row, std::vector<std::string>* inkey, std::vector<int32_t>* hits) {
        size_t inkey_row = 0, hit_row = 0;
        for (const std::string& line : lines_of(out)) {
            if (line.rfind("inkey ", 0) == 0) {
                std::string code = line.substr(6);
                if (code == row_end_inkey)
                    ++inkey_row;
                else if (inkey_row == row)
                    inkey->push_back(code);
            } else if (line.rfind("hit ", 0) == 0) {
                int32_t code = std::stoi(line.substr(4));
                if (code == 0x8600)
                    ++hit_row;
                else if (code != -0x8600 && std::abs(code) / 100 != 1003 && hit_row == row)
                    hits->push_back(code);
            }
        }
    }

    // Every variable that names a locale, for a program started without any.
    static std::vector<std::string> locale_variables() {
        std::vector<std::string> names{"LANG", "LANGUAGE", "LC_ALL"};
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.rfind("LC_", 0) == 0) names.push_back(entry.substr(0, entry.find('=')));
        }
        return names;
    }

    std::string out;
    child_process program, openbox;
    std::string openbox_folder;
    x11_window_info window{};
    size_t ends_seen = 0, rows_before = 0;
};

enum class manager { none, openbox };
void PrintTo(manager m, std::ostream* out) { *out << (m == manager::none ? "none" : "openbox"); }

class KeyboardLayoutTable : public KeyboardLayouts, public ::testing::WithParamInterface<manager> {};

TEST_P(KeyboardLayoutTable, KeysTypeTheLayoutsCharactersComposedIntoInkeyAndKeyhit) {
    if (GetParam() == manager::openbox) start_openbox();
    ASSERT_FALSE(HasFatalFailure());
    start(locale_variables(), "C.UTF-8");
    ASSERT_FALSE(HasFatalFailure());
    type_rows(us_rows, 1);
    type_rows(table, sizeof table / sizeof table[0]);

    // Fast typing: 200 accented keys 5 ms apart reach INKEY$ complete, in order, none
    // doubled, and _KEYHIT gets every press and release.
    set_layout("de");
    std::vector<std::string> args{"key", "--delay", "5"};
    for (int i = 0; i < 200; i++) args.push_back(i % 2 ? "odiaeresis" : "adiaeresis");
    args.push_back("F12");
    xdotool(args);
    wait_for_row_end(++ends_seen, 20000);
    std::vector<std::string> inkey, expected_inkey;
    std::vector<int32_t> hits, expected_hits;
    row_entries(rows_before, &inkey, &hits);
    for (int i = 0; i < 200; i++) {
        int32_t code = i % 2 ? 148 : 132;
        expected_inkey.push_back(std::to_string(code));
        expected_hits.insert(expected_hits.end(), {code, -code});
    }
    EXPECT_EQ(inkey, expected_inkey);
    EXPECT_EQ(hits, expected_hits);

    // At full speed _KEYHIT still gets every one (the BIOS buffer may drop keys).
    args[2] = "0";
    xdotool(args);
    wait_for_row_end(++ends_seen, 20000);
    hits.clear();
    inkey.clear();
    row_entries(rows_before + 1, &inkey, &hits);
    EXPECT_EQ(hits, expected_hits);
    EXPECT_LE(inkey.size(), 200u);

    // _KEYDOWN sees the character while its key is held.
    size_t before = lines_of(out).size();
    auto appears = [&](const std::string& line) {
        int64_t deadline = monotonic_ms() + 5000;
        for (;;) {
            std::vector<std::string> lines = lines_of(out);
            if (lines.size() > before && std::find(lines.begin() + long(before), lines.end(), line) != lines.end())
                return true;
            if (monotonic_ms() > deadline) return false;
            usleep(20000);
        }
    };
    xdotool({"keydown", "adiaeresis"});
    EXPECT_TRUE(appears("held 132"));
    xdotool({"keyup", "adiaeresis"});
    EXPECT_TRUE(appears("held"));
}

INSTANTIATE_TEST_SUITE_P(WindowManager, KeyboardLayoutTable, ::testing::Values(manager::none, manager::openbox),
                         [](const auto& info) { return info.param == manager::none ? "none" : "openbox"; });

// Started with no locale variable set, or with LANG=C: LINE INPUT on the German layout
// takes "Müller café" (é typed as ´ then e) as code page 437 text, and keys compose.
class KeyboardWithoutLocale : public KeyboardLayouts, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyboardWithoutLocale, LineInputAndComposingWork) {
    set_layout("de");
    setenv("ZV_KEYS_INPUT", "1", 1);
    start(locale_variables(), GetParam()[0] ? GetParam() : nullptr);
    ASSERT_FALSE(HasFatalFailure());
    xdotool({"key", "--delay", "20", "M", "udiaeresis", "l", "l", "e", "r", "space", "c", "a", "f", "dead_acute",
             "e", "Return"});
    std::vector<std::string> lines = wait_for_line(out, "line M\x81ller caf\x82");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "line M\x81ller caf\x82"), lines.end());
    skip_row();  // the release of Return may come after the line
    type_rows(no_locale_table, sizeof no_locale_table / sizeof no_locale_table[0]);
}

INSTANTIATE_TEST_SUITE_P(Locale, KeyboardWithoutLocale, ::testing::Values("", "C"),
                         [](const auto& info) { return info.param[0] ? "LANG_C" : "unset"; });

// A compose table without the locale's sequences (here an empty one): keys type their
// own characters and a dead key its spacing character at once, never a lone byte of
// its character's UTF-8.
const layout_row empty_table_rows[] = {
    {"de",
     {"dead_acute", "e", "dead_circumflex", "a", "dead_grave", "adiaeresis"},
     {"39", "101", "94", "97", "96", "132"},
     {39, -39, 101, -101, 94, -94, 97, -97, 96, -96, 132, -132}},
};

TEST_F(KeyboardLayouts, WithoutTheLocalesComposeSequencesDeadKeysTypeTheirSpacingCharacters) {
    set_layout("de");
    start(locale_variables(), "C.UTF-8", {"XCOMPOSEFILE=/dev/null"});
    ASSERT_FALSE(HasFatalFailure());
    type_rows(empty_table_rows, sizeof empty_table_rows / sizeof empty_table_rows[0]);
}

// A dead key held until it repeats arrives as presses without releases (detectable
// auto-repeat), alternately starting a sequence and completing it (^ ^ gives ^): its
// one release lets it up, whatever the last repeat did. The server repeats a held key
// after 100 ms and then every 800 ms, so a hold of 1.3 s gives three presses (at 0,
// 100 and 900 ms): into a sequence, ^, into a sequence again; F12 then breaks that
// one off (another ^).
TEST_F(KeyboardLayouts, AHeldDeadKeyComesUpAtItsRelease) {
    set_layout("de");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 100, 800));
    XCloseDisplay(display);
    start(locale_variables(), "C.UTF-8");
    ASSERT_FALSE(HasFatalFailure());
    xdotool({"keydown", "dead_circumflex"});
    usleep(1300000);
    xdotool({"keyup", "dead_circumflex"});
    xdotool({"key", "F12"});
    wait_for_row_end(++ends_seen);
    std::vector<std::string> inkey;
    std::vector<int32_t> hits;
    row_entries(0, &inkey, &hits);
    EXPECT_EQ(inkey, (std::vector<std::string>{"94", "94"}));
    EXPECT_EQ(hits, (std::vector<int32_t>{94, -94, 94, -94}));
    // Nothing stays held after the row.
    std::vector<std::string> lines = lines_of(out);
    auto last_held =
        std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) { return l.rfind("held", 0) == 0; });
    ASSERT_NE(last_held, lines.rend());
    EXPECT_EQ(*last_held, "held");
}

}  // namespace
