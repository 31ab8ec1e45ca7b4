// The console terminal's modes: the one the program is in, the one the terminal shows,
// and the hand-overs of the terminal to a child or another program.
#include <termios.h>

#include <cstdio>

#include "platform/console_terminal.h"
#include "platform/console_terminal_jobs.h"
#include "platform/console_terminal_restore.h"
#include "platform/console_terminal_state.h"

namespace {

// The mode the program is in, and the one in force on the terminal: they differ while
// the process is in the background, where the terminal is not its to set.
console_mode current_mode = console_mode::saved;
console_mode shown_mode = console_mode::saved;
// Another program has the terminal: modes are no longer ours to set.
bool left_to_another = false;

// An escape sequence: only to a terminal, through the same stream as the text.
void write_mode_sequence(const char* sequence) {
    if (console_output_is_terminal()) fputs(sequence, console_terminal_out());
}

termios mode_termios(console_mode mode) {
    termios t{};
    terminal_shell_mode(&t);
    if (mode == console_mode::line) {
        t.c_lflag |= ICANON | ECHO;
    } else if (mode == console_mode::keys) {
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
    }
    return t;
}

// Whether the terminal no longer has the mode shown on it: a shell that stops the
// program (Ctrl+Z) puts its own mode back and does not restore the program's when it
// continues it.
bool shown_mode_lost() {
    termios now{};
    if (tcgetattr(console_terminal_in_fd(), &now) != 0) return false;
    const termios want = mode_termios(shown_mode);
    const tcflag_t line_bits = ICANON | ECHO;
    if ((now.c_lflag & line_bits) != (want.c_lflag & line_bits)) return true;
    return shown_mode == console_mode::keys &&
           (now.c_cc[VMIN] != want.c_cc[VMIN] || now.c_cc[VTIME] != want.c_cc[VTIME]);
}

}  // namespace

void console_modes_attach() {
    current_mode = shown_mode = console_mode::saved;
    left_to_another = false;
}

void console_terminal_show_mode() {
    if (!console_input_is_terminal() || left_to_another) return;
    // In the foreground after a stop and a continue that found it in the background.
    if (terminal_take_back_due() && terminal_owned(console_terminal_in_fd())) terminal_take_back();
    if (shown_mode == current_mode && current_mode == console_mode::saved) return;
    if (!terminal_owned(console_terminal_in_fd())) return;  // the next input poll or change in the foreground shows it
    // The same mode again only where the terminal lost it (a mode was shown, so the
    // shell's is known), and not while a wait (END's, a dialog's question) has the
    // terminal in a mode of its own.
    const bool lost = shown_mode == current_mode;
    if (lost && (terminal_wait_holds() || !shown_mode_lost())) return;
    // A move to the background after the check cannot stop the process in the middle
    // of the change, nor can a stop or an ending signal meet it half made.
    terminal_change change;
    if (!terminal_owned(console_terminal_in_fd())) return;
    if (!terminal_take_shell_mode()) return;  // taken in the foreground, where it is the shell's
    console_terminal_guard_ending_signals();
    const termios t = mode_termios(current_mode);
    terminal_publish_console(current_mode == console_mode::saved ? nullptr : &t, current_mode == console_mode::keys);
    if (change.may_show()) {
        // Given back meanwhile (a stop under way): the continue shows what was published.
        fflush(console_terminal_out());
        if (shown_mode == console_mode::keys && current_mode != console_mode::keys) write_mode_sequence(terminal_mouse_off);
        if (current_mode == console_mode::keys && (shown_mode != console_mode::keys || lost)) write_mode_sequence(terminal_mouse_on);
        fflush(console_terminal_out());
        tcsetattr(console_terminal_in_fd(), TCSANOW, &t);
    }
    shown_mode = current_mode;
}

console_mode console_set_mode(console_mode mode) {
    console_flush();  // the program reads input or waits: what it printed is shown first
    console_mode before = current_mode;
    if (!console_input_is_terminal() || left_to_another) return before;
    current_mode = mode;
    console_terminal_show_mode();
    return before;
}

bool console_wait_foreground() {
    if (!console_input_is_terminal() || left_to_another) return true;
    if (!terminal_wait_foreground(console_terminal_in_fd())) return false;
    console_terminal_show_mode();
    return true;
}

console_mode console_lend_terminal() {
    console_mode mode = console_set_mode(console_mode::saved);
    terminal_publish_lent(true);
    return mode;
}

bool console_lending_starts() { return terminal_command_starts(); }

void console_lent_to(pid_t child) { terminal_publish_lent_to(child); }

void console_take_back_terminal(console_mode mode) {
    terminal_publish_lent(false);
    console_set_mode(mode);
}

void console_leave_terminal() {
    console_flush();
    left_to_another = true;
    terminal_publish_lent(true);
}
