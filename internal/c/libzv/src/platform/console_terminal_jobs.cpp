// Job control at the terminal: flushes and mode changes only in the foreground, and
// the stop of a background reader.
#include "platform/console_terminal_jobs.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

bool terminal_owned(int fd) {
    int saved_errno = errno;
    pid_t foreground = tcgetpgrp(fd);
    errno = saved_errno;
    // A failure means no job control to fear: not the controlling terminal (ENOTTY),
    // or one that hung up (EIO). A terminal without a foreground group (0) stops
    // nobody either.
    return foreground <= 0 || foreground == getpgrp();
}

terminal_stop_guard::terminal_stop_guard() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &stop, &before_);
}

terminal_stop_guard::~terminal_stop_guard() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

bool terminal_flush_input(int fd) {
    int saved_errno = errno;
    terminal_stop_guard guard;
    bool done = terminal_owned(fd) && tcflush(fd, TCIFLUSH) == 0;
    errno = saved_errno;
    return done;
}

bool terminal_set_mode(int fd, const termios& mode) {
    int saved_errno = errno;
    terminal_stop_guard guard;
    bool done = terminal_owned(fd) && tcsetattr(fd, TCSANOW, &mode) == 0;
    errno = saved_errno;
    return done;
}

bool terminal_wait_foreground(int fd) {
    // A read of no bytes passes the terminal's job-control check and nothing else: in
    // the foreground it gives 0 at once; in the background the kernel stops the
    // process with SIGTTIN and, once it is continued, checks again.
    char none;
    for (;;) {
        if (read(fd, &none, 0) >= 0) return true;
        if (errno == EINTR) continue;
        return errno != EIO;
    }
}
