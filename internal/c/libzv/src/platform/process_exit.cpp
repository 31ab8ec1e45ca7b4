// Process exit: flush stdio and registered buffers, then _exit. Nothing runs at exit,
// so the code survives whichever thread ends the process.
#include "platform/process_exit.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
std::atomic<process_exit_fn> exit_hook{nullptr};
constexpr int max_flushers = 8;
std::atomic<void (*)()> flushers[max_flushers];
std::atomic<int> flusher_count{0};
std::atomic<void (*)()> signal_flushers[max_flushers];
std::atomic<int> signal_flusher_count{0};
std::atomic<bool> exit_routed{false};

void exit_through_process_exit(int code, void*) { libzv_process_exit(code); }

void flush_and_raise(int signal_number) {
    int saved = errno;
    int n = signal_flusher_count.load();
    for (int i = 0; i < n && i < max_flushers; i++)
        if (auto f = signal_flushers[i].load()) f();
    errno = saved;
    raise(signal_number);  // the default again (SA_RESETHAND): it ends the process
}
}  // namespace

void libzv_guard_ending_signals() {
    static std::atomic<bool> guarded{false};
    if (guarded.exchange(true)) return;
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction guard {};
        guard.sa_handler = flush_and_raise;
        guard.sa_flags = SA_RESETHAND;
        sigemptyset(&guard.sa_mask);
        sigaction(signal_number, &guard, nullptr);
    }
}

void libzv_register_signal_flush(void (*flush)()) {
    int i = signal_flusher_count.fetch_add(1);
    if (i < max_flushers) signal_flushers[i].store(flush);
}

void libzv_register_exit_flush(void (*flush)()) {
    int i = flusher_count.fetch_add(1);
    if (i < max_flushers) flushers[i].store(flush);
}

void libzv_route_exit() {
    exit_routed.store(true);
    on_exit(exit_through_process_exit, nullptr);
}

void libzv_route_exit_again() {
    if (exit_routed.load()) on_exit(exit_through_process_exit, nullptr);
}

void libzv_set_process_exit_hook(process_exit_fn hook) { exit_hook.store(hook); }

void libzv_process_exit(int32_t code) {
    int n = flusher_count.load();
    for (int i = 0; i < n && i < max_flushers; i++)
        if (auto f = flushers[i].load()) f();
    fflush(nullptr);
    if (auto hook = exit_hook.load()) {
        hook(code);
        // A hook that returns parks this thread: the process must not go on.
        for (;;) pause();
    }
    _exit(code);
}
