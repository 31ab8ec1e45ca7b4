// A console program stopped with Ctrl+Z in each of its waits at an interactive shell
// with job control (bash on a pseudo-terminal of its own), then brought back with `fg`,
// or with `bg` and then `fg`: at the shell's prompt the terminal is as the shell had it
// (its mode, no mouse reports, the cursor shown); back in the foreground the wait has
// its own mode again (a key is taken without Enter and not echoed), and every key
// reaches the program once. And an ending signal in END's wait gives the terminal back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>
#include <tuple>

namespace {

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

#ifdef ZV_TERMINAL_WAITS
constexpr char waits_program[] = ZV_TERMINAL_WAITS;
#else
constexpr char waits_program[] = "";
#endif

constexpr int deadline_ms = 10000;
constexpr char prompt[] = "[zvsh]$ ";
constexpr char mouse_on[] = "\x1b[?1003h";
constexpr char mouse_off[] = "\x1b[?1003l";
constexpr char cursor_hidden[] = "\x1b[?25l";
constexpr char cursor_shown[] = "\x1b[?25h";

// The later of two sequences in what the terminal received: true when on comes last.
bool last_is(const std::string& log, const char* on, const char* off) {
    size_t a = log.rfind(on), b = log.rfind(off);
    return a != std::string::npos && (b == std::string::npos || a > b);
}

// A new session on a new pseudo-terminal, whose controlling terminal it is, running
// argv with the given environment added; the test reads everything written to the
// terminal and types on it.
class terminal_session {
public:
    terminal_session(const char* const* argv, const char* scenario, bool own_group) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        ioctl(master_, TIOCSWINSZ, &ws);
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            int tty = open(ptsname(master_), O_RDWR);
            if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(126);
            for (int fd = 0; fd < 3; fd++) dup2(tty, fd);
            if (tty > 2) close(tty);
            if (own_group) tcsetpgrp(0, getpid());
            // The test runner's dispositions are not the shell's: as a terminal starts it.
            for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGPIPE})
                signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            setenv("ZV_SCENARIO", scenario, 1);
            setenv("ZV_WAITS", waits_program, 1);
            setenv("PS1", prompt, 1);
            setenv("HISTFILE", "/dev/null", 1);
            setenv("TERM", "xterm", 1);
            unsetenv("DISPLAY");
            unsetenv("PROMPT_COMMAND");
            execv(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~terminal_session() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        // The hang-up ends a job that is left, stopped or not.
        if (master_ >= 0) close(master_);
    }
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

    // Everything received so far, read for at most wait_ms more.
    const std::string& log(int wait_ms = 0) {
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, wait_ms) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            log_.append(buffer, size_t(n));
            wait_ms = 0;
        }
        return log_;
    }
    // The position just after text, first found at or after from; npos when it did not come.
    size_t wait_for(const std::string& text, size_t from) {
        for (int64_t until = now_ms() + deadline_ms; now_ms() < until;) {
            size_t at = log(10).find(text, from);
            if (at != std::string::npos) return at + text.size();
        }
        return std::string::npos;
    }
    // Polls until the terminal's mode satisfies test.
    template <typename F>
    bool wait_for_mode(F test) {
        for (int64_t until = now_ms() + deadline_ms; now_ms() < until; log(5))
            if (test(mode())) return true;
        return false;
    }
    // Asks the shell for its jobs until one is in the state; the position after the
    // prompt that follows the answer.
    size_t wait_for_job(const std::string& state, size_t from) {
        for (int64_t until = now_ms() + deadline_ms; now_ms() < until;) {
            type("jobs\n");
            size_t asked = wait_for("jobs\r\n", from);
            if (asked == std::string::npos) return asked;
            size_t answered = wait_for(prompt, asked);
            if (answered == std::string::npos) return answered;
            if (log().substr(asked, answered - asked).find(state) != std::string::npos) return answered;
            from = answered;
        }
        return std::string::npos;
    }
    void type(const std::string& text) {
        if (write(master_, text.data(), text.size()) != ssize_t(text.size())) ADD_FAILURE() << "typing " << text;
    }
    termios mode() const {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }
    pid_t pid() const { return pid_; }
    // The session's process ended with status (nothing to end at the test's end).
    void ended() { pid_ = -1; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::string log_;
};

bool keys_mode(const termios& t) { return !(t.c_lflag & (ICANON | ECHO)); }

struct wait_case {
    const char* name;
    const char* scenario;
    bool keys;   // it reads keys without Enter or echo; else lines, with both
    bool mouse;  // it turns mouse reports on
    const char* asked;  // what it prints once it waits
    const char* first;
    const char* first_got;
    const char* second;  // nullptr: the wait ends the program
    const char* second_got;
    int code;
};

const wait_case waits[] = {
    {"Sleep", "sleep", true, true, "ready", "k", "got key", "m", "got key", 7},
    {"ConsoleInputLoop", "consoleinput", true, true, "ready", "k", "got 37", "m", "got 50", 7},
    {"InkeyLoop", "inkey", true, true, "ready", "k", "got 37", "m", "got 50", 7},
    {"EndWait", "end", true, false, "Press any key to continue", "k", nullptr, nullptr, nullptr, 0},
    {"MessageBoxQuestion", "question", true, false, "y/n: ", "y", "got yes", "n", "got no", 7},
    {"Input", "input", false, false, "ready", "hello\n", "got hello", "again\n", "got again", 7},
    {"LineInput", "lineinput", false, false, "ready", "one two\n", "got one two", "three\n", "got three", 7},
};

enum class way { fg, bg_then_fg };

// bash puts its own mode back when a job stops; dash does not, so that there the mode at
// the prompt is the one the program gave back.
struct shell_case {
    const char* name;
    const char* argv[6];
};

const shell_case shells[] = {
    {"Bash", {"/bin/bash", "--norc", "--noprofile", "--noediting", "-i", nullptr}},
    {"Dash", {"/bin/dash", "-i", nullptr}},
};

using stop_case = std::tuple<shell_case, wait_case, way>;

class TerminalStop : public ::testing::TestWithParam<stop_case> {
protected:
    void SetUp() override {
#ifndef ZV_TERMINAL_WAITS
        GTEST_SKIP() << "the program is not built in this configuration";
#endif
        if (access(std::get<0>(GetParam()).argv[0], X_OK) != 0) GTEST_SKIP() << "no shell";
    }
};

// Waits until the program is in its wait: "ready" and what the wait prints, and for a
// key wait its mode (and mouse reports) shown.
void expect_waiting(terminal_session& shell, const wait_case& c, size_t from, size_t* ready) {
    *ready = shell.wait_for("ready", from);
    ASSERT_NE(*ready, std::string::npos) << shell.log();
    *ready = shell.wait_for(c.asked, *ready - strlen("ready"));
    ASSERT_NE(*ready, std::string::npos) << shell.log();
    if (c.keys) {
        ASSERT_TRUE(shell.wait_for_mode(keys_mode)) << shell.log();
    }
    if (c.mouse) {
        ASSERT_TRUE(shell.wait_for_mode([&](const termios&) { return last_is(shell.log(), mouse_on, mouse_off); }))
            << shell.log();
    }
}

// The terminal as the shell had it: its mode, no mouse reports, the cursor shown.
void expect_given_back(terminal_session& shell, const termios& shell_mode, const char* when) {
    const tcflag_t bits = ICANON | ECHO;
    EXPECT_EQ(shell.mode().c_lflag & bits, shell_mode.c_lflag & bits) << when;
    const std::string& log = shell.log();
    EXPECT_FALSE(last_is(log, mouse_on, mouse_off)) << when << ": mouse reports left on";
    EXPECT_FALSE(last_is(log, cursor_hidden, cursor_shown)) << when << ": cursor left hidden";
}

// A key or a line typed: the program reports it once; a key is taken without Enter and
// not echoed. Returns where the report ends.
size_t expect_taken(terminal_session& shell, const wait_case& c, const char* typed, const char* got) {
    const size_t before = shell.log().size();
    shell.type(typed);
    const size_t at = shell.wait_for(got, before);
    EXPECT_NE(at, std::string::npos) << "not taken: " << typed << "\n" << shell.log();
    if (at == std::string::npos) return at;
    if (c.keys) {
        const size_t report = at - strlen(got);
        EXPECT_EQ(shell.log().substr(before, report - before).find(typed), std::string::npos) << "echoed";
    }
    return at;
}

TEST_P(TerminalStop, TheShellGetsItsTerminalAndTheWaitTakesItsModeBack) {
    const wait_case& c = std::get<1>(GetParam());
    const way how = std::get<2>(GetParam());
    terminal_session shell(std::get<0>(GetParam()).argv, c.scenario, false);
    size_t at = shell.wait_for(prompt, 0);
    ASSERT_NE(at, std::string::npos) << shell.log();
    const termios shell_mode = shell.mode();
    ASSERT_TRUE(shell_mode.c_lflag & ICANON);

    shell.type("\"$ZV_WAITS\"\n");
    size_t ready;
    expect_waiting(shell, c, at, &ready);
    if (c.mouse) {
        ASSERT_TRUE(last_is(shell.log(), mouse_on, mouse_off));
    }
    ASSERT_TRUE(last_is(shell.log(), cursor_hidden, cursor_shown));

    shell.type("\x1a");  // Ctrl+Z
    at = shell.wait_for("Stopped", ready);
    ASSERT_NE(at, std::string::npos) << shell.log();
    at = shell.wait_for(prompt, at);
    ASSERT_NE(at, std::string::npos) << shell.log();
    expect_given_back(shell, shell_mode, "stopped");

    if (how == way::bg_then_fg) {
        shell.type("bg\n");
        at = shell.wait_for(prompt, at);
        ASSERT_NE(at, std::string::npos) << shell.log();
        // A wait that reads stops for terminal input in the background; `fg` before the
        // shell knows of that stop would find the job running and not continue it.
        if (!c.mouse) {
            at = shell.wait_for_job("Stopped", at);
            ASSERT_NE(at, std::string::npos) << shell.log();
        }
    }
    shell.type("fg\n");
    at = shell.wait_for("fg\r\n", at);
    ASSERT_NE(at, std::string::npos) << shell.log();
    // Back in the foreground: the wait's mode, mouse reports and hidden cursor again.
    if (c.keys) {
        ASSERT_TRUE(shell.wait_for_mode(keys_mode)) << shell.log();
    }
    if (c.mouse) {
        ASSERT_NE(shell.wait_for(mouse_on, at), std::string::npos) << shell.log();
    }
    ASSERT_NE(shell.wait_for(cursor_hidden, at), std::string::npos) << shell.log();

    at = expect_taken(shell, c, c.first, c.first_got ? c.first_got : prompt);
    ASSERT_NE(at, std::string::npos);
    if (c.second) {
        // The first key is not read again: the second wait takes the second one.
        expect_waiting(shell, c, at, &ready);
        at = expect_taken(shell, c, c.second, c.second_got);
        ASSERT_NE(at, std::string::npos);
        at = shell.wait_for(prompt, at);
        ASSERT_NE(at, std::string::npos) << shell.log();
    }
    // Nothing typed for the program reached the shell's command line.
    shell.type("echo rc=$?\n");
    ASSERT_NE(shell.wait_for("\nrc=" + std::to_string(c.code) + "\r\n", at), std::string::npos) << shell.log();
    expect_given_back(shell, shell_mode, "ended");
}

void PrintTo(const stop_case& c, std::ostream* out) {
    *out << std::get<0>(c).name << " " << std::get<1>(c).name << (std::get<2>(c) == way::fg ? " fg" : " bg, fg");
}

INSTANTIATE_TEST_SUITE_P(Waits, TerminalStop,
                         ::testing::Combine(::testing::ValuesIn(shells), ::testing::ValuesIn(waits),
                                            ::testing::Values(way::fg, way::bg_then_fg)),
                         [](const ::testing::TestParamInfo<stop_case>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) == way::fg ? "_Fg" : "_BgThenFg");
                         });

struct ending_case {
    const char* name;
    int signal_number;
    const char* typed;  // typed instead of sent (Ctrl+C)
};

void PrintTo(const ending_case& c, std::ostream* out) { *out << c.name; }

class TerminalEnding : public ::testing::TestWithParam<ending_case> {
protected:
    void SetUp() override {
#ifndef ZV_TERMINAL_WAITS
        GTEST_SKIP() << "the program is not built in this configuration";
#endif
    }
};

// The program alone in the terminal's foreground (no shell that would put its own mode
// back): the ending signal ends it with the signal's status, and the terminal has the
// mode it had before and a shown cursor.
TEST_P(TerminalEnding, ASignalInEndsWaitGivesTheTerminalBack) {
    const ending_case& c = GetParam();
    const char* argv[] = {waits_program, nullptr};
    terminal_session program(argv, "end", true);
    const termios before = program.mode();
    ASSERT_TRUE(before.c_lflag & ICANON);
    ASSERT_NE(program.wait_for("Press any key", 0), std::string::npos) << program.log();
    ASSERT_TRUE(program.wait_for_mode(keys_mode)) << program.log();
    if (c.typed)
        program.type(c.typed);
    else
        kill(program.pid(), c.signal_number);
    int status = 0;
    pid_t reaped = 0;
    for (int64_t until = now_ms() + deadline_ms; now_ms() < until && reaped == 0;) {
        reaped = waitpid(program.pid(), &status, WNOHANG);
        program.log(10);
    }
    ASSERT_EQ(reaped, program.pid()) << program.log();
    program.ended();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
    EXPECT_EQ(program.mode().c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
    EXPECT_FALSE(last_is(program.log(), cursor_hidden, cursor_shown)) << "cursor left hidden";
}

const ending_case endings[] = {
    {"CtrlC", SIGINT, "\x03"},
    {"Sigterm", SIGTERM, nullptr},
    {"Sighup", SIGHUP, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Signals, TerminalEnding, ::testing::ValuesIn(endings),
                         [](const ::testing::TestParamInfo<ending_case>& info) { return std::string(info.param.name); });

}  // namespace
