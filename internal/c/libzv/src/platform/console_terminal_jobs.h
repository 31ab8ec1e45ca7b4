// Job control at the terminal. A terminal belongs to its foreground process group;
// the kernel stops a process of a background group (a job started with `&`, or one
// that `timeout` or a test runner put in a group of its own) that flushes or sets its
// controlling terminal (SIGTTOU) or reads from it (SIGTTIN). The runtime flushes and
// sets a terminal only through these calls, so that it is never stopped for what it
// does to a terminal it does not own, and reads one only where the program cannot go
// on without the input, as any reader of its terminal does.
#pragma once
#include <signal.h>
#include <termios.h>

// Whether the terminal on fd may be flushed or set now: the process is in its
// foreground group, or it is not the process's controlling terminal (job control
// does not reach it), or it hung up. Async-signal-safe.
bool terminal_owned(int fd);

// SIGTTOU blocked on the calling thread for the guard's life. The process may be
// moved to the background at any moment, also between terminal_owned and the call
// it allowed; with the signal blocked the kernel lets that call through instead of
// stopping the process. Async-signal-safe.
class terminal_stop_guard {
public:
    terminal_stop_guard();
    ~terminal_stop_guard();
    terminal_stop_guard(const terminal_stop_guard&) = delete;
    terminal_stop_guard& operator=(const terminal_stop_guard&) = delete;

private:
    sigset_t before_;
};

// Drops the input waiting on the terminal, and sets its mode (TCSANOW): only while
// the terminal is owned, under the guard. False when nothing was done (not owned, or
// the call failed). Async-signal-safe.
bool terminal_flush_input(int fd);
bool terminal_set_mode(int fd, const termios& mode);

// Before a read the program cannot go on without. In the background the process
// stops for terminal input (SIGTTIN) as any reader does, and this returns once it is
// in the foreground again. False when the kernel refuses the read instead of stopping
// the process (its group is orphaned, or it ignores SIGTTIN): the caller takes that as
// the end of input, as a read would give it.
bool terminal_wait_foreground(int fd);
