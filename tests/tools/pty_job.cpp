// Runs a program as a shell with job control runs a job, on a new pseudo-terminal:
// the runner leads a new session whose controlling terminal is the pseudo-terminal,
// and the job (standard input, output and error on it) gets a process group of its
// own, in the background or, with --foreground, as the terminal's foreground group.
//
// zv_pty_job [--foreground] [--type TEXT] [--answer TEXT] [--fg-when TEXT] [--ignore-ttin] [--timeout SECONDS]
//            -- PROGRAM [ARG...]
//   --type TEXT    typed on the terminal before the job starts
//   --answer TEXT  when the job stops for terminal input, it is made the foreground
//                  job, continued (as `fg` does) and TEXT is typed once it has set
//                  its terminal mode (or after 300 ms)
//   --fg-when TEXT the same, stopped or not, 200 ms after the job wrote TEXT (at
//                  most 16 bytes)
//   --ignore-ttin  the job starts with SIGTTIN ignored: its reads of the terminal in
//                  the background fail (EIO) instead of stopping it
//   --timeout S    the job is killed after S seconds (default 60)
// TEXT takes \n, \r, \e and \\ escapes.
//
// What becomes of the job, one line each on standard output: "stopped SIGTTIN" (and
// the like) for each stop; "mode changed", "mouse reports on" and "cursor set" when
// the job, in the background, changed the terminal's mode, turned on mouse reports or
// hid the cursor or gave it a shape (each once);
// "exited N" or "killed SIGNAME"; then "pending N", the bytes typed on the terminal
// that nobody read. Its own exit code is the job's, 128 +
// the signal that killed it, 125 after a stop that no --answer covers (the job is
// killed then), 124 at the timeout. What the job writes to the terminal goes to
// standard error.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::string unescape(const char* text) {
    std::string out;
    for (const char* p = text; *p; p++) {
        if (*p != '\\' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 'e': out += '\x1b'; break;
            default: out += *p; break;
        }
    }
    return out;
}

const char* signal_name(int sig) {
    switch (sig) {
        case SIGTTIN: return "SIGTTIN";
        case SIGTTOU: return "SIGTTOU";
        case SIGTSTP: return "SIGTSTP";
        case SIGSTOP: return "SIGSTOP";
        case SIGKILL: return "SIGKILL";
        case SIGSEGV: return "SIGSEGV";
        case SIGABRT: return "SIGABRT";
        case SIGHUP: return "SIGHUP";
        case SIGTERM: return "SIGTERM";
        default: return "other";
    }
}

void report(const std::string& line) {
    printf("%s\n", line.c_str());
    fflush(stdout);
}

[[noreturn]] void usage() {
    fprintf(stderr,
            "usage: zv_pty_job [--foreground] [--type TEXT] [--answer TEXT] [--fg-when TEXT] [--ignore-ttin] "
            "[--timeout SECONDS] -- PROGRAM [ARG...]\n");
    exit(2);
}

struct options {
    bool foreground = false;
    std::string type, answer;
    bool has_answer = false;
    bool ignore_ttin = false;
    std::string fg_when;
    int timeout_s = 60;
    std::vector<char*> argv;
};

options parse(int argc, char** argv) {
    options o;
    int i = 1;
    for (; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--") {
            i++;
            break;
        }
        if (a == "--foreground") {
            o.foreground = true;
        } else if (a == "--type" && i + 1 < argc) {
            o.type = unescape(argv[++i]);
        } else if (a == "--answer" && i + 1 < argc) {
            o.answer = unescape(argv[++i]);
            o.has_answer = true;
        } else if (a == "--fg-when" && i + 1 < argc) {
            o.fg_when = unescape(argv[++i]);
        } else if (a == "--ignore-ttin") {
            o.ignore_ttin = true;
        } else if (a == "--timeout" && i + 1 < argc) {
            o.timeout_s = atoi(argv[++i]);
        } else {
            usage();
        }
    }
    if (i >= argc) usage();
    for (; i < argc; i++) o.argv.push_back(argv[i]);
    o.argv.push_back(nullptr);
    return o;
}

class terminal {
public:
    bool open_as_controlling() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0) return false;
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        ioctl(master_, TIOCSWINSZ, &ws);
        return true;
    }
    int slave() const { return slave_; }
    // What the job wrote, passed on to standard error; waits at most timeout_ms.
    // Returns what was read, after the end of what was read before (a sequence may
    // come in two reads).
    std::string relay(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN)) return {};
        char buffer[4096];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return {};
        ssize_t ignored = write(2, buffer, size_t(n));
        (void)ignored;
        std::string seen = tail_ + std::string(buffer, size_t(n));
        tail_ = seen.substr(seen.size() > 16 ? seen.size() - 16 : 0);
        return seen;
    }
    void type(const std::string& text) {
        if (write(master_, text.data(), text.size()) != ssize_t(text.size())) perror("zv_pty_job: typing");
    }
    // Types the text and waits (at most 1 s) until the line discipline holds it for a
    // reader (in line mode only whole lines count).
    void type_ahead(const std::string& text) {
        int before = pending();
        type(text);
        if ((mode().c_lflag & ICANON) && text.find('\n') == std::string::npos) return;
        for (int64_t until = now_ms() + 1000; pending() <= before && now_ms() < until;) usleep(1000);
    }
    int pending() const {
        int n = 0;
        return ioctl(slave_, FIONREAD, &n) == 0 ? n : -1;
    }
    termios mode() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }

private:
    int master_ = -1, slave_ = -1;
    std::string tail_;
};

// Whether the text holds a cursor shape's sequence, ESC [ n SP q.
bool sets_cursor_shape(const std::string& text) {
    for (size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') end++;
        if (end > at + 2 && text.compare(end, 2, " q") == 0) return true;
    }
    return false;
}

bool same_mode(const termios& a, const termios& b) {
    return a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The session leader: the terminal, the job, and what becomes of it.
int run_session(const options& o) {
    terminal tty;
    if (setsid() < 0 || !tty.open_as_controlling()) {
        perror("zv_pty_job: terminal");
        return 2;
    }
    // As a shell does: the runner is not stopped for handing the terminal over.
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTSTP, SIG_IGN);
    if (!o.type.empty()) tty.type_ahead(o.type);

    pid_t job = fork();
    if (job < 0) return 2;
    if (job == 0) {
        setpgid(0, 0);
        if (o.foreground) tcsetpgrp(tty.slave(), getpid());
        for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP}) signal(sig, SIG_DFL);
        if (o.ignore_ttin) signal(SIGTTIN, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int fd = 0; fd < 3; fd++) dup2(tty.slave(), fd);
        execvp(o.argv[0], o.argv.data());
        perror("zv_pty_job: exec");
        _exit(127);
    }
    setpgid(job, job);
    if (o.foreground) tcsetpgrp(tty.slave(), job);

    const int64_t deadline = now_ms() + int64_t(o.timeout_s) * 1000;
    // While the job is in the background the terminal is the runner's: its mode and
    // mouse reports are no business of the job's.
    bool background = !o.foreground;
    const termios start_mode = tty.mode();
    bool mode_changed = false, mouse_on = false, cursor_set = false;
    bool answered = false;
    // After --answer brought the job to the foreground: the mode it found, and when.
    bool typing_due = false;
    termios mode_at_continue{};
    int64_t continued_at = 0;
    // As `fg` does; then the answer is due.
    auto bring_to_foreground = [&] {
        answered = true;
        mode_at_continue = tty.mode();
        background = false;
        tcsetpgrp(tty.slave(), job);
        kill(-job, SIGCONT);
        continued_at = now_ms();
        typing_due = o.has_answer;
    };
    int64_t fg_due = -1;  // when --fg-when's text was seen, + 200 ms
    for (;;) {
        if (fg_due >= 0 && !answered && now_ms() >= fg_due) bring_to_foreground();
        std::string written = tty.relay(5);
        if (!o.fg_when.empty() && fg_due < 0 && written.find(o.fg_when) != std::string::npos) fg_due = now_ms() + 200;
        if (background && !mode_changed && !same_mode(tty.mode(), start_mode)) {
            mode_changed = true;
            report("mode changed");
        }
        if (background && !mouse_on && written.find("\x1b[?1003h") != std::string::npos) {
            mouse_on = true;
            report("mouse reports on");
        }
        if (background && !cursor_set &&
            (written.find("\x1b[?25l") != std::string::npos || sets_cursor_shape(written))) {
            cursor_set = true;
            report("cursor set");
        }
        if (typing_due && (!same_mode(tty.mode(), mode_at_continue) || now_ms() - continued_at >= 300)) {
            typing_due = false;
            tty.type(o.answer);
        }
        int status = 0;
        pid_t r = waitpid(job, &status, WNOHANG | WUNTRACED);
        if (r == job && WIFSTOPPED(status)) {
            int sig = WSTOPSIG(status);
            report(std::string("stopped ") + signal_name(sig));
            if (sig == SIGTTIN && o.has_answer && !answered) {
                bring_to_foreground();
                continue;
            }
            kill(-job, SIGKILL);
            waitpid(job, &status, 0);
            return 125;
        }
        if (r == job) {
            int code;
            if (WIFEXITED(status)) {
                code = WEXITSTATUS(status);
                report("exited " + std::to_string(code));
            } else {
                code = 128 + WTERMSIG(status);
                report(std::string("killed ") + signal_name(WTERMSIG(status)));
            }
            kill(-job, SIGKILL);  // whatever the job left behind in its group
            for (int i = 0; i < 20; i++) tty.relay(5);
            report("pending " + std::to_string(tty.pending()));
            return code;
        }
        if (now_ms() >= deadline) {
            report("timeout");
            kill(-job, SIGKILL);
            waitpid(job, &status, 0);
            return 124;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    options o = parse(argc, argv);
    // A process-group leader cannot start a session: the session runs in a child.
    pid_t leader = fork();
    if (leader < 0) return 2;
    if (leader == 0) _exit(run_session(o));
    int status = 0;
    while (waitpid(leader, &status, 0) < 0)
        if (errno != EINTR) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
