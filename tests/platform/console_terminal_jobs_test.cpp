// The console terminal under job control: a program in a background group of its
// terminal neither flushes nor sets it and is never stopped for trying; it stops for
// input only where it must read, and shows its mode once it is in the foreground.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/console_terminal.h"
#include "platform/console_terminal_jobs.h"
#include "platform/pty_fixture.h"

namespace {

int pending(int fd) {
    int n = -1;
    ioctl(fd, FIONREAD, &n);
    return n;
}

bool same_lines(const termios& a, const termios& b) {
    const tcflag_t bits = ICANON | ECHO;
    return (a.c_lflag & bits) == (b.c_lflag & bits);
}

// The job: the console on its terminal, in a background group. The number of the first
// check that fails, 0 when all hold.
int background_job(int tty, const termios& shell_mode) {
    FILE* out = fdopen(dup(tty), "w");
    console_terminal_use(tty, out);
    if (terminal_owned(tty)) return 1;
    // The mode waits for the foreground; the typed line is the foreground's.
    console_set_mode(console_mode::keys);
    termios now{};
    tcgetattr(tty, &now);
    if (!same_lines(now, shell_mode)) return 2;
    console_flush_input();
    if (console_input_state() != console_input::none) return 3;
    if (terminal_flush_input(tty) || terminal_set_mode(tty, now)) return 4;
    // A read the terminal refuses (SIGTTIN ignored) is the end of input.
    signal(SIGTTIN, SIG_IGN);
    if (console_wait_foreground()) return 5;
    signal(SIGTTIN, SIG_DFL);
    // A read that must be made stops the job until the shell brings it to the
    // foreground; there the mode shows and the flush drops the typed line.
    if (!console_wait_foreground()) return 6;
    tcgetattr(tty, &now);
    if (now.c_lflag & (ICANON | ECHO)) return 7;
    console_flush_input();
    if (pending(tty) != 0) return 8;
    console_terminal_restore();
    tcgetattr(tty, &now);
    if (!same_lines(now, shell_mode)) return 9;
    return 0;
}

// A shell with job control in a new session on a new pseudo-terminal: it types a line,
// starts the job in the background and brings it to the foreground when it stops for
// input. The first check that fails, 0 when all hold.
int shell_session() {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 20;
    if (setsid() < 0) return 21;
    int tty = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) return 22;
    termios shell_mode{};
    tcgetattr(tty, &shell_mode);
    if (write(master, "abc\n", 4) != 4) return 23;
    for (int i = 0; i < 1000 && pending(tty) != 4; i++) usleep(1000);
    if (!terminal_owned(tty)) return 24;

    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        _exit(background_job(tty, shell_mode));
    }
    setpgid(job, job);
    int stops = 0;
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) != job) return 25;
        if (WIFEXITED(status)) return WEXITSTATUS(status) ? WEXITSTATUS(status) : stops == 1 ? 0 : 26;
        if (!WIFSTOPPED(status)) return 27;
        if (WSTOPSIG(status) != SIGTTIN || ++stops > 1) {
            kill(job, SIGKILL);
            return WSTOPSIG(status) == SIGTTOU ? 28 : 29;
        }
        termios now{};
        tcgetattr(tty, &now);
        if (pending(tty) != 4 || !same_lines(now, shell_mode)) {
            kill(job, SIGKILL);
            return 30;
        }
        signal(SIGTTOU, SIG_IGN);  // a shell hands its terminal over without being stopped
        tcsetpgrp(tty, job);
        kill(-job, SIGCONT);
    }
}

// Checks 1-9 are the job's, 20 and above the shell's: 28 the job was stopped for
// setting or flushing the terminal, 30 it changed the mode or flushed in the background.
TEST(ConsoleTerminalJobs, ABackgroundJobLeavesTheTerminalAloneAndStopsOnlyToRead) {
    pid_t shell = fork();
    if (shell == 0) _exit(shell_session());
    int status = 0;
    ASSERT_EQ(waitpid(shell, &status, 0), shell);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A shell that stops the program (Ctrl+Z) puts its own mode back; once the program
// goes on, its next input poll shows its mode again, mouse reports included.
TEST(ConsoleTerminalJobs, AModeTakenAwayIsShownAgainAtTheNextPoll) {
    pseudo_terminal pty;
    const termios shell_mode = pty.mode();
    console_set_mode(console_mode::keys);
    pty.output();
    tcsetattr(pty.slave(), TCSANOW, &shell_mode);
    EXPECT_EQ(console_input_state(), console_input::none);
    EXPECT_FALSE(pty.mode().c_lflag & (ICANON | ECHO));
    EXPECT_EQ(pty.output(), "\x1b[?1003h\x1b[?1006h");
    EXPECT_EQ(console_input_state(), console_input::none);
    EXPECT_EQ(pty.output(), "") << "a mode in force is not set again";

    console_set_mode(console_mode::line);
    pty.output();
    termios no_echo = shell_mode;
    no_echo.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(pty.slave(), TCSANOW, &no_echo);
    console_input_state();
    EXPECT_TRUE(pty.mode().c_lflag & ECHO);
    EXPECT_EQ(pty.output(), "");
    console_terminal_restore();
}

}  // namespace
