// The terminal's restore on a pseudo-terminal: given back before a stop (the shell's
// mode, mouse reports off, the cursor shown, a wait's replaced mode), taken again after
// the continue, left alone while a stop is under way, and given back for good at the end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/console_controls.h"
#include "platform/console_terminal.h"
#include "platform/console_terminal_restore.h"
#include "platform/console_terminal_stop.h"
#include "platform/console_terminal_wait.h"
#include "platform/pty_fixture.h"

namespace {

constexpr char mouse_on[] = "\x1b[?1003h\x1b[?1006h";
constexpr char mouse_off[] = "\x1b[?1003l\x1b[?1006l";

bool keys(const termios& t) { return !(t.c_lflag & (ICANON | ECHO)); }
bool lines(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }

void key_wait_mode(termios* t) {
    t->c_lflag &= ~tcflag_t(ICANON | ECHO);
    t->c_cc[VMIN] = 1;
    t->c_cc[VTIME] = 0;
}

TEST(ConsoleTerminalRestore, AStopGivesTheShellItsTerminalAndTheContinueTakesItBack) {
    pseudo_terminal pty;
    const termios shell = pty.mode();
    console_set_mode(console_mode::keys);
    console_terminal_set_cursor(false, 25);
    pty.output();

    terminal_give_back();
    EXPECT_TRUE(terminal_given_back());
    EXPECT_EQ(pty.mode().c_lflag, shell.c_lflag);
    EXPECT_EQ(pty.output(), std::string(mouse_off) + "\x1b[?25h\x1b[0 q");
    // Before the continue nothing takes the terminal again: the stop is under way.
    EXPECT_FALSE(terminal_take_back_due());
    EXPECT_EQ(console_input_state(), console_input::none);
    EXPECT_EQ(pty.mode().c_lflag, shell.c_lflag);
    EXPECT_EQ(pty.output(), "");

    terminal_continued();
    EXPECT_TRUE(terminal_take_back_due());
    terminal_take_back();
    EXPECT_FALSE(terminal_given_back());
    EXPECT_TRUE(keys(pty.mode()));
    EXPECT_EQ(pty.output(), std::string(mouse_on) + "\x1b[?25l\x1b[4 q");
    console_terminal_restore();
}

// A mode and a cursor the program sets while the terminal is given back are not shown
// then; the continue shows them.
TEST(ConsoleTerminalRestore, AChangeDuringAStopShowsAtTheContinue) {
    pseudo_terminal pty;
    const termios shell = pty.mode();
    console_set_mode(console_mode::line);
    terminal_give_back();
    console_set_mode(console_mode::keys);
    console_terminal_set_cursor(false, 80);
    EXPECT_EQ(pty.mode().c_lflag, shell.c_lflag);
    EXPECT_EQ(pty.output(), "");
    EXPECT_FALSE(terminal_take_back_due());
    terminal_continued();
    terminal_take_back();
    EXPECT_TRUE(keys(pty.mode()));
    EXPECT_EQ(pty.output(), std::string(mouse_on) + "\x1b[?25l\x1b[2 q");
    EXPECT_FALSE(terminal_take_back_due());
    console_terminal_restore();
    EXPECT_EQ(pty.output(), std::string(mouse_off) + "\x1b[?25h\x1b[0 q");
}

// A SHELL'd command gets the terminal's own cursor and the program its own back after
// it; while the command has the terminal, a stop, the continue and the end leave it
// alone. A cursor the program never gave a shape is not given one.
TEST(ConsoleTerminalRestore, ALendShowsTheTerminalsOwnCursorAndItsEndTheProgramsAgain) {
    struct lend_case {
        int32_t size;           // the cursor statement's, -1 for none
        const char *hidden, *lent;
    } cases[] = {
        {80, "\x1b[?25l\x1b[2 q", "\x1b[?25h\x1b[0 q"},
        {25, "\x1b[?25l\x1b[4 q", "\x1b[?25h\x1b[0 q"},
        {-1, "\x1b[?25l", "\x1b[?25h"},
    };
    for (const lend_case& c : cases) {
        SCOPED_TRACE(c.size);
        pseudo_terminal pty;
        console_terminal_set_cursor(false, c.size);
        EXPECT_EQ(pty.output(), c.hidden);
        const console_mode mode = console_lend_terminal();
        EXPECT_EQ(pty.output(), c.lent);
        terminal_give_back();
        terminal_continued();
        terminal_take_back();
        EXPECT_EQ(pty.output(), "");
        console_take_back_terminal(mode);
        EXPECT_EQ(pty.output(), c.hidden);
        console_lend_terminal();
        EXPECT_EQ(pty.output(), c.lent);
        console_terminal_restore();
        EXPECT_EQ(pty.output(), "");
    }
}

// A wait's own mode above the console's: the stop gives back the shell's mode, the
// continue the wait's (not the console's), and the wait's end the console's.
TEST(ConsoleTerminalRestore, AWaitsOwnModeIsGivenBackAndTakenAgainAboveTheConsoles) {
    pseudo_terminal pty;
    const termios shell = pty.mode();
    console_set_mode(console_mode::keys);
    const termios console_keys = pty.mode();
    ASSERT_EQ(console_keys.c_cc[VMIN], 0);
    {
        terminal_wait_mode wait(pty.slave(), key_wait_mode, false);
        ASSERT_TRUE(wait.foreground());
        EXPECT_EQ(pty.mode().c_cc[VMIN], 1);
        // The console's input polls (another thread in a key wait) leave it alone.
        pty.output();
        EXPECT_EQ(console_input_state(), console_input::none);
        EXPECT_EQ(pty.mode().c_cc[VMIN], 1);
        EXPECT_EQ(pty.output(), "");
        terminal_give_back();
        EXPECT_EQ(pty.mode().c_lflag, shell.c_lflag);
        EXPECT_EQ(pty.mode().c_cc[VMIN], shell.c_cc[VMIN]);
        terminal_continued();
        terminal_take_back();
        EXPECT_TRUE(keys(pty.mode()));
        EXPECT_EQ(pty.mode().c_cc[VMIN], 1);
        // A shell that put its own mode back without a stop of ours (SIGSTOP): the
        // wait's next look sets its mode again.
        tcsetattr(pty.slave(), TCSANOW, &shell);
        EXPECT_TRUE(wait.foreground());
        EXPECT_EQ(pty.mode().c_cc[VMIN], 1);
        EXPECT_TRUE(keys(pty.mode()));
    }
    EXPECT_EQ(pty.mode().c_cc[VMIN], 0);
    EXPECT_TRUE(keys(pty.mode()));
    console_terminal_restore();
    EXPECT_EQ(pty.mode().c_lflag, shell.c_lflag);
}

// The end gives the terminal back once, for good: nothing the program does after it
// shows, until the console is attached again.
TEST(ConsoleTerminalRestore, TheEndIsForGood) {
    pseudo_terminal pty;
    const termios shell = pty.mode();
    console_set_mode(console_mode::keys);
    pty.output();
    console_terminal_restore();
    EXPECT_EQ(pty.output(), mouse_off);
    console_set_mode(console_mode::line);
    console_set_mode(console_mode::keys);
    EXPECT_EQ(pty.mode().c_lflag, shell.c_lflag);
    EXPECT_EQ(pty.output(), "");
    console_terminal_restore();
    EXPECT_EQ(pty.output(), "");
}

void own_handler(int) {}

// A disposition that is not the default at start-up (an ignore from the parent, a
// handler of the program's own) stays; a default one gets the runtime's handler.
TEST(ConsoleTerminalRestore, OnlyDefaultDispositionsGetTheHandlers) {
    struct disposition_case {
        void (*stop)(int);
        void (*cont)(int);
        bool stop_replaced, cont_replaced;
    };
    const disposition_case cases[] = {
        {SIG_DFL, SIG_DFL, true, true},
        {SIG_IGN, SIG_DFL, false, true},
        {SIG_DFL, own_handler, true, false},
        {own_handler, SIG_IGN, false, false},
    };
    for (const disposition_case& c : cases) {
        pid_t child = fork();
        if (child == 0) {
            signal(SIGTSTP, c.stop);
            signal(SIGCONT, c.cont);
            console_terminal_handle_stops();
            struct sigaction stop {}, cont {};
            sigaction(SIGTSTP, nullptr, &stop);
            sigaction(SIGCONT, nullptr, &cont);
            bool stop_ok = (stop.sa_handler != c.stop) == c.stop_replaced;
            bool cont_ok = (cont.sa_handler != c.cont) == c.cont_replaced;
            _exit(stop_ok && cont_ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "case " << (&c - cases) << " status " << status;
    }
}

// The handlers, in a child: stopped for good with SIGSTOP (which no handler sees) while
// the shell puts its own mode back, the child takes its mode and mouse reports again
// at SIGCONT; stopped with SIGTSTP, it gives the terminal back first.
TEST(ConsoleTerminalRestore, TheHandlersGiveBackBeforeAStopAndTakeBackAtTheContinue) {
    pseudo_terminal pty;
    const termios shell = pty.mode();
    pty.output();
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // a group with its parent outside: never orphaned, so it can stop
        signal(SIGTSTP, SIG_DFL);
        signal(SIGCONT, SIG_DFL);
        console_terminal_handle_stops();
        console_set_mode(console_mode::line);
        console_set_mode(console_mode::keys);
        for (;;) pause();
    }
    auto wait_until = [&](auto test) {
        for (int i = 0; i < 5000; i++) {
            if (test()) return true;
            timespec t{0, 1'000'000};
            nanosleep(&t, nullptr);
        }
        return false;
    };
    auto stopped = [&] {
        int status = 0;
        return waitpid(child, &status, WUNTRACED | WNOHANG) == child && WIFSTOPPED(status);
    };
    std::string seen;
    ASSERT_TRUE(wait_until([&] { return keys(pty.mode()); }));

    kill(child, SIGSTOP);
    ASSERT_TRUE(wait_until(stopped));
    tcsetattr(pty.slave(), TCSANOW, &shell);
    seen = pty.sent();
    kill(child, SIGCONT);
    EXPECT_TRUE(wait_until([&] { return keys(pty.mode()); })) << "not taken again after SIGSTOP";
    EXPECT_TRUE(wait_until([&] { return (seen += pty.sent()).rfind(mouse_on) != std::string::npos; }));

    seen.clear();
    kill(child, SIGTSTP);
    ASSERT_TRUE(wait_until(stopped));
    EXPECT_TRUE(lines(pty.mode()));
    seen = pty.sent();
    EXPECT_NE(seen.find(mouse_off), std::string::npos);
    kill(child, SIGCONT);
    EXPECT_TRUE(wait_until([&] { return keys(pty.mode()); })) << "not taken again after SIGTSTP";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace
