// Standard output's failures: the writes, the line, the end.
#include "platform/output_gone.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/process_exit.h"

namespace {
// The first failure for good (0: none). Set before the line is written, so that no
// write starts after it.
std::atomic<int> failed_error{0};
// The line is on standard error (or could not be written): an end may go on.
std::atomic<bool> told{false};

// "<program>: standard output: <reason>", without stdio or allocation (signal handlers).
void say(int error) {
    char line[512];
    size_t n = 0;
    auto add = [&](const char* s) {
        for (; s && *s && n < sizeof line - 1; s++) line[n++] = *s;
    };
    add(program_invocation_short_name);
    add(": standard output: ");
    const char* reason = strerrordesc_np(error);
    add(reason ? reason : "write error");
    line[n++] = '\n';
    for (size_t done = 0; done < n;) {
        ssize_t k = ::write(STDERR_FILENO, line + done, n - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        done += size_t(k);
    }
}

void fail(int error, bool unsaid) {
    int none = 0;
    if (!failed_error.compare_exchange_strong(none, error)) return;  // another said it
    if (!unsaid) say(error);
    told.store(true, std::memory_order_release);
}

// The line written by whichever thread found the failure: waited for as long as an
// end's step may take (a standard error that blocks for good does not hold the end).
void wait_for_the_line() {
    for (int i = 0; i < libzv_end_flush_limit_ms() && !told.load(std::memory_order_acquire); i++) {
        timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
}
}  // namespace

bool output_write(int fd, const void* bytes, size_t length, bool pipe_unsaid) {
    const char* p = static_cast<const char*>(bytes);
    while (length > 0) {
        if (failed_error.load(std::memory_order_acquire) != 0) return false;
        ssize_t n = ::write(fd, p, length);
        if (n > 0) {
            p += n;
            length -= size_t(n);
            continue;
        }
        int error = n == 0 ? EIO : errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            // A descriptor the program's parent made non-blocking: wait until it takes more.
            pollfd ready{fd, POLLOUT, 0};
            poll(&ready, 1, -1);
            continue;
        }
        if (error == EINTR) continue;
        fail(error, pipe_unsaid && error == EPIPE);
        return false;
    }
    return failed_error.load(std::memory_order_acquire) == 0;
}

bool output_failed() { return failed_error.load(std::memory_order_relaxed) != 0; }

void output_end_if_gone() {
    if (failed_error.load(std::memory_order_relaxed) == 0 || libzv_end_here()) return;
    wait_for_the_line();
    libzv_process_exit(1);
}

int32_t output_exit_code(int32_t code) {
    if (failed_error.load(std::memory_order_acquire) == 0) return code;
    wait_for_the_line();
    return code == 0 ? 1 : code;
}

void output_reset_for_tests() {
    failed_error.store(0);
    told.store(false);
}
