// Standard output's owner: a write waits out interruptions and a descriptor that would
// block, and keeps every byte; a write that fails for good writes nothing after it, says
// one line on standard error (once, whichever thread found it), and ends the process
// with 1; a normal end after it ends with 1 too. The ends run in death tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console_terminal.h"
#include "platform/output_gone.h"
#include "platform/process_exit.h"

namespace {

class OutputGone : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        output_reset_for_tests();
    }
    void TearDown() override { output_reset_for_tests(); }
};

std::string pattern(const std::string& text) { return "^[^\n]*: standard output: " + text + "\n$"; }

void on_usr1(int) {}

// 1 MiB through a pipe whose reader takes 4 KiB a millisecond, while the writer is
// interrupted (a handler without SA_RESTART) or its descriptor would block.
TEST_F(OutputGone, KeepsEveryByteThroughInterruptionsAndAFullNonBlockingPipe) {
    for (bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "interrupted by a signal" : "a non-blocking descriptor");
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        if (!interrupted) fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);
        struct sigaction plain {}, before {};
        plain.sa_handler = on_usr1;
        sigemptyset(&plain.sa_mask);
        sigaction(SIGUSR1, &plain, &before);
        std::string sent(1 << 20, '\0');
        for (size_t i = 0; i < sent.size(); i++) sent[i] = char('a' + i * 7 % 26);
        std::string got;
        std::thread reader([&] {
            char buffer[4096];
            ssize_t n;
            while ((n = read(p[0], buffer, sizeof buffer)) > 0) {
                got.append(buffer, size_t(n));
                usleep(1000);
            }
        });
        std::atomic<bool> writing{true};
        pthread_t writer = pthread_self();
        std::thread interrupter([&] {
            while (interrupted && writing.load()) {
                pthread_kill(writer, SIGUSR1);
                usleep(500);
            }
        });
        EXPECT_TRUE(output_write(p[1], sent.data(), sent.size()));
        writing.store(false);
        interrupter.join();
        close(p[1]);
        reader.join();
        close(p[0]);
        sigaction(SIGUSR1, &before, nullptr);
        EXPECT_FALSE(output_failed());
        EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes, in order or not";
    }
}

// A descriptor whose writes fail for good, each way: -1 when none could be made.
struct failing_case {
    const char* name;
    const char* reason;
    int (*open)();
};

int closed_pipe() {
    signal(SIGPIPE, SIG_IGN);
    int p[2];
    if (pipe(p) != 0) return -1;
    close(p[0]);
    return p[1];
}
int dev_full() { return open("/dev/full", O_WRONLY); }
int size_limited() {
    signal(SIGXFSZ, SIG_IGN);
    // Room for what the death test captures of standard error, not for 64 KiB.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 16384;
    setrlimit(RLIMIT_FSIZE, &limit);
    char name[] = "/tmp/zv_output_gone_XXXXXX";
    int fd = mkstemp(name);
    unlink(name);
    return fd;
}

const failing_case failing[] = {
    {"a pipe whose reader left, SIGPIPE ignored", "Broken pipe", closed_pipe},
    {"a full device", "No space left on device", dev_full},
    {"a file-size limit", "File too large", size_limited},
};

// In the child: the failure, nothing written after it (not even to a descriptor that
// works), then the end. 2-4 when something else went wrong.
[[noreturn]] void fail_then_end(const failing_case& c) {
    int fd = c.open();
    if (fd < 0) _exit(2);
    std::string bytes(65536, 'b');
    if (output_write(fd, bytes.data(), bytes.size())) _exit(3);
    int p[2];
    if (pipe(p) != 0 || output_write(p[1], "later", 5)) _exit(4);
    fcntl(p[0], F_SETFL, O_NONBLOCK);
    char byte;
    if (read(p[0], &byte, 1) != -1) _exit(5);
    output_end_if_gone();
    _exit(6);
}

TEST_F(OutputGone, AFailureForGoodSaysOneLineWritesNothingAfterAndEndsWithOne) {
    for (const failing_case& c : failing) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(fail_then_end(c), ::testing::ExitedWithCode(1), pattern(c.reason));
    }
}

// Two threads find the failure at once; the one that ends the process may not be the
// one that says the line: it is out, once, all the same.
[[noreturn]] void two_finders() {
    int fd = dev_full();
    std::thread other([fd] {
        output_write(fd, "x", 1);
        output_end_if_gone();
    });
    output_write(fd, "y", 1);
    output_end_if_gone();
    other.join();
    _exit(6);
}

TEST_F(OutputGone, TheLineIsOutWhicheverThreadEnds) {
    for (int round = 0; round < 5; round++)
        EXPECT_EXIT(two_finders(), ::testing::ExitedWithCode(1), pattern("No space left on device"));
}

// A normal end whose last flush failed ends with 1; another code stays.
[[noreturn]] void end_after_failure(int32_t code, bool fail) {
    if (fail && output_write(dev_full(), "z", 1)) _exit(3);
    libzv_process_exit(code);
}

TEST_F(OutputGone, ANormalEndAfterAFailureEndsWithOne) {
    EXPECT_EXIT(end_after_failure(0, true), ::testing::ExitedWithCode(1), pattern("No space left on device"));
    EXPECT_EXIT(end_after_failure(3, true), ::testing::ExitedWithCode(3), pattern("No space left on device"));
    EXPECT_EXIT(end_after_failure(0, false), ::testing::ExitedWithCode(0), "^$");
}

// The console's text reaches the owner: PRINT's line to a full device ends the program
// at its flush.
[[noreturn]] void console_to_full_device() {
    FILE* full = fopen("/dev/full", "w");
    if (!full) _exit(2);
    console_terminal_use(STDIN_FILENO, full);
    console_write("printed", 7);
    console_flush();
    _exit(6);
}

TEST_F(OutputGone, TheConsolesFlushEndsTheProgram) {
    EXPECT_EXIT(console_to_full_device(), ::testing::ExitedWithCode(1), pattern("No space left on device"));
}

}  // namespace
