// The window and the dialogs under window managers (none, openbox, metacity, kwin):
// the window's mode and place through full screen, hiding, showing, iconifying and
// restoring; its title as window managers read it, however long; the dialogs' frames
// centred on their owner's frame or on the desktop; a window manager that destroys
// frames under the window and one that declares absurd frame extents. Every place is
// the X server's.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/dialog_font.h"
#include "support/scenario.h"
#include "support/window_manager.h"
#include "support/x11_capture.h"
#include "support/x11_probe.h"

namespace {

std::string hex_of(const std::string& bytes) {
    std::string hex;
    char digits[3];
    for (unsigned char c : bytes) {
        snprintf(digits, sizeof digits, "%02X", unsigned(c));
        hex += digits;
    }
    return hex;
}

// A text property's bytes in hex, read back with xprop as 8-bit numbers (whatever the
// locale); "none" when the window has no such property.
std::string property_hex(unsigned long window, const char* property) {
    std::string line =
        output_of({"xprop", "-id", std::to_string(window), "-f", property, "8x", property});
    if (line.find("0x") == std::string::npos) return "none";
    std::string bytes;
    for (size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2))
        bytes += char(std::stoi(line.substr(at + 2, 2), nullptr, 16));
    return hex_of(bytes);
}

// A window program of the steps scenario (programs/window_controls.cpp) on the test's
// X server, under the window manager of the test's parameter.
class WindowUnderManager : public ::testing::TestWithParam<window_manager> {
protected:
    void SetUp() override {
        char name[] = "/tmp/zv_modes_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        if (std::string missing = window_manager_missing(GetParam()); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(window_manager_start(GetParam(), &manager)) << window_manager_name(GetParam()) << " did not start";
    }
    void TearDown() override {
        if (window) x11_send_close(window);
        if (program.pid > 0) child_wait(program, 5000);
        window_manager_stop(&manager);
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    unsigned long start(const std::string& title) {
        this->title = title;
        program = child_start({ZV_E2E_WINDOW_CONTROLS, "steps", folder, title});
        window = x11_wait_for_framed_window(title, 10000);
        return window;
    }
    // The program's next command, written whole.
    void command(const std::string& text) {
        ASSERT_TRUE(send_step(folder, ++commands, text));
    }
    // "<commands run> _SCREENX _SCREENY _SCREENHIDE _FULLSCREEN".
    std::string answer() {
        auto lines = lines_of(folder + "/" + title);
        return lines.empty() ? "" : lines.back();
    }
    // Waits until the program has run every command so far; its answer after them.
    std::string settled() {
        std::string prefix = std::to_string(commands) + " ";
        eventually([&] { return answer().rfind(prefix, 0) == 0; });
        return answer();
    }
    bool managed() const { return GetParam() != window_manager::none; }

    std::string folder, title;
    running_window_manager manager;
    child_process program;
    unsigned long window = 0;
    int commands = 0;
};

// What a row expects: whether the window shows, its client window's size and place
// (x -1: the place is not checked, only the size), its frame's corner, and the
// program's _SCREENX, _SCREENY, _SCREENHIDE and _FULLSCREEN ("" for _SCREENX and
// _SCREENY: not asked while the window does not show).
struct mode_row {
    const char* what;
    std::function<void()> act;
    bool viewable;
    screen_rect client;
    int frame_x, frame_y;
    const char* answer;
};

using WindowModes = WindowUnderManager;

// 640 x 400 windowed (SCREEN 0), 1024 x 768 in full screen.
TEST_P(WindowModes, FullScreenHideShowIconifyAndRestoreKeepTheModeAndThePlace) {
    ASSERT_NE(start("modes"), 0u);
    auto says = [this](const char* text) { return [this, text] { command(text); }; };
    auto restore = [this] {
        // A window manager restores an iconified window that is activated.
        if (managed())
            xdotool({"windowactivate", std::to_string(window)});
        else
            xdotool({"windowmap", std::to_string(window)});
    };
    const screen_rect full{0, 0, 1024, 768}, windowed{-1, 0, 640, 400};
    const bool iconic_hides = managed();
    const mode_row rows[] = {
        {"_SCREENMOVE 220, 160", says("move 220 160"), true, windowed, 220, 160, "220 160 0 0"},
        // full screen, hide, show, _OFF
        {"_FULLSCREEN", says("full"), true, full, 0, 0, "0 0 0 1"},
        {"_SCREENHIDE in full screen", says("hide"), false, {}, 0, 0, "-1 1"},
        {"_SCREENSHOW: full screen again", says("show"), true, full, 0, 0, "0 0 0 1"},
        {"_FULLSCREEN _OFF after hide and show", says("windowed"), true, windowed, 220, 160, "220 160 0 0"},
        // full screen, iconify, restore
        {"_FULLSCREEN again", says("full"), true, full, 0, 0, "0 0 0 1"},
        {"_SCREENICON in full screen", says("icon"), !iconic_hides, full, 0, 0, iconic_hides ? "0 1" : "0 0 0 1"},
        {"restored: full screen", restore, true, full, 0, 0, "0 0 0 1"},
        {"_FULLSCREEN _OFF after the restore", says("windowed"), true, windowed, 220, 160, "220 160 0 0"},
        // hide, _SCREENMOVE while hidden, show
        {"_SCREENHIDE", says("hide"), false, {}, 0, 0, "-1 0"},
        {"_SCREENMOVE 140, 120 while hidden", says("move 140 120"), false, {}, 0, 0, "-1 0"},
        {"_SCREENSHOW at the place asked for", says("show"), true, windowed, 140, 120, "140 120 0 0"},
        {"_SCREENHIDE and _SCREENSHOW", [&] { command("hide"); command("show"); }, true, windowed, 140, 120,
         "140 120 0 0"},
        {"_FULLSCREEN _OFF while windowed changes nothing", says("windowed"), true, windowed, 140, 120,
         "140 120 0 0"},
        // a new SCREEN in full screen: _OFF gives back its windowed size
        {"_FULLSCREEN once more", says("full"), true, full, 0, 0, "0 0 0 1"},
        {"SCREEN 12 in full screen", says("screen 12"), true, full, 0, 0, "0 0 0 1"},
        {"_FULLSCREEN _OFF: SCREEN 12's size", says("windowed"), true, {-1, 0, 640, 480}, 140, 120, "140 120 0 0"},
    };
    for (const mode_row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        std::string expected = std::string(r.answer);
        auto ends_with = [](const std::string& s, const std::string& tail) {
            return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
        };
        EXPECT_TRUE(eventually([&] { return ends_with(settled(), " " + expected); }))
            << "commands run, _SCREENX, _SCREENY, _SCREENHIDE, _FULLSCREEN: " << answer();
        if (!r.viewable) {
            EXPECT_TRUE(eventually([&] { return !x11_window_viewable(window); })) << "the window shows";
            continue;
        }
        auto placed = [&] {
            screen_rect c = x11_client_rect(window), f = x11_frame_rect(window);
            bool client_ok = c.width == r.client.width && c.height == r.client.height &&
                             (r.client.x < 0 || (c.x == r.client.x && c.y == r.client.y));
            bool frame_holds = f.x <= c.x && f.y <= c.y && f.x + f.width >= c.x + c.width &&
                               f.y + f.height >= c.y + c.height;
            return x11_window_viewable(window) && client_ok && frame_holds && f.x == r.frame_x && f.y == r.frame_y;
        };
        EXPECT_TRUE(eventually(placed)) << "client " << x11_client_rect(window) << ", frame " << x11_frame_rect(window)
                                        << (x11_window_viewable(window) ? "" : ", not shown");
        // Nothing moves it afterwards (a window manager done late, a correction too many).
        usleep(150000);
        EXPECT_TRUE(placed()) << "client " << x11_client_rect(window) << ", frame " << x11_frame_rect(window);
    }
}

// Dialogs: the frame of a message box or an input box with an owner is centred on the
// owner's frame, that of one without (the program's window hidden) on the desktop,
// whatever the frame's extents.
using DialogPlace = WindowUnderManager;

TEST_P(DialogPlace, TheBoxFrameIsCentredOnItsOwnersFrameOrOnTheDesktop) {
    ASSERT_NE(start("boxes"), 0u);
    const struct {
        const char* what;
        const char* before;
        const char* ask;  // the box's command, its title after the first space
        int owner_x, owner_y;  // the owner's frame; -1: no owner (its window hidden)
    } rows[] = {
        {"owned, the owner at (100, 80)", "move 100 80", "message Owned 3", 100, 80},
        {"owned, the owner at (300, 250)", "move 300 250", "message Owned2 3", 300, 250},
        {"an input box, the owner at (120, 90)", "move 120 90", "input Asked", 120, 90},
        {"without an owner: the desktop's centre", "hide", "message Ownerless 3", -1, -1},
        {"an input box without an owner", "hide", "input Unowned", -1, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        command(r.before);
        settled();
        screen_rect owner;
        if (r.owner_x >= 0) {
            ASSERT_TRUE(eventually([&] {
                owner = x11_frame_rect(window);
                return x11_window_viewable(window) && owner.x == r.owner_x && owner.y == r.owner_y;
            })) << "owner " << owner;
        } else {
            ASSERT_TRUE(eventually([&] { return !x11_window_viewable(window); }));
        }
        command(r.ask);
        std::string title = std::string(r.ask).substr(std::string(r.ask).find(' ') + 1);
        title = title.substr(0, title.find(' '));
        std::string found = output_of(
            {"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
        unsigned long box = found.empty() ? 0 : std::stoul(found);
        ASSERT_NE(box, 0u) << "no box";
        int cx = r.owner_x >= 0 ? owner.x + owner.width / 2 : 512;
        int cy = r.owner_x >= 0 ? owner.y + owner.height / 2 : 384;
        auto centred = [&] {
            screen_rect f = x11_frame_rect(box);
            return std::abs(f.x + f.width / 2 - cx) <= 1 && std::abs(f.y + f.height / 2 - cy) <= 1;
        };
        EXPECT_TRUE(eventually(centred, 3000)) << title << "'s frame " << x11_frame_rect(box) << ", client " << x11_client_rect(box)
                                               << "; centre wanted (" << cx << ", " << cy << "), owner " << owner;
        // And it stays there (no correction walks it away).
        usleep(300000);
        EXPECT_TRUE(centred()) << title << "'s frame later " << x11_frame_rect(box);
        ASSERT_TRUE(x11_send_close(box));
        ASSERT_TRUE(eventually([&] {
            return output_of({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).empty();
        }));
    }
}

// The title as window managers read it: _NET_WM_NAME and _NET_WM_ICON_NAME in UTF-8 by
// the console's rule, WM_NAME the program's bytes, _TITLE$ the bytes unchanged.
using WindowTitle = WindowUnderManager;

TEST_P(WindowTitle, TitleIsPostedInUtf8AndGivenBackUnchanged) {
    ASSERT_NE(start("titles"), 0u);
    const struct {
        const char* what;
        std::vector<std::string> before;  // commands first
        std::string bytes;
        std::string shown;  // _NET_WM_NAME and _NET_WM_ICON_NAME, UTF-8
    } rows[] = {
        {"ASCII", {}, "Plain title 1", "Plain title 1"},
        {"UTF-8 passes", {}, "Gr\xC3\xBC\xC3\x9F" "e \xC3\x84\xC3\x96", "Gr\xC3\xBC\xC3\x9F" "e \xC3\x84\xC3\x96"},
        {"code page 437 shows its characters", {}, "Gr\x81\xE1" "e \x8E\x99 \xB0\xDB",
         "Gr\xC3\xBC\xC3\x9F" "e \xC3\x84\xC3\x96 \xE2\x96\x91\xE2\x96\x88"},
        {"through the table _MAPUNICODE made", {"map 9786 129"}, "A\x81" "B", "A\xE2\x98\xBA" "B"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        for (const std::string& c : r.before) command(c);
        command("title " + hex_of(r.bytes));
        settled();
        EXPECT_TRUE(eventually([&] { return property_hex(window, "_NET_WM_NAME") == hex_of(r.shown); }))
            << "_NET_WM_NAME " << property_hex(window, "_NET_WM_NAME");
        EXPECT_EQ(property_hex(window, "_NET_WM_ICON_NAME"), hex_of(r.shown));
        EXPECT_EQ(property_hex(window, "WM_NAME"), hex_of(r.bytes)) << "WM_NAME keeps the program's bytes";
        auto given_back = lines_of(folder + "/title");
        ASSERT_FALSE(given_back.empty());
        EXPECT_EQ(given_back.back(), hex_of(r.bytes)) << "_TITLE$";
    }
}

// A frame that another client puts around the window, as a window manager without
// _NET_FRAME_EXTENTS (twm) does: the frame's corner is that of the frame window, its X
// border included, and a move of the frame alone, which sends the window itself no
// ConfigureNotify, reaches _SCREENX and _SCREENY.
using ForeignFrame = WindowUnderManager;

TEST_P(ForeignFrame, TheFrameWindowsCornerWithItsBorderFollowsItsMoves) {
    ASSERT_NE(start("framed"), 0u);
    command("move 100 80");
    EXPECT_TRUE(eventually([&] { return settled() == "1 100 80 0 0"; })) << answer();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window root = DefaultRootWindow(d);
    Window frame = XCreateSimpleWindow(d, root, 300, 200, 660, 440, 2, 0, 0);
    XMapWindow(d, frame);
    XReparentWindow(d, Window(window), frame, 10, 30);
    XSync(d, False);
    const struct {
        const char* what;
        int x, y;  // the frame window's outer corner
    } rows[] = {{"framed", 300, 200}, {"the frame moved", 420, 260}, {"the frame moved again", 40, 20}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        XMoveWindow(d, frame, r.x, r.y);
        XSync(d, False);
        std::string expected = "1 " + std::to_string(r.x) + " " + std::to_string(r.y) + " 0 0";
        EXPECT_TRUE(eventually([&] { return answer() == expected; })) << "commands run, _SCREENX, _SCREENY, ...: "
                                                                      << answer();
    }
    XReparentWindow(d, Window(window), root, 0, 0);
    XDestroyWindow(d, frame);
    XCloseDisplay(d);
}

// A title given before the window exists goes up with the window, in UTF-8 too.
TEST_P(WindowTitle, TitleBeforeTheWindowIsPostedInUtf8WhenItIsCreated) {
    const std::string bytes = "Gr\x81\xE1" "e", shown = "Gr\xC3\xBC\xC3\x9F" "e";
    program = child_start({ZV_E2E_TITLE_HIDDEN, "hex:" + hex_of(bytes)});
    window = x11_wait_for_any_window(10000);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(eventually([&] { return property_hex(window, "_NET_WM_NAME") == hex_of(shown); }))
        << "_NET_WM_NAME " << property_hex(window, "_NET_WM_NAME");
    EXPECT_EQ(property_hex(window, "_NET_WM_ICON_NAME"), hex_of(shown));
    EXPECT_EQ(property_hex(window, "WM_NAME"), hex_of(bytes));
}

// A property's bytes as the server holds them, whatever their length; false when the
// window has no such property.
bool property_bytes(unsigned long window, const char* name, std::string* bytes) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 0x7FFFFFFF / 4, False,
                                    AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                 type != None && format == 8;
    if (found) bytes->assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    XCloseDisplay(d);
    return found;
}

// The most bytes of 8-bit property data one request to the server carries.
size_t server_text_room() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    long units = XExtendedMaxRequestSize(d);
    size_t room = units > 0 ? size_t(units - 7) * 4 : size_t(XMaxRequestSize(d) - 6) * 4;
    XCloseDisplay(d);
    return room;
}

// The titles of a window whose title was COUNT bytes CODE: WM_NAME (and, where
// given, WM_ICON_NAME) that many bytes, _NET_WM_NAME and _NET_WM_ICON_NAME its UTF-8,
// each cut to what one request carries, UTF-8 before a character.
void expect_titles_cut(unsigned long window, unsigned char code, size_t count, bool icon_name) {
    const size_t room = server_text_room();
    ASSERT_GT(room, 0u);
    const std::string utf8_char = code < 0x80 ? std::string(1, char(code)) : "\xE2\x96\x88";  // CHR$(219): U+2588
    ASSERT_TRUE(code < 0x80 || code == 219);
    std::vector<const char*> byte_names{"WM_NAME"};
    if (icon_name) byte_names.push_back("WM_ICON_NAME");
    for (const char* name : byte_names) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(property_bytes(window, name, &bytes));
        EXPECT_EQ(bytes.size(), std::min(count, room));
        EXPECT_EQ(bytes.find_first_not_of(char(code)), std::string::npos);
    }
    const size_t characters = std::min(count, room / utf8_char.size());
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(property_bytes(window, name, &bytes));
        ASSERT_EQ(bytes.size(), characters * utf8_char.size());
        bool whole = true;
        for (size_t at = 0; at < bytes.size() && whole; at += utf8_char.size())
            whole = bytes.compare(at, utf8_char.size(), utf8_char) == 0;
        EXPECT_TRUE(whole) << "not whole characters";
    }
}

// A title longer than one request to the server carries (in UTF-8 or in bytes) is
// cut to what it takes; _TITLE$ keeps it whole.
TEST_P(WindowTitle, ATitleTooLongForTheServerIsCutToWhatItTakes) {
    ASSERT_NE(start("titles"), 0u);
    const struct {
        const char* what;
        unsigned char code;
        size_t count;
    } rows[] = {
        {"6,000,000 CHR$(219): three bytes each in UTF-8", 219, 6000000},
        {"17,000,000 \"A\": past the room in bytes too", 'A', 17000000},
        {"short again", 'B', 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        command("longtitle " + std::to_string(r.code) + " " + std::to_string(r.count));
        EXPECT_TRUE(eventually([&] {
            auto given_back = lines_of(folder + "/title");
            return settled().rfind(std::to_string(commands) + " ", 0) == 0 && !given_back.empty() &&
                   given_back.back() == std::to_string(r.count);
        }, 20000)) << "_TITLE$'s length: the program did not answer";
        ASSERT_TRUE(child_running(program)) << "the program ended";
        EXPECT_TRUE(eventually([&] {
            std::string bytes;
            return property_bytes(window, "_NET_WM_ICON_NAME", &bytes) && !bytes.empty() &&
                   uint8_t(bytes[0]) == (r.code < 0x80 ? r.code : 0xE2);
        }, 20000));
        expect_titles_cut(window, r.code, r.count, false);
    }
}

// Given before the window exists, it goes up with the window cut the same way, its
// icon name too.
TEST_P(WindowTitle, ATitleTooLongForTheServerBeforeTheWindowIsCutWhenItIsCreated) {
    program = child_start({ZV_E2E_TITLE_HIDDEN, "repeat:65:17000000"});
    window = x11_wait_for_any_window(20000);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(eventually([&] {
        std::string bytes;
        return property_bytes(window, "_NET_WM_NAME", &bytes) && bytes.size() > 1;
    }, 20000));
    ASSERT_TRUE(child_running(program)) << "the program ended";
    expect_titles_cut(window, 'A', 17000000, true);
}

unsigned long wait_for_box(const std::string& title) {
    unsigned long box = 0;
    eventually([&] {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return false;
        box = x11_find_titled(d, DefaultRootWindow(d), title, true);
        XCloseDisplay(d);
        return box != 0;
    }, 10000);
    return box;
}

// A window manager may put a window into a new frame and destroy the old one at any
// moment (one that is being replaced does): the program, which reads its frame as
// it is reparented and when asked for its place, and its boxes, which read their
// owner's frame and their own, go on as if the frame they asked after had not been.
using ReframedWindow = WindowUnderManager;

TEST_P(ReframedWindow, TheProgramAndItsBoxesOutliveFramesDestroyedUnderThem) {
    ASSERT_NE(start("reframed"), 0u);
    for (int round = 1; round <= 3; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int x = 60 * round, y = 40 * round;
        command("move " + std::to_string(x) + " " + std::to_string(y));
        std::string expected = std::to_string(commands) + " " + std::to_string(x) + " " + std::to_string(y) + " 0 0";
        EXPECT_TRUE(eventually([&] { return answer() == expected; })) << "commands run, _SCREENX, ...: " << answer();
        const std::string title = "Reframed" + std::to_string(round);
        command((round == 2 ? "input " : "message ") + title + (round == 2 ? "" : " 3"));
        unsigned long box = wait_for_box(title);
        ASSERT_NE(box, 0u) << "no box";
        usleep(200000);
        ASSERT_TRUE(x11_send_close(box));
        ASSERT_TRUE(eventually([&] { return !x11_window_viewable(box); })) << "the box stays";
        ASSERT_TRUE(child_running(program)) << "the program ended";
    }
    command("move 30 20");
    EXPECT_TRUE(eventually([&] { return answer() == std::to_string(commands) + " 30 20 0 0"; })) << answer();
    EXPECT_TRUE(child_running(program)) << "the program ended";
}

// A window manager that declares frame extents no frame on this screen can have
// (-1, 100000, 2^31 - 1 and 100000 as 32-bit numbers): they are taken as no extents at
// all, so the window's place is that of its frame window, and a box keeps its lines
// and stands on the screen.
using AbsurdExtents = WindowUnderManager;

TEST_P(AbsurdExtents, AreTakenAsAbsent) {
    const int32_t line = dialog_line_height();
    ASSERT_GT(line, 0);
    ASSERT_NE(start("absurd"), 0u);
    command("move 100 80");
    // The test manager's frame puts the window 4 pixels in and 20 down.
    EXPECT_TRUE(eventually([&] { return answer() == "1 100 80 0 0"; })) << "commands run, _SCREENX, ...: " << answer();
    EXPECT_TRUE(eventually([&] { return x11_client_rect(window) == screen_rect{104, 100, 640, 400}; }))
        << x11_client_rect(window);
    command("message Extents 3");
    unsigned long box = wait_for_box("Extents");
    ASSERT_NE(box, 0u) << "no box";
    usleep(200000);
    screen_rect b = x11_client_rect(box);
    ASSERT_TRUE(x11_send_close(box));
    // The text's three lines, 14 pixels above them and the buttons' band below (14 + a
    // button a line and 10 high + 14); cut to one line, the box would be lower.
    EXPECT_GE(b.height, 3 * line + 3 * 14 + line + 10) << b;
    EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.width <= 1024 && b.y + b.height <= 768) << b;
    EXPECT_TRUE(eventually([&] { return settled() == "2 100 80 0 0"; })) << answer();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowModes,
                         ::testing::Values(window_manager::none, window_manager::openbox, window_manager::metacity),
                         window_manager_test_name);
INSTANTIATE_TEST_SUITE_P(WindowManagers, DialogPlace,
                         ::testing::Values(window_manager::none, window_manager::openbox, window_manager::metacity,
                                           window_manager::kwin),
                         window_manager_test_name);
INSTANTIATE_TEST_SUITE_P(WindowManagers, ReframedWindow, ::testing::Values(window_manager::reframing), window_manager_test_name);
INSTANTIATE_TEST_SUITE_P(WindowManagers, AbsurdExtents, ::testing::Values(window_manager::absurd_extents),
                         window_manager_test_name);
INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowTitle, ::testing::Values(window_manager::none), window_manager_test_name);
INSTANTIATE_TEST_SUITE_P(WindowManagers, ForeignFrame, ::testing::Values(window_manager::none), window_manager_test_name);

}  // namespace
