// The window thread's wait: ppoll over the display connection and an eventfd that
// the other threads write to.
#include "thread/window_wake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

std::atomic<int> wake_fd{-1};
// Set by window_wake, cleared by the wait that sees it: while it is set, further
// wakes skip the write.
std::atomic<bool> wake_pending{false};
std::atomic<uint64_t> waits{0};

int descriptor() {
    int fd = wake_fd.load(std::memory_order_acquire);
    if (fd >= 0) return fd;
    int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (made < 0) return -1;
    int expected = -1;
    if (!wake_fd.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        close(made);
        return expected;
    }
    return made;
}

void drain(int fd) {
    uint64_t count;
    while (read(fd, &count, sizeof count) > 0) {
    }
}

}  // namespace

void window_wake() {
    if (wake_pending.exchange(true, std::memory_order_acq_rel)) return;
    int fd = descriptor();
    if (fd < 0) return;
    uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

window_wait_result window_wait(const int* fds, int count, int64_t timeout_ns) {
    int own = descriptor();
    window_wait_result result = window_wait_result::timeout;
    if (wake_pending.exchange(false, std::memory_order_acq_rel)) {
        if (own >= 0) drain(own);
        result = window_wait_result::woken;
    } else {
        constexpr int most = 4;
        pollfd polled[most];
        nfds_t n = 0;
        if (own >= 0) polled[n++] = {own, POLLIN, 0};
        for (int i = 0; i < count && n < most; i++)
            if (fds[i] >= 0) polled[n++] = {fds[i], POLLIN, 0};
        timespec limit{};
        if (timeout_ns > 0) limit = {time_t(timeout_ns / 1000000000), long(timeout_ns % 1000000000)};
        int ready = ppoll(polled, n, timeout_ns < 0 ? nullptr : &limit, nullptr);
        if (ready > 0) {
            for (nfds_t i = 0; i < n; i++) {
                if (!polled[i].revents) continue;
                if (polled[i].fd == own) {
                    wake_pending.store(false, std::memory_order_release);
                    drain(own);
                    result = window_wait_result::woken;
                } else if (result != window_wait_result::woken) {
                    result = window_wait_result::input;
                }
            }
        } else if (ready < 0) {
            // A signal: the caller looks again as after any wake.
            result = window_wait_result::woken;
        }
    }
    waits.fetch_add(1, std::memory_order_relaxed);
    return result;
}

window_wait_result window_wait(int fd, int64_t timeout_ns) { return window_wait(&fd, 1, timeout_ns); }

uint64_t window_wait_count() { return waits.load(std::memory_order_relaxed); }
