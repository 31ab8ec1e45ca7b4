// The ending signals' guard, the end under way (one at a time, on one thread), its time
// limit and the alternate signal stacks. Everything a handler here calls is safe in a
// signal handler.
#include "platform/signals.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_THREAD__)
#define ZV_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZV_TSAN 1
#endif
#endif

// AddressSanitizer calls its own stack clean-up before every call of a function that
// does not return, and that clean-up allocates: in a handler that stopped a thread
// inside the allocator, it would wait for good. The handler's side goes without.
#define ZV_NO_ASAN __attribute__((no_sanitize("address")))

namespace {

constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                  SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS};
// The end's time limit ticks with the first of these that is ours and did not start it.
constexpr int timer_signals[] = {SIGALRM, SIGVTALRM};

// Signals a fault of the code raises; a fault's si_code is above 0 (kill and raise give
// 0 or less).
bool is_fault(int signal_number) {
    return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGILL ||
           signal_number == SIGFPE || signal_number == SIGTRAP || signal_number == SIGSYS;
}

bool is_timer_signal(int signal_number) { return signal_number == SIGALRM || signal_number == SIGVTALRM; }

constexpr int max_flushes = 8;
std::atomic<void (*)()> flushes[max_flushes];
std::atomic<void (*)()> give_ups[max_flushes];
std::atomic<int> flush_count{0};
constexpr int32_t default_flush_limit_ms = 5000;
std::atomic<int32_t> flush_limit_ms{default_flush_limit_ms};  // read in the handlers

bool ours[NSIG];  // written before the handlers are installed, read-only after

// The end under way: claimed by the first, kept until the process is gone (or a test's
// hook takes an exit over).
std::atomic<bool> ending{false};
std::atomic<pid_t> end_thread{0};
int end_signal = 0;  // 0 for an exit
int end_code = 0;
bool end_final = true;
sigset_t mask_before_end;

// The time limit of the step under way: a timer of the end's thread, whose tick jumps
// back to the step's start.
timer_t end_timer;
bool timer_made = false;
std::atomic<int> timer_signal{0};  // read by the other threads' handlers
constexpr int timer_mark = 0x51e0;
sigjmp_buf time_up;
std::atomic<bool> jump_ready{false};

pid_t this_thread() { return pid_t(syscall(SYS_gettid)); }

void arm(int32_t ms) {
    if (!timer_made) return;
    itimerspec when{};
    when.it_value.tv_sec = ms / 1000;
    when.it_value.tv_nsec = long(ms % 1000) * 1000000;
    timer_settime(end_timer, 0, &when, nullptr);
}

[[noreturn]] ZV_NO_ASAN void park() {
    for (;;) pause();
}

// The first signal at its default (the exit's code for an exit): the process ends now.
[[noreturn]] ZV_NO_ASAN void end_at_once() {
    if (end_signal == 0) _exit(end_code);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(end_signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, end_signal);
    raise(end_signal);  // pending while blocked (its own handler runs), then delivered
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + end_signal);  // a default that did not end the process
}

bool begin(int signal_number, int32_t code, bool final) {
    bool none = false;
    if (!ending.compare_exchange_strong(none, true)) return false;
    pid_t me = this_thread();
    end_thread.store(me);
    end_signal = signal_number;
    end_code = code;
    end_final = final;
    int tick = 0;
    for (int s : timer_signals)
        if (ours[s] && s != signal_number) {
            tick = s;
            break;
        }
    timer_signal.store(tick);
    // Ending signals wait on this thread (others let them go); faults and the limit's
    // tick do not.
    sigset_t block;
    sigemptyset(&block);
    for (int s : ending_signals)
        if (!is_fault(s) && s != tick) sigaddset(&block, s);
    pthread_sigmask(SIG_BLOCK, &block, &mask_before_end);
    timer_made = false;
    if (tick) {
        sigset_t ticks;
        sigemptyset(&ticks);
        sigaddset(&ticks, tick);
        pthread_sigmask(SIG_UNBLOCK, &ticks, nullptr);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = tick;
        event.sigev_value.sival_int = timer_mark;
        event._sigev_un._tid = me;
        timer_made = timer_create(CLOCK_MONOTONIC, &event, &end_timer) == 0;
    }
    return true;
}

// A signal while an end is under way: the limit's tick jumps back to its step; a fault
// in the end's own flushes ends the process at once, one on another thread parks that
// thread (returning would fault again), as does a signal a thread raised at itself;
// anything else is let go.
ZV_NO_ASAN void during_the_end(int signal_number, const siginfo_t* info) {
    bool here = this_thread() == end_thread.load();
    if (signal_number == timer_signal.load() && info->si_code == SI_TIMER && info->si_value.sival_int == timer_mark) {
        if (here && jump_ready.exchange(false)) siglongjmp(time_up, 1);
        return;
    }
    // abort() raises SIGABRT again at its default when the handler returns.
    bool fault = is_fault(signal_number) && info->si_code > 0;
    bool own = signal_number == SIGABRT || (info->si_code == SI_TKILL && info->si_pid == getpid());
    if (fault || own) {
        if (here) end_at_once();
        park();
    }
}

ZV_NO_ASAN void on_ending_signal(int signal_number, siginfo_t* info, void*) {
    int saved_errno = errno;
    if (ending.load() || !begin(signal_number, 0, true)) {
        during_the_end(signal_number, info);
        errno = saved_errno;
        return;
    }
    int n = flush_count.load();
    for (int i = 0; i < n && i < max_flushes; i++)
        if (auto flush = flushes[i].load()) libzv_end_step(flush, give_ups[i].load());
    end_at_once();
}

struct signal_stack {
    void* base = nullptr;
    ~signal_stack() {
        if (!base) return;
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == base && !(current.ss_flags & SS_ONSTACK)) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
        free(base);
    }
};
thread_local signal_stack thread_stack;

}  // namespace

void libzv_signal_stack_for_thread() {
    if (thread_stack.base) return;
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    long system_size = sysconf(_SC_SIGSTKSZ);
    size_t size = 64 * 1024 + size_t(system_size > 0 ? system_size : 0);
    void* base = malloc(size);
    if (!base) return;
    stack_t stack{};
    stack.ss_sp = base;
    stack.ss_size = size;
    if (sigaltstack(&stack, nullptr) != 0) {
        free(base);
        return;
    }
    thread_stack.base = base;
}

void libzv_guard_ending_signals() {
    libzv_signal_stack_for_thread();
    static std::atomic<bool> guarded{false};
    if (guarded.exchange(true)) return;
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : ending_signals)
        if (!is_fault(s) && !is_timer_signal(s)) sigaddset(&mask, s);
    for (int s : ending_signals) {
#ifdef ZV_TSAN
        // ThreadSanitizer reports these itself (its sigaction shows them at their default).
        if (s == SIGSEGV || s == SIGBUS || s == SIGFPE) continue;
#endif
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
        struct sigaction guard {};
        guard.sa_sigaction = on_ending_signal;
        guard.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        guard.sa_mask = mask;
        ours[s] = true;
        if (sigaction(s, &guard, nullptr) != 0) ours[s] = false;
    }
}

void libzv_register_signal_flush(void (*flush)(), void (*give_up)()) {
    int i = flush_count.fetch_add(1);
    if (i >= max_flushes) return;
    give_ups[i].store(give_up);
    flushes[i].store(flush);
}

int32_t libzv_end_flush_limit_ms() { return flush_limit_ms.load(std::memory_order_relaxed); }

void libzv_set_end_flush_limit_for_tests(int32_t ms) {
    flush_limit_ms.store(ms > 0 ? ms : default_flush_limit_ms, std::memory_order_relaxed);
}

bool libzv_end_is_final() { return ending.load() && end_final; }

bool libzv_end_here() { return ending.load() && end_thread.load() == this_thread(); }

int libzv_end_signal() { return ending.load() ? end_signal : 0; }

bool libzv_end_begin_exit(int32_t code, bool final) { return begin(0, code, final); }

void libzv_end_step(void (*step)(), void (*give_up)()) {
    if (sigsetjmp(time_up, 1) == 0) {
        arm(libzv_end_flush_limit_ms());
        jump_ready.store(true);
        step();
        jump_ready.store(false);
        arm(0);
    } else if (give_up) {
        libzv_end_step(give_up, nullptr);
    }
}

void libzv_end_abandon() {
    arm(0);
    if (timer_made) timer_delete(end_timer);
    timer_made = false;
    pthread_sigmask(SIG_SETMASK, &mask_before_end, nullptr);
    ending.store(false);
}

ZV_NO_ASAN void libzv_end_wait() {
    if (ending.load() && this_thread() == end_thread.load()) end_at_once();
    park();
}
