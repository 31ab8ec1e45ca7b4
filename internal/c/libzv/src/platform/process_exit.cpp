// Process exit: the registered flushes and stdio, then _exit. Nothing runs at exit, so
// the code survives whichever thread ends the process.
#include "platform/process_exit.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/output_gone.h"

namespace {
std::atomic<process_exit_fn> exit_hook{nullptr};
constexpr int max_flushers = 8;
std::atomic<void (*)()> flushers[max_flushers];
std::atomic<void (*)()> flusher_give_ups[max_flushers];
std::atomic<int> flusher_count{0};
std::atomic<bool> exit_routed{false};

void exit_through_process_exit(int code, void*) { libzv_process_exit(code); }

void flush_stdio() { fflush(nullptr); }

void run_exit_flushes() {
    int n = flusher_count.load();
    for (int i = 0; i < n && i < max_flushers; i++)
        if (auto flush = flushers[i].load()) libzv_end_step(flush, flusher_give_ups[i].load());
    libzv_end_step(flush_stdio, nullptr);
}

// quick_exit ends the process with its code once its handlers are done; its code is
// not theirs to know (a fault in the flushes ends it with 0).
void quick_exit_flushes() {
    if (!libzv_end_begin_exit(0, exit_hook.load() == nullptr)) libzv_end_wait();
    run_exit_flushes();
}
}  // namespace

void libzv_register_exit_flush(void (*flush)(), void (*give_up)()) {
    int i = flusher_count.fetch_add(1);
    if (i >= max_flushers) return;
    flusher_give_ups[i].store(give_up);
    flushers[i].store(flush);
}

void libzv_route_exit() {
    exit_routed.store(true);
    on_exit(exit_through_process_exit, nullptr);
    static bool quick_routed = false;
    if (!quick_routed) quick_routed = at_quick_exit(quick_exit_flushes) == 0;
}

void libzv_route_exit_again() {
    if (exit_routed.load()) on_exit(exit_through_process_exit, nullptr);
}

void libzv_set_process_exit_hook(process_exit_fn hook) { exit_hook.store(hook); }

void libzv_process_exit(int32_t code) {
    process_exit_fn hook = exit_hook.load();
    if (!libzv_end_begin_exit(code, hook == nullptr)) libzv_end_wait();
    run_exit_flushes();
    // The last flush of standard output failed: a normal end is not a success.
    code = output_exit_code(code);
    if (hook) {
        // A test's hook takes the exit over: the end is given back.
        libzv_end_abandon();
        hook(code);
        // A hook that returns parks this thread: the process must not go on.
        for (;;) pause();
    }
    _exit(code);
}
