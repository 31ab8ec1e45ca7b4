// The ending signals' guard, each case in a fresh child process (the guard is installed
// once per process): the flushes run in order and the signal then ends the process at
// its default; a handler or an ignore set before stays; a second signal during the
// flushes waits; a fault in them ends the process at once with the first signal; a
// flush that never returns is given up after the time limit, and the next one runs; a
// stack overflow on a runtime thread is flushed on its alternate stack.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

#include "platform/signals.h"
#include "thread/thread.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_SANITIZED 1
#endif
#endif

namespace {

void say_on_stderr(const char* text) {
    ssize_t written = write(STDERR_FILENO, text, strlen(text));
    (void)written;
}

int* volatile nowhere = nullptr;

void no_core_dumps() {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
}

// A child: no core dumps; the guard, with two flushes that say their names.
void guard_with_two_flushes() {
    no_core_dumps();
    libzv_register_signal_flush([] { say_on_stderr("first;"); });
    libzv_register_signal_flush([] { say_on_stderr("second;"); });
    libzv_guard_ending_signals();
}

class Signals : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Signals, EachEndsTheProcessAtItsDefaultAfterTheFlushes) {
    for (int s : {SIGHUP, SIGTERM, SIGUSR1, SIGPIPE, SIGXFSZ, SIGABRT, SIGQUIT, SIGSYS}) {
        SCOPED_TRACE(strsignal(s));
        EXPECT_EXIT(
            {
                guard_with_two_flushes();
                raise(s);
                _exit(3);
            },
            ::testing::KilledBySignal(s), "^first;second;$");
    }
}

#ifndef ZV_SANITIZED  // the sanitizers take the faults themselves
TEST_F(Signals, ACrashEndsThroughTheFlushes) {
    EXPECT_EXIT(
        {
            guard_with_two_flushes();
            *nowhere = 1;
            _exit(3);
        },
        ::testing::KilledBySignal(SIGSEGV), "^first;second;$");
    // A stack overflow on a runtime thread: its alternate stack runs the flushes.
    EXPECT_EXIT(
        {
            guard_with_two_flushes();
            libzv_thread* t = libzv_thread_new();
            libzv_thread_start(
                t,
                [](void*) {
                    struct level {
                        static int64_t deeper(int64_t n) {
                            volatile char page[4096];
                            page[n % 4096] = char(n);
                            return n == -1 ? 0 : deeper(n + 1) + page[(n * 7) % 4096];
                        }
                    };
                    _exit(int(level::deeper(0)));
                },
                nullptr);
            libzv_thread_join(t);
            _exit(3);
        },
        ::testing::KilledBySignal(SIGSEGV), "^first;second;$");
}

TEST_F(Signals, AFaultInAFlushEndsTheProcessWithTheFirstSignal) {
    EXPECT_EXIT(
        {
            no_core_dumps();
            libzv_register_signal_flush([] {
                say_on_stderr("first;");
                *nowhere = 1;
            });
            libzv_register_signal_flush([] { say_on_stderr("second;"); });
            libzv_guard_ending_signals();
            raise(SIGTERM);
            _exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "^first;$");
}
#endif

TEST_F(Signals, AHandlerOrAnIgnoreSetBeforeStays) {
    EXPECT_EXIT(
        {
            signal(SIGUSR1, SIG_IGN);
            signal(SIGUSR2, [](int) {
                say_on_stderr("theirs;");
                _exit(4);
            });
            guard_with_two_flushes();
            raise(SIGUSR1);
            raise(SIGUSR2);
            _exit(3);
        },
        ::testing::ExitedWithCode(4), "^theirs;$");
}

// The second signal, sent during the first flush (blocked on this thread, and let go on
// another): the flushes go on to their end and the first signal ends the process.
TEST_F(Signals, ASecondSignalWaitsForTheFlushes) {
    EXPECT_EXIT(
        {
            no_core_dumps();
            libzv_register_signal_flush([] {
                raise(SIGINT);
                kill(getpid(), SIGQUIT);
                usleep(50000);
                say_on_stderr("first;");
            });
            libzv_register_signal_flush([] { say_on_stderr("second;"); });
            libzv_guard_ending_signals();
            libzv_thread* t = libzv_thread_new();
            libzv_thread_start(t, [](void*) { for (;;) pause(); }, nullptr);
            raise(SIGTERM);
            _exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "^first;second;$");
}

// A flush that never returns (a disk that never answers) is given up when its time is
// up: its give-up names what it held, and the next flush runs.
TEST_F(Signals, AFlushThatNeverReturnsIsGivenUp) {
    EXPECT_EXIT(
        {
            libzv_register_signal_flush(
                [] {
                    say_on_stderr("stuck;");
                    for (;;) pause();
                },
                [] { say_on_stderr("gave up;"); });
            libzv_register_signal_flush([] { say_on_stderr("next;"); });
            libzv_guard_ending_signals();
            raise(SIGTERM);
            _exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "^stuck;gave up;next;$");
}

}  // namespace
