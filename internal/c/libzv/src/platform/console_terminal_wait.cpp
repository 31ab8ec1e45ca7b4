// A wait's own terminal mode: set in the foreground, set again after a stop, and put
// back at its end.
#include "platform/console_terminal_wait.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "platform/console_terminal_jobs.h"
#include "platform/console_terminal_restore.h"

namespace {

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// How often a wait looks at the terminal's mode and the process's group.
constexpr int step_ms = 50;

// What a wait's mode is about: line editing, echo, signal keys and how reads end (the
// kernel's own flags, such as the one it sets while output is discarded, are not).
bool same_mode(const termios& a, const termios& b) {
    const tcflag_t bits = ICANON | ECHO | ISIG;
    return (a.c_lflag & bits) == (b.c_lflag & bits) && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME] && a.c_cc[VSUSP] == b.c_cc[VSUSP];
}

}  // namespace

terminal_wait_mode::terminal_wait_mode(int fd, void (*change)(termios*), bool drop_typed)
    : fd_(fd), change_(change), terminal_(isatty(fd) == 1), drop_typed_(drop_typed) {}

terminal_wait_mode::~terminal_wait_mode() {
    if (!taken_) return;
    terminal_change change;
    terminal_publish_wait(fd_, nullptr, nullptr);
    if (set_ && change.may_show()) terminal_set_mode(fd_, replaced_);
}

bool terminal_wait_mode::foreground() {
    if (!terminal_) return true;
    if (!terminal_owned(fd_) && !terminal_wait_foreground(fd_)) return false;
    // Continued in the foreground without a continue signal (a shell's fg of a job
    // that ran in the background): the stop's give-back is taken back here.
    if (terminal_take_back_due()) terminal_take_back();
    termios now{};
    if (tcgetattr(fd_, &now) != 0) return true;
    if (taken_ && same_mode(now, wanted_)) return true;
    terminal_change change;
    if (!terminal_owned(fd_)) return true;  // moved to the background: the next look stops
    if (!taken_) {
        replaced_ = wanted_ = now;
        change_(&wanted_);
        taken_ = true;
        terminal_publish_wait(fd_, &wanted_, &replaced_);
    }
    if (!change.may_show()) return true;
    if (terminal_set_mode(fd_, wanted_)) {
        set_ = true;
        if (drop_typed_) {
            drop_typed_ = false;
            terminal_flush_input(fd_);
        }
    }
    return true;
}

terminal_wait_mode::result terminal_wait_mode::read(uint8_t* byte, int timeout_ms) {
    const int64_t deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
    for (;;) {
        if (!foreground()) return result::end;
        int step = step_ms;
        if (deadline >= 0) {
            int64_t left = deadline - now_ms();
            if (left <= 0) return result::none;
            if (left < step) step = int(left);
        }
        pollfd p{fd_, POLLIN, 0};
        int ready = poll(&p, 1, step);
        if (ready < 0 && errno != EINTR) return result::end;
        if (ready <= 0) continue;
        ssize_t n = ::read(fd_, byte, 1);
        if (n == 1) return result::byte;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return result::end;
    }
}

void terminal_key_mode(termios* t) {
    t->c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t->c_cc[VMIN] = 1;
    t->c_cc[VTIME] = 0;
}
