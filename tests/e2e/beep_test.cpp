// BEEP as a user hears it: a window program and a console program beep while a sound
// server of the test's own runs (its sink recorded), where none runs (the X bell) and
// where there is neither a server nor a display (the terminal's bell).
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hit.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/sound_server.h"

namespace {

struct beeper_run {
    std::optional<int> code;
    std::string terminal, err;
    int64_t ms = 0;
};

// Runs the program on a terminal of its own with the sound server's client settings,
// without a display when display is false; standard error goes to a file.
beeper_run run_beeper(const char* program, const sound_server& sound, bool display, const char* scenario,
                      int beeps) {
    std::string err_path = sound.dir() + "/program.err";
    beeper_run run;
    int64_t start = monotonic_ms();
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        for (const auto& [name, value] : sound.client_environment()) setenv(name.c_str(), value.c_str(), 1);
        for (const char* name : {"PULSE_SERVER", "SSH_CLIENT", "SSH_CONNECTION"}) unsetenv(name);
        if (!display) unsetenv("DISPLAY");
        setenv("ZV_SCENARIO", scenario, 1);
        setenv("ZV_BEEPS", std::to_string(beeps).c_str(), 1);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return run;
    int64_t deadline = start + 30000;
    for (;;) {
        int64_t left = deadline - monotonic_ms();
        if (left <= 0) break;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) continue;
        char buffer[256];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the program and its terminal are gone
        run.terminal.append(buffer, size_t(n));
    }
    child_process child{pid};
    run.code = child_wait(child, 5000);
    run.ms = monotonic_ms() - start;
    close(master);
    std::ifstream in(err_path);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

// The bells rung on the test's X server while a program runs.
class bell_watch {
public:
    bell_watch() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        int opcode, error_base, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!XkbQueryExtension(display_, &opcode, &event_base_, &error_base, &major, &minor)) return;
        XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        XSync(display_, False);
    }
    ~bell_watch() {
        if (display_) XCloseDisplay(display_);
    }
    bool ready() const { return display_ && event_base_; }
    // Pitch and duration of each bell rung since the watch began.
    std::vector<std::pair<int, int>> bells() {
        std::vector<std::pair<int, int>> rung;
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            auto* xkb = reinterpret_cast<XkbEvent*>(&e);
            if (e.type == event_base_ && xkb->any.xkb_type == XkbBellNotify)
                rung.emplace_back(xkb->bell.pitch, xkb->bell.duration);
        }
        return rung;
    }

private:
    Display* display_ = nullptr;
    int event_base_ = 0;
};

struct beep_case {
    const char* name;
    const char* program;
    bool display, server;
    const char* scenario;
    int beeps;
    // What is heard: tones recorded from the server, X bells, BEL bytes on the terminal.
    size_t tones, x_bells, terminal_bells;
};

TEST(Beep, IsTheToneThroughTheServerAndTheBellOnlyWhereNoneRuns) {
    const beep_case cases[] = {
        {"console program, server", ZV_E2E_BEEPER_CONSOLE, false, true, "beep", 1, 1, 0, 0},
        {"window program, server", ZV_E2E_BEEPER_WINDOW, true, true, "beep", 2, 2, 0, 0},
        {"window program, server, PRINT CHR$(7)", ZV_E2E_BEEPER_WINDOW, true, true, "print", 1, 1, 0, 0},
        {"window program, no server", ZV_E2E_BEEPER_WINDOW, true, false, "beep", 1, 0, 1, 0},
        {"console program, no server, no display", ZV_E2E_BEEPER_CONSOLE, false, false, "beep", 1, 0, 0, 1},
    };
    for (const beep_case& c : cases) {
        SCOPED_TRACE(c.name);
        sound_server sound;
        if (c.server) {
            std::string why;
            if (!sound.start(&why)) GTEST_SKIP() << why;
            ASSERT_TRUE(sound.record());
        }
        bell_watch watch;
        ASSERT_TRUE(watch.ready());
        beeper_run run = run_beeper(c.program, sound, c.display, c.scenario, c.beeps);
        ASSERT_EQ(run.code, 7) << run.err;
        EXPECT_NE(run.terminal.find("done"), std::string::npos) << run.terminal;
        // Silent on standard error: logging is off.
        EXPECT_EQ(run.err, "");
        // Each BEEP lasts its tone, whichever way it sounds.
        EXPECT_GE(run.ms, 500 * c.beeps);

        std::vector<recorded_tone> tones = tones_in(sound.stop_recording());
        ASSERT_EQ(tones.size(), c.tones) << describe(tones);
        for (const recorded_tone& t : tones) {
            EXPECT_NEAR(t.hz, 900.0, 18.0);
            EXPECT_NEAR(t.length_ms, 500.0, 50.0);
        }
        std::vector<std::pair<int, int>> bells = watch.bells();
        ASSERT_EQ(bells.size(), c.x_bells);
        for (const auto& [pitch, duration] : bells) {
            EXPECT_EQ(pitch, 900);
            EXPECT_EQ(duration, 500);
        }
        EXPECT_EQ(size_t(std::count(run.terminal.begin(), run.terminal.end(), '\a')), c.terminal_bells);
    }
}

}  // namespace
