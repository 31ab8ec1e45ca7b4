// The terminal given back as the shell had it and taken again. What the program shows
// on its terminal (the console's mode and mouse reports, the own mode of a wait such
// as END's, the cursor) is published here for the code that runs in signal handlers on
// any thread: at the end of the process (the exit and every ending signal, through the
// signal flushes), before a stop and while a SHELL'd command has it, the terminal gets
// the shell's mode, no mouse reports and its own cursor (shown, its own shape); after a
// continue in the foreground, and after the command, it shows the program's again.
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <termios.h>

// The mouse reports the console's key mode turns on: every motion, in SGR form.
inline constexpr char terminal_mouse_on[] = "\x1b[?1003h\x1b[?1006h";
inline constexpr char terminal_mouse_off[] = "\x1b[?1003l\x1b[?1006l";

// The console's terminal: the input descriptor whose mode is set, and the output one
// that takes mouse reports and the cursor (-1 when it is no terminal). Forgets what
// was shown and the shell's mode (start-up, tests).
void terminal_restore_attach(int in_fd, int out_fd);

// One change of what the terminal shows. On the calling thread every signal but the
// faults waits until the change is over (no handler meets it half made, and no stop
// comes inside it); a handler on another thread that gives the terminal back waits
// for it. may_show is false once the terminal is given back (a stop under way, or the
// end of the process): the change is published and not shown, and the continue
// shows it.
class terminal_change {
public:
    terminal_change();
    ~terminal_change();
    terminal_change(const terminal_change&) = delete;
    terminal_change& operator=(const terminal_change&) = delete;
    bool may_show() const { return may_show_; }

private:
    sigset_t before_;
    bool may_show_;
};

// The shell's mode of the input terminal: taken once, in the foreground, before the
// console's first change. False when it is not known and cannot be taken.
bool terminal_take_shell_mode();
bool terminal_shell_mode(termios* mode);

// Published inside a terminal_change, on any thread:
// the console's mode on its input terminal (nullptr: the shell's) and its mouse reports;
void terminal_publish_console(const termios* mode, bool mouse);
// a wait's own mode on fd, above the console's (nullptr: the wait is over), and the
// mode it replaced there;
void terminal_publish_wait(int fd, const termios* mode, const termios* replaced);
// the program's cursor, hidden or shown, and its shape (0: the terminal's own; else the
// parameter of ESC [ n SP q), written now where the change may show and the process
// has the terminal in its foreground, else once it has it there again (a process in
// the background leaves the terminal's cursor alone, so that no stop of it leaves the
// program's behind);
void terminal_set_cursor(const terminal_change& change, bool hidden, int shape);
// the terminal lent to a child that the program waits for (SHELL), or left for good
// to another program (CHAIN, RUN): stops, continues and the end leave it alone. The
// lend shows the terminal's own cursor, and its end the program's again;
void terminal_publish_lent(bool lent);
// a SHELL's command about to start on the lent terminal: false once the process's end
// has begun
// (nothing starts then, so that no command outlives the hang-up that ends it); else
// terminal_publish_lent_to follows with the spawn's pid;
bool terminal_command_starts();
// the child of a SHELL that has the lent terminal (0: none, or it could not start): an
// end of the process by
// a hang-up (SIGHUP, or the terminal hung up) passes the hang-up on to it, as a shell
// passes it on to its jobs.
void terminal_publish_lent_to(pid_t child);
// Whether a wait's own mode is published: the wait has the terminal for its length.
bool terminal_wait_holds();

// A stop gave the terminal back and the foreground has not taken it again yet.
bool terminal_given_back();
// The process was continued after the stop that gave the terminal back, and nothing
// took the terminal again yet, or the program's cursor waits to be shown: the
// program's polls and waits take it back once they are in the foreground (a job
// continued in the background and brought to the foreground later gets no continue
// signal). Before the continue they must not: the stop is under way.
bool terminal_take_back_due();
// The process goes on after a stop (a continue signal, or the stop's own handler once
// it is continued). Async-signal-safe.
void terminal_continued();

// Before a stop: in the foreground, the terminal as the shell had it (the wait's
// replaced mode, the shell's mode, mouse reports off, its own cursor).
// Async-signal-safe.
void terminal_give_back();
// After a continue, in the foreground: the program's mode, mouse reports and cursor
// again, where a stop gave them back or a shell put its own mode back. Nothing in the
// background: the first input poll or wait in the foreground calls it again.
// Async-signal-safe.
void terminal_take_back();
// The end of the process: given back for good, in the background too as far as the
// terminal allows; nothing is shown after it. A SHELL'd command that has the terminal
// gets the hang-up that ends the process. Async-signal-safe.
void console_terminal_restore();
// The restore among the flushes that every ending signal runs.
void terminal_restore_on_ending_signals();
