// The window and the dialogs under window managers (none, openbox, metacity): the
// window's mode and place through full screen, hiding, showing, iconifying and
// restoring; its title as window managers read it; the dialogs' frames centred on
// their owner's frame or on the desktop. Every place is the X server's.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hit.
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

// Dialogs: the frame of a message box with an owner is centred on the owner's frame,
// that of one without (the program's window hidden) on the desktop, whatever the
// frame's extents.
using DialogPlace = WindowUnderManager;

TEST_P(DialogPlace, TheBoxFrameIsCentredOnItsOwnersFrameOrOnTheDesktop) {
    ASSERT_NE(start("boxes"), 0u);
    const struct {
        const char* what;
        const char* before;
        const char* box;
        int owner_x, owner_y;  // the owner's frame; -1: no owner (its window hidden)
    } rows[] = {
        {"owned, the owner at (100, 80)", "move 100 80", "Owned", 100, 80},
        {"owned, the owner at (300, 250)", "move 300 250", "Owned2", 300, 250},
        {"without an owner: the desktop's centre", "hide", "Ownerless", -1, -1},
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
        command(std::string("message ") + r.box + " 3");
        std::string found = output_of(
            {"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name", std::string("^") + r.box + "$"});
        unsigned long box = found.empty() ? 0 : std::stoul(found);
        ASSERT_NE(box, 0u) << "no box";
        int cx = r.owner_x >= 0 ? owner.x + owner.width / 2 : 512;
        int cy = r.owner_x >= 0 ? owner.y + owner.height / 2 : 384;
        auto centred = [&] {
            screen_rect f = x11_frame_rect(box);
            return std::abs(f.x + f.width / 2 - cx) <= 1 && std::abs(f.y + f.height / 2 - cy) <= 1;
        };
        EXPECT_TRUE(eventually(centred, 3000)) << "box frame " << x11_frame_rect(box) << ", client " << x11_client_rect(box)
                                               << "; centre wanted (" << cx << ", " << cy << "), owner " << owner;
        ASSERT_TRUE(x11_send_close(box));
        ASSERT_TRUE(eventually([&] {
            return output_of({"xdotool", "search", "--onlyvisible", "--name", std::string("^") + r.box + "$"}).empty();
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

std::string manager_name(const ::testing::TestParamInfo<window_manager>& info) {
    return window_manager_name(info.param);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowModes,
                         ::testing::Values(window_manager::none, window_manager::openbox, window_manager::metacity),
                         manager_name);
INSTANTIATE_TEST_SUITE_P(WindowManagers, DialogPlace,
                         ::testing::Values(window_manager::none, window_manager::openbox, window_manager::metacity),
                         manager_name);
INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowTitle, ::testing::Values(window_manager::none), manager_name);
INSTANTIATE_TEST_SUITE_P(WindowManagers, ForeignFrame, ::testing::Values(window_manager::none), manager_name);

}  // namespace
