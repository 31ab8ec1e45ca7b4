// A console program stopped with Ctrl+Z in each of its waits at an interactive shell
// with job control (bash on a pseudo-terminal of its own), then brought back with `fg`,
// or with `bg` and then `fg`, or started with `&` and brought to the foreground: at the
// shell's prompt the terminal is as the shell had it (its mode, no mouse reports, the
// cursor shown in its own shape); back in the foreground the wait has its own mode and
// the program its cursor again (a key is taken without Enter and not echoed), and every
// key reaches the program once. Every way of ending gives the terminal back, a SHELL'd
// command runs with the shell's cursor and the program's comes back after it, and a
// terminal that closes ends the command too.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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
constexpr char motion_on[] = "\x1b[?1003h";
constexpr char motion_off[] = "\x1b[?1003l";
constexpr char cursor_hidden[] = "\x1b[?25l";
constexpr char cursor_shown[] = "\x1b[?25h";
constexpr char shape_block[] = "\x1b[2 q";  // the program's
constexpr char shape_reset[] = "\x1b[0 q";  // the terminal's own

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
    terminal_session(const char* const* argv, const char* scenario, bool own_group, const char* command = "") {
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
            setenv("ZV_COMMAND", command, 1);
            const rlimit no_core{0, 0};  // a crash leaves no core file behind
            setrlimit(RLIMIT_CORE, &no_core);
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
    // The terminal closes, as a terminal window does.
    void hang_up() {
        close(master_);
        master_ = -1;
    }
    // Waits for the session's process to end; its status, or -1 when it did not.
    int reap() {
        int status = 0;
        for (int64_t until = now_ms() + deadline_ms; now_ms() < until; log(10))
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
        return -1;
    }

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

// Ctrl+Z then `fg`; Ctrl+Z, `bg`, then `fg`; started with `&`, then `fg`.
enum class way { fg, bg_then_fg, started_in_background };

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
        ASSERT_TRUE(shell.wait_for_mode([&](const termios&) { return last_is(shell.log(), motion_on, motion_off); }))
            << shell.log();
    }
}

// The cursor as the shell had it, in what the terminal received: shown, in its own shape.
void expect_shells_cursor(const std::string& log, const char* when) {
    EXPECT_FALSE(last_is(log, cursor_hidden, cursor_shown)) << when << ": cursor left hidden";
    EXPECT_FALSE(last_is(log, shape_block, shape_reset)) << when << ": the program's cursor shape left";
}

// The program's cursor, in what the terminal received: hidden, in its shape.
void expect_programs_cursor(const std::string& log, const char* when) {
    EXPECT_TRUE(last_is(log, cursor_hidden, cursor_shown)) << when << ": the program's cursor is not hidden";
    EXPECT_TRUE(last_is(log, shape_block, shape_reset)) << when << ": the program's cursor shape is not shown";
}

// The terminal as the shell had it: its mode, no mouse reports, its cursor.
void expect_given_back(terminal_session& shell, const termios& shell_mode, const char* when) {
    const tcflag_t bits = ICANON | ECHO;
    EXPECT_EQ(shell.mode().c_lflag & bits, shell_mode.c_lflag & bits) << when;
    const std::string& log = shell.log();
    EXPECT_FALSE(last_is(log, motion_on, motion_off)) << when << ": mouse reports left on";
    expect_shells_cursor(log, when);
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

    size_t ready;
    if (how == way::started_in_background) {
        // In the background it shows nothing of its own on the terminal: a wait that
        // reads stops for terminal input with the shell's cursor, one that polls goes on.
        shell.type("\"$ZV_WAITS\" &\n");
        ready = shell.wait_for("ready", at);
        ASSERT_NE(ready, std::string::npos) << shell.log();
        at = shell.wait_for_job(c.mouse ? "Running" : "Stopped", ready);
        ASSERT_NE(at, std::string::npos) << shell.log();
        const std::string& log = shell.log();
        EXPECT_EQ(log.find(cursor_hidden), std::string::npos) << "cursor hidden from the background";
        EXPECT_EQ(log.find(shape_block), std::string::npos) << "cursor shape set from the background";
        EXPECT_EQ(log.find(motion_on), std::string::npos) << "mouse reports on from the background";
        expect_given_back(shell, shell_mode, "in the background");
    } else {
        shell.type("\"$ZV_WAITS\"\n");
        expect_waiting(shell, c, at, &ready);
        if (c.mouse) {
            ASSERT_TRUE(last_is(shell.log(), motion_on, motion_off));
        }
        expect_programs_cursor(shell.log(), "waiting");

        shell.type("\x1a");  // Ctrl+Z
        at = shell.wait_for("Stopped", ready);
        ASSERT_NE(at, std::string::npos) << shell.log();
        at = shell.wait_for(prompt, at);
        ASSERT_NE(at, std::string::npos) << shell.log();
        expect_given_back(shell, shell_mode, "stopped");
    }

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
    // Back in the foreground: the wait's mode, mouse reports and the program's cursor
    // again.
    if (c.keys) {
        ASSERT_TRUE(shell.wait_for_mode(keys_mode)) << shell.log();
    }
    if (c.mouse) {
        ASSERT_NE(shell.wait_for(motion_on, at), std::string::npos) << shell.log();
    }
    ASSERT_NE(shell.wait_for(cursor_hidden, at), std::string::npos) << shell.log();
    ASSERT_NE(shell.wait_for(shape_block, at), std::string::npos) << shell.log();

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

const char* way_name(way how) {
    return how == way::fg ? "Fg" : how == way::bg_then_fg ? "BgThenFg" : "StartedInTheBackground";
}

void PrintTo(const stop_case& c, std::ostream* out) {
    *out << std::get<0>(c).name << " " << std::get<1>(c).name << " " << way_name(std::get<2>(c));
}

std::string stop_case_name(const ::testing::TestParamInfo<stop_case>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
           way_name(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Waits, TerminalStop,
                         ::testing::Combine(::testing::ValuesIn(shells), ::testing::ValuesIn(waits),
                                            ::testing::Values(way::fg, way::bg_then_fg)),
                         stop_case_name);

// The waits that look at the terminal once in the foreground: the INKEY$ loop reads the
// window's keys and shows no mode that it was never shown.
std::vector<wait_case> terminal_waits() {
    std::vector<wait_case> looking;
    for (const wait_case& c : waits)
        if (strcmp(c.scenario, "inkey") != 0) looking.push_back(c);
    return looking;
}

INSTANTIATE_TEST_SUITE_P(Background, TerminalStop,
                         ::testing::Combine(::testing::ValuesIn(shells), ::testing::ValuesIn(terminal_waits()),
                                            ::testing::Values(way::started_in_background)),
                         stop_case_name);

struct ending_case {
    const char* name;
    const char* scenario;  // "end": in END's wait, where the signal or the key comes
    int signal_number;     // sent, 0 for none
    const char* typed;     // typed instead (a key for END, Ctrl+C)
    int end_signal;        // the signal that ends the program, 0 for an exit
    int code;              // the exit's code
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
// back), with its cursor hidden in a shape of its own: however it ends, it ends with
// that way's status, and the terminal has the mode it had before and its own cursor.
TEST_P(TerminalEnding, EveryWayOfEndingGivesTheTerminalBack) {
    const ending_case& c = GetParam();
    const char* argv[] = {waits_program, nullptr};
    terminal_session program(argv, c.scenario, true);
    const termios before = program.mode();
    ASSERT_TRUE(before.c_lflag & ICANON);
    ASSERT_NE(program.wait_for("ready", 0), std::string::npos) << program.log();
    if (strcmp(c.scenario, "end") == 0) {
        ASSERT_NE(program.wait_for("Press any key", 0), std::string::npos) << program.log();
        ASSERT_TRUE(program.wait_for_mode(keys_mode)) << program.log();
        expect_programs_cursor(program.log(), "in END's wait");
    }
    if (c.typed)
        program.type(c.typed);
    else if (c.signal_number)
        kill(program.pid(), c.signal_number);
    const int status = program.reap();
    ASSERT_NE(status, -1) << program.log();
    if (c.end_signal) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.end_signal);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.code);
    }
    EXPECT_EQ(program.mode().c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
    const std::string& log = program.log(50);
    EXPECT_NE(log.find(shape_block), std::string::npos) << "the program never showed its cursor";
    expect_shells_cursor(log, "ended");
}

const ending_case endings[] = {
    {"EndsWaitTakesAKey", "end", 0, "k", 0, 0},
    {"System", "system", 0, nullptr, 0, 0},
    {"CtrlC", "end", SIGINT, "\x03", SIGINT, 0},
    {"Sigterm", "end", SIGTERM, nullptr, SIGTERM, 0},
    {"Sighup", "end", SIGHUP, nullptr, SIGHUP, 0},
    {"Crash", "crash", 0, nullptr, SIGSEGV, 0},
};

INSTANTIATE_TEST_SUITE_P(Ways, TerminalEnding, ::testing::ValuesIn(endings),
                         [](const ::testing::TestParamInfo<ending_case>& info) { return std::string(info.param.name); });

// The processes of a session that have not ended (zombies have).
std::vector<pid_t> session_members(pid_t session) {
    std::vector<pid_t> members;
    DIR* proc = opendir("/proc");
    if (!proc) return members;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t name_end = line.rfind(')');
        if (name_end == std::string::npos) continue;
        std::istringstream fields(line.substr(name_end + 2));
        char state = 0;
        long parent = 0, group = 0, sid = 0;
        fields >> state >> parent >> group >> sid;
        if (sid == session && state != 'Z' && state != 'X') members.push_back(pid);
    }
    closedir(proc);
    return members;
}

// Whether a process of that name runs in the session, waited for up to the deadline.
bool session_runs(pid_t session, const std::string& name) {
    for (int64_t until = now_ms() + deadline_ms; now_ms() < until; usleep(2000))
        for (pid_t pid : session_members(session)) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string line;
            if (std::getline(comm, line) && line == name) return true;
        }
    return false;
}

// What becomes of a SHELL'd command at the terminal.
enum class during_command { returns, ctrl_z, ctrl_c, sigterm, sighup };

struct command_case {
    const char* name;
    during_command what;
    int code;            // the program's, as the shell tells it
    bool command_ends;   // the command ends with the program (a signal of the program's
                         // own leaves it running, as any program's child)
};

void PrintTo(const command_case& c, std::ostream* out) { *out << c.name; }

// Cases that run the program under an interactive shell: skipped where either is missing.
template <typename Case>
class UnderAShell : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
#ifndef ZV_TERMINAL_WAITS
        GTEST_SKIP() << "the program is not built in this configuration";
#endif
        if (access(shells[0].argv[0], X_OK) != 0) GTEST_SKIP() << "no shell";
    }
};

class TerminalShell : public UnderAShell<command_case> {};

// The commands name the program (their parent): one reads a line from the terminal, the
// other only waits (an end of the program by a signal of its own leaves a command that
// reads the terminal reading it).
constexpr char reading_command[] = "echo \"in-command $PPID.\"; read line; echo \"read $line\"";
constexpr char waiting_command[] = "echo \"in-command $PPID.\"; sleep 30";

// The program's pid that the command printed after the given position.
pid_t command_parent(terminal_session& shell, size_t from) {
    const size_t at = shell.wait_for("in-command ", from);
    if (at == std::string::npos) return -1;
    const size_t dot = shell.wait_for(".", at);
    return dot == std::string::npos ? -1 : pid_t(atoi(shell.log().substr(at, dot - 1 - at).c_str()));
}

// A program at bash's prompt that hid its cursor, in a shape of its own, runs a command
// with SHELL: the command has the shell's cursor; when it returns the program's comes
// back; a stop during the command, and an end of the program, leave the shell's
// cursor at the prompt.
TEST_P(TerminalShell, TheCommandHasTheShellsCursorAndTheProgramGetsItsOwnBack) {
    const command_case& c = GetParam();
    const bool returns = c.what == during_command::returns || c.what == during_command::ctrl_z;
    terminal_session shell(shells[0].argv, "shell", false, returns ? reading_command : waiting_command);
    size_t at = shell.wait_for(prompt, 0);
    ASSERT_NE(at, std::string::npos) << shell.log();
    const termios shell_mode = shell.mode();

    shell.type("\"$ZV_WAITS\"\n");
    at = shell.wait_for("ready", at);
    ASSERT_NE(at, std::string::npos) << shell.log();
    expect_programs_cursor(shell.log().substr(0, at), "before the command");
    const pid_t program = command_parent(shell, at);
    ASSERT_GT(program, 0) << shell.log();
    at = shell.log().size();
    expect_shells_cursor(shell.log(), "in the command");
    ASSERT_TRUE(shell.mode().c_lflag & ICANON);

    switch (c.what) {
        case during_command::returns:
            break;
        case during_command::ctrl_z:
            shell.type("\x1a");
            at = shell.wait_for("Stopped", at);
            ASSERT_NE(at, std::string::npos) << shell.log();
            at = shell.wait_for(prompt, at);
            ASSERT_NE(at, std::string::npos) << shell.log();
            expect_given_back(shell, shell_mode, "stopped in the command");
            shell.type("fg\n");
            at = shell.wait_for("fg\r\n", at);
            ASSERT_NE(at, std::string::npos) << shell.log();
            // The command has the terminal again, and still the shell's cursor.
            shell.log(300);
            expect_shells_cursor(shell.log(), "continued in the command");
            break;
        case during_command::ctrl_c:
            // Typed once the command waits in its sleep: between its echo and the
            // sleep's start the command's shell lets an interrupt go by, and the sleep
            // would outlive it (that shell's way, not the program's).
            ASSERT_TRUE(session_runs(shell.pid(), "sleep")) << shell.log();
            shell.type("\x03");
            break;
        case during_command::sigterm:
            kill(program, SIGTERM);
            break;
        case during_command::sighup:
            kill(program, SIGHUP);
            break;
    }
    if (returns) {
        // The command takes its line and ends; the program has its cursor again, and
        // the second round's command the shell's.
        shell.type("one\n");
        const size_t command_end = shell.wait_for("read one", at);
        ASSERT_NE(command_end, std::string::npos) << shell.log();
        at = shell.wait_for("got shell", command_end);
        ASSERT_NE(at, std::string::npos) << shell.log();
        // After a stop, once the continue has taken the terminal back.
        ASSERT_NE(shell.wait_for(cursor_hidden, command_end), std::string::npos) << shell.log();
        ASSERT_NE(shell.wait_for(shape_block, command_end), std::string::npos) << shell.log();
        ASSERT_GT(command_parent(shell, at), 0) << shell.log();
        expect_shells_cursor(shell.log(), "in the second command");
        shell.type("two\n");
    }
    at = shell.wait_for(prompt, at);
    ASSERT_NE(at, std::string::npos) << shell.log();
    shell.type("echo rc=$?\n");
    ASSERT_NE(shell.wait_for("\nrc=" + std::to_string(c.code) + "\r\n", at), std::string::npos) << shell.log();
    expect_given_back(shell, shell_mode, "ended");
    if (c.command_ends) {
        // Nothing but the shell is left of the session.
        std::vector<pid_t> left = session_members(shell.pid());
        for (int64_t until = now_ms() + deadline_ms; left.size() > 1 && now_ms() < until;
             left = session_members(shell.pid()))
            shell.log(10);
        EXPECT_EQ(left.size(), 1u) << "the command was left running";
    }
    for (pid_t pid : session_members(shell.pid()))
        if (pid != shell.pid()) kill(pid, SIGKILL);
}

const command_case commands[] = {
    {"Returns", during_command::returns, 7, true},
    {"CtrlZThenFg", during_command::ctrl_z, 7, true},
    {"CtrlC", during_command::ctrl_c, 128 + SIGINT, true},
    {"Sigterm", during_command::sigterm, 128 + SIGTERM, false},
    {"Sighup", during_command::sighup, 128 + SIGHUP, true},
};

INSTANTIATE_TEST_SUITE_P(Commands, TerminalShell, ::testing::ValuesIn(commands),
                         [](const ::testing::TestParamInfo<command_case>& info) { return std::string(info.param.name); });

struct hang_up_case {
    const char* name;
    bool under_a_shell;  // a job of an interactive bash; else the program leads the session
    bool stopped;        // stopped with Ctrl+Z in the command first
};

void PrintTo(const hang_up_case& c, std::ostream* out) { *out << c.name; }

class TerminalHangUp : public UnderAShell<hang_up_case> {};

// A program in SHELL, its command a shell running another program, when the terminal
// closes: the program and everything its command started end, as they would had the
// shell started the command.
TEST_P(TerminalHangUp, ACommandEndsWithTheTerminal) {
    const hang_up_case& c = GetParam();
    const char* alone[] = {waits_program, nullptr};
    constexpr char command[] = "echo \"in-command $PPID.\"; sleep 30; true";
    terminal_session session(c.under_a_shell ? shells[0].argv : alone, "shell", !c.under_a_shell, command);
    const pid_t leader = session.pid();
    size_t at = 0;
    if (c.under_a_shell) {
        at = session.wait_for(prompt, 0);
        ASSERT_NE(at, std::string::npos) << session.log();
        session.type("\"$ZV_WAITS\"\n");
    }
    ASSERT_GT(command_parent(session, at), 0) << session.log();
    // The command's shell has started its program (beside the shell, the program and
    // the command's shell).
    const size_t all = c.under_a_shell ? 4 : 3;
    for (int64_t until = now_ms() + deadline_ms; session_members(leader).size() < all && now_ms() < until;)
        session.log(10);
    ASSERT_GE(session_members(leader).size(), all);
    if (c.stopped) {
        session.type("\x1a");
        ASSERT_NE(session.wait_for("Stopped", at), std::string::npos) << session.log();
    }
    session.hang_up();
    ASSERT_NE(session.reap(), -1) << "the session's leader did not end";
    std::vector<pid_t> left = session_members(leader);
    for (int64_t until = now_ms() + deadline_ms; !left.empty() && now_ms() < until; left = session_members(leader))
        usleep(10000);
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the session left, the first " << left[0];
    for (pid_t pid : left) kill(pid, SIGKILL);
}

const hang_up_case hang_ups[] = {
    {"TheProgramLeadsTheSession", false, false},
    {"AJobOfAShell", true, false},
    {"AStoppedJobOfAShell", true, true},
};

INSTANTIATE_TEST_SUITE_P(Commands, TerminalHangUp, ::testing::ValuesIn(hang_ups),
                         [](const ::testing::TestParamInfo<hang_up_case>& info) { return std::string(info.param.name); });

}  // namespace
