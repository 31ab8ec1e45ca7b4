// Ending the program when its standard output is gone.
#include "platform/output_gone.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/process_exit.h"

namespace {
std::atomic<int> gone_error{0};
std::atomic<bool> said{false};
}  // namespace

void output_write_failed(int error) {
    if (error != EPIPE && error != EIO) return;
    int none = 0;
    gone_error.compare_exchange_strong(none, error);
}

void output_end_if_gone() {
    int error = gone_error.load(std::memory_order_relaxed);
    if (error == 0) return;
    if (!said.exchange(true)) fprintf(stderr, "%s: standard output is gone: %s\n", program_invocation_short_name, strerror(error));
    libzv_process_exit(1);
}
