// The terminal's restore: what the program shows, published for signal handlers, and
// the terminal given back at the end and at a stop, and taken again after a continue.
#include "platform/console_terminal_restore.h"

#include <errno.h>
#include <pthread.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/console_terminal_jobs.h"
#include "platform/process_exit.h"

namespace {

// Everything the signal-time code needs, as one value.
struct shown_state {
    int in_fd, out_fd;
    int wait_fd;  // -1: no wait has a mode of its own
    bool shell_known, console_active, mouse, lent;
    termios shell, console, wait, wait_replaced;
};

// Writers keep the value under the mutex and publish a copy word by word under a
// sequence count (odd while it changes); a reader copies it and checks the count.
// Every writer blocks the signals while it publishes, so a handler never waits for a
// change that its own thread left half made.
constexpr size_t word_count = (sizeof(shown_state) + 7) / 8;
std::mutex publish_mutex;
shown_state master{0, -1, -1, false, false, false, false, {}, {}, {}, {}};
std::atomic<uint32_t> sequence{0};
std::atomic<uint64_t> words[word_count];

// Stops given back, the last one the process was continued from, and the one the
// terminal was taken again for: between a give-back and the stop itself nothing but
// a continue takes the terminal again.
std::atomic<uint32_t> gave_back{0}, continued{0}, taken_back{0};
// The end of the process has given the terminal back for good.
std::atomic<bool> ended{false};
// Threads inside a change of what the terminal shows.
std::atomic<int> changers{0};

// The program's cursor, and what the terminal shows of it (0: the terminal's own, as the
// shell had it): bit 0 hidden, the rest the shape's parameter of ESC [ n SP q (0: the
// terminal's own shape). The terminal shows the program's cursor only while the
// process has it in the foreground; a give-back shows the terminal's own again.
std::atomic<uint8_t> cursor_wanted{0}, cursor_shown{0};
// The terminal is lent to a child or left to another program, and the child of a SHELL
// that has it (0: none, -1: one being started).
std::atomic<bool> lent_now{false};
std::atomic<pid_t> borrower{0};
// SHELLs between their check of the end and the pid their spawn tells: the end waits
// for them, so that no command starts after its hang-up was passed on.
std::atomic<int> starting{0};

constexpr char cursor_show[] = "\x1b[?25h";
constexpr char cursor_hide[] = "\x1b[?25l";
constexpr char shape_reset[] = "\x1b[0 q";

// Every signal but the faults, which cannot wait.
sigset_t deferred_signals() {
    sigset_t set;
    sigfillset(&set);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&set, fault);
    return set;
}

void publish_locked() {
    uint64_t copy[word_count] = {};
    memcpy(copy, &master, sizeof master);
    // Sequentially consistent throughout: no word moves out from between the counts.
    uint32_t s = sequence.load();
    sequence.store(s + 1);
    for (size_t i = 0; i < word_count; i++) words[i].store(copy[i]);
    sequence.store(s + 2);
}

// Changes the value and publishes it, with the signals held off.
template <typename F>
void publish(F change) {
    sigset_t all = deferred_signals(), before;
    pthread_sigmask(SIG_BLOCK, &all, &before);
    {
        std::lock_guard<std::mutex> lock(publish_mutex);
        change(master);
        publish_locked();
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void pause_ms(long ms) {
    timespec t{0, ms * 1'000'000};
    nanosleep(&t, nullptr);
}

// The published value; false when a writer on another thread never finished (it is
// stuck or stopped): then nothing is touched.
bool read_shown(shown_state* out) {
    for (int attempt = 0; attempt < 400; attempt++) {
        uint32_t before = sequence.load();
        if (!(before & 1)) {
            uint64_t copy[word_count];
            for (size_t i = 0; i < word_count; i++) copy[i] = words[i].load();
            if (sequence.load() == before) {
                memcpy(out, copy, sizeof *out);
                return true;
            }
        }
        pause_ms(1);
    }
    return false;
}

// Waits a while for changes under way on other threads (never for one stuck in a
// write to a terminal that does not take it).
void wait_for_changers() {
    for (int i = 0; i < 200 && changers.load() > 0; i++) pause_ms(1);
}

void put(int fd, const char* bytes, size_t length) {
    while (fd >= 0 && length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= size_t(n);
    }
}

// The cursor as the code says, from the state the terminal shows now: its visibility,
// and its shape where either has one (the terminal's own shape is ESC [ 0 SP q).
void put_cursor(int fd, uint8_t code, uint8_t now) {
    char bytes[sizeof cursor_show + sizeof shape_reset];
    size_t n = 0;
    const char* visibility = code & 1 ? cursor_hide : cursor_show;
    memcpy(bytes, visibility, sizeof cursor_show - 1);
    n += sizeof cursor_show - 1;
    if ((code | now) >> 1) {
        memcpy(bytes + n, shape_reset, sizeof shape_reset - 1);
        bytes[n + 2] = char('0' + (code >> 1));
        n += sizeof shape_reset - 1;
    }
    put(fd, bytes, n);
}

// The terminal's own cursor again where it shows the program's.
void give_back_cursor(int fd) {
    const uint8_t now = cursor_shown.load();
    if (!now) return;
    if (now & 1) put(fd, cursor_show, sizeof cursor_show - 1);
    if (now >> 1) put(fd, shape_reset, sizeof shape_reset - 1);
    cursor_shown.store(0);
}

// The program's cursor where the terminal does not show it. Two threads may both write
// it (the program's statement, the housekeeping pass's take-back): the pass compares
// again and writes once more where the other wrote last with a cursor since changed.
void show_program_cursor(int fd) {
    const uint8_t want = cursor_wanted.load(), now = cursor_shown.load();
    if (want == now) return;
    put_cursor(fd, want, now);
    cursor_shown.store(want);
}

// Whether the terminal on fd has hung up (its descriptors answer EIO).
bool hung_up(int fd) {
    if (fd < 0) return false;
    int saved_errno = errno;
    bool gone = tcgetpgrp(fd) < 0 && errno == EIO;
    errno = saved_errno;
    return gone;
}

// A SHELL'd command that has the terminal when the process ends by a hang-up (SIGHUP,
// or a terminal that hung up) gets the hang-up too, as a shell passes it on to its
// jobs: the process's group where the process leads it (the command and whatever it
// started there), else the command alone while it runs. A stopped one is continued to
// take it.
void pass_hang_up_on(const shown_state& s) {
    for (int i = 0; i < 500 && starting.load() > 0; i++) pause_ms(1);
    const pid_t child = borrower.load();
    if (child == 0) return;
    if (libzv_end_signal() != SIGHUP && !hung_up(s.in_fd) && !hung_up(s.out_fd)) return;
    pid_t target = -getpid();
    if (getpgrp() != getpid()) {
        if (child < 0) return;
        siginfo_t info{};
        if (waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) return;
        target = child;
    }
    kill(target, SIGHUP);
    kill(target, SIGCONT);
}

// Whether the terminal's mode is the one wanted: line editing and echo, and for reads
// without line editing their minimum and time.
bool in_force(int fd, const termios& wanted) {
    termios now{};
    if (tcgetattr(fd, &now) != 0) return true;  // nothing that could be set again
    const tcflag_t bits = ICANON | ECHO;
    if ((now.c_lflag & bits) != (wanted.c_lflag & bits)) return false;
    return (wanted.c_lflag & ICANON) ||
           (now.c_cc[VMIN] == wanted.c_cc[VMIN] && now.c_cc[VTIME] == wanted.c_cc[VTIME]);
}

// The signals held off on this thread and the thread counted among the changers, for
// the handlers' own changes.
class handler_change {
public:
    handler_change() {
        sigset_t all = deferred_signals();
        pthread_sigmask(SIG_BLOCK, &all, &before_);
        changers.fetch_add(1);
    }
    ~handler_change() {
        changers.fetch_sub(1);
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    handler_change(const handler_change&) = delete;
    handler_change& operator=(const handler_change&) = delete;

private:
    sigset_t before_;
};

// The terminal as the shell had it: the wait's replaced mode, then the shell's, with
// mouse reports off and the terminal's own cursor. At a stop only in the foreground;
// at the end the mouse reports and the cursor also from the background, as the
// program's own last output.
void give_back(const shown_state& s, bool at_end) {
    if (s.lent) return;
    terminal_stop_guard guard;
    const bool owned = terminal_owned(s.in_fd);
    if (!owned && !at_end) return;
    if (s.mouse) put(s.out_fd, terminal_mouse_off, sizeof terminal_mouse_off - 1);
    if (s.out_fd >= 0 && (at_end || terminal_owned(s.out_fd))) give_back_cursor(s.out_fd);
    if (s.wait_fd >= 0 && terminal_owned(s.wait_fd)) tcsetattr(s.wait_fd, TCSANOW, &s.wait_replaced);
    if (s.console_active && s.shell_known && owned) tcsetattr(s.in_fd, TCSANOW, &s.shell);
}

}  // namespace

void terminal_restore_attach(int in_fd, int out_fd) {
    publish([&](shown_state& s) {
        s = shown_state{in_fd, out_fd, -1, false, false, false, false, {}, {}, {}, {}};
    });
    cursor_wanted.store(0);
    cursor_shown.store(0);
    lent_now.store(false);
    borrower.store(0);
    ended.store(false);
    continued.store(gave_back.load());
    taken_back.store(gave_back.load());
}

terminal_change::terminal_change() {
    sigset_t all = deferred_signals();
    pthread_sigmask(SIG_BLOCK, &all, &before_);
    changers.fetch_add(1);
    may_show_ = !ended.load() && !terminal_given_back();
}

terminal_change::~terminal_change() {
    changers.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

bool terminal_take_shell_mode() {
    bool known = false;
    publish([&](shown_state& s) {
        if (!s.shell_known) s.shell_known = tcgetattr(s.in_fd, &s.shell) == 0;
        known = s.shell_known;
    });
    return known;
}

bool terminal_shell_mode(termios* mode) {
    std::lock_guard<std::mutex> lock(publish_mutex);
    if (master.shell_known) *mode = master.shell;
    return master.shell_known;
}

void terminal_publish_console(const termios* mode, bool mouse) {
    publish([&](shown_state& s) {
        s.console_active = mode != nullptr;
        if (mode) s.console = *mode;
        s.mouse = mouse;
    });
}

void terminal_publish_wait(int fd, const termios* mode, const termios* replaced) {
    publish([&](shown_state& s) {
        s.wait_fd = mode ? fd : -1;
        if (mode) {
            s.wait = *mode;
            s.wait_replaced = *replaced;
        }
    });
}

void terminal_set_cursor(const terminal_change& change, bool hidden, int shape) {
    const uint8_t want = uint8_t((hidden ? 1 : 0) | (shape > 0 && shape < 7 ? shape : 0) << 1);
    cursor_wanted.store(want);
    int out_fd;
    {
        std::lock_guard<std::mutex> lock(publish_mutex);
        out_fd = master.out_fd;
    }
    if (out_fd < 0 || !change.may_show() || lent_now.load()) return;
    terminal_stop_guard guard;
    if (!terminal_owned(out_fd)) return;  // shown once the process has the terminal
    put_cursor(out_fd, want, cursor_shown.load());
    cursor_shown.store(want);
}

void terminal_publish_lent(bool lent) {
    terminal_change change;
    int out_fd = -1;
    publish([&](shown_state& s) {
        s.lent = lent;
        out_fd = s.out_fd;
    });
    lent_now.store(lent);
    if (!lent) borrower.store(0);
    // Given back meanwhile (a stop under way): the continue shows what is due.
    if (out_fd < 0 || !change.may_show()) return;
    terminal_stop_guard guard;
    if (!terminal_owned(out_fd)) return;
    if (lent)
        give_back_cursor(out_fd);
    else
        show_program_cursor(out_fd);
}

bool terminal_command_starts() {
    starting.fetch_add(1);
    if (ended.load() || libzv_end_is_final()) {
        starting.fetch_sub(1);
        return false;
    }
    borrower.store(-1);
    return true;
}

void terminal_publish_lent_to(pid_t child) {
    borrower.store(child);
    starting.fetch_sub(1);
}

bool terminal_wait_holds() {
    std::lock_guard<std::mutex> lock(publish_mutex);
    return master.wait_fd >= 0;
}

bool terminal_given_back() { return gave_back.load() != taken_back.load(); }

bool terminal_take_back_due() {
    const uint32_t stop = gave_back.load();
    if (stop != taken_back.load()) return stop == continued.load();
    return cursor_wanted.load() != cursor_shown.load() && !lent_now.load() && !ended.load();
}

void terminal_continued() { continued.store(gave_back.load()); }

void terminal_give_back() {
    int saved_errno = errno;
    gave_back.fetch_add(1);
    wait_for_changers();
    shown_state s;
    if (read_shown(&s)) give_back(s, false);
    errno = saved_errno;
}

void terminal_take_back() {
    int saved_errno = errno;
    {
        handler_change change;
        shown_state s;
        const uint32_t stop = gave_back.load();
        terminal_stop_guard guard;
        if (!ended.load() && read_shown(&s)) {
            if (terminal_owned(s.in_fd)) {
                const bool due = stop != taken_back.load() && !s.lent;
                if (s.console_active && (due || !in_force(s.in_fd, s.console))) {
                    tcsetattr(s.in_fd, TCSANOW, &s.console);
                    if (s.mouse) put(s.out_fd, terminal_mouse_on, sizeof terminal_mouse_on - 1);
                }
                if (s.wait_fd >= 0 && terminal_owned(s.wait_fd) && (due || !in_force(s.wait_fd, s.wait)))
                    tcsetattr(s.wait_fd, TCSANOW, &s.wait);
                taken_back.store(stop);
            }
            // The cursor where the terminal is the program's again, or was never shown it.
            if (!s.lent && stop == taken_back.load() && s.out_fd >= 0 && terminal_owned(s.out_fd))
                show_program_cursor(s.out_fd);
        }
    }
    errno = saved_errno;
}

void console_terminal_restore() {
    if (ended.exchange(true)) return;
    int saved_errno = errno;
    wait_for_changers();
    shown_state s;
    if (read_shown(&s)) {
        give_back(s, true);
        if (s.lent) pass_hang_up_on(s);
    }
    errno = saved_errno;
}

void terminal_restore_on_ending_signals() {
    static std::atomic<bool> registered{false};
    if (!registered.exchange(true)) libzv_register_signal_flush(console_terminal_restore);
    libzv_guard_ending_signals();
}
