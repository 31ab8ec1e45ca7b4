// Stops and continues at the terminal: the terminal given back before the stop, taken
// again after the continue.
#include "platform/console_terminal_stop.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>

#include "platform/console_terminal_restore.h"

namespace {

struct sigaction stop_action {};

// The terminal given back, then the stop itself: SIGTSTP at its default, raised and
// let through on this thread. Once the process is continued the handler is back and
// the terminal is taken again (also where no SIGCONT handler could be installed).
void on_stop(int) {
    int saved_errno = errno;
    terminal_give_back();
    struct sigaction stop_by_default {};
    stop_by_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_by_default.sa_mask);
    sigaction(SIGTSTP, &stop_by_default, nullptr);
    raise(SIGTSTP);
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, &before);  // the process stops here
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &stop_action, nullptr);
    terminal_continued();
    terminal_take_back();
    errno = saved_errno;
}

void on_continue(int) {
    terminal_continued();
    terminal_take_back();
}

bool at_default(int signal_number) {
    struct sigaction now {};
    return sigaction(signal_number, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
           now.sa_handler == SIG_DFL;
}

}  // namespace

void console_terminal_handle_stops() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    // Neither handler runs inside the other on one thread; interrupted reads go on.
    sigset_t both;
    sigemptyset(&both);
    sigaddset(&both, SIGTSTP);
    sigaddset(&both, SIGCONT);
    stop_action.sa_handler = on_stop;
    stop_action.sa_mask = both;
    stop_action.sa_flags = SA_RESTART;
    struct sigaction continue_action {};
    continue_action.sa_handler = on_continue;
    continue_action.sa_mask = both;
    continue_action.sa_flags = SA_RESTART;
    if (at_default(SIGTSTP)) sigaction(SIGTSTP, &stop_action, nullptr);
    if (at_default(SIGCONT)) sigaction(SIGCONT, &continue_action, nullptr);
}
