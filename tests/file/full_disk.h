// Full disks for the tests: a write call for the file layer's write seam that stands
// for a disk with full_disk_budget bytes of room left (it writes what fits, then fails
// with ENOSPC), and a file-size limit that makes the system's own writes fail.
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "file/gfs_buffer.h"

inline int64_t full_disk_budget = 0;

inline ssize_t full_disk_write(int fd, const void* bytes, size_t count) {
    if (full_disk_budget <= 0) {
        errno = ENOSPC;
        return -1;
    }
    size_t take = std::min(count, size_t(full_disk_budget));
    full_disk_budget -= int64_t(take);
    return ::write(fd, bytes, take);
}

// A soft file-size limit (the hard one stays, so it can be lifted again); SIGXFSZ
// ignored, so that a write past it fails instead of ending the process.
inline void limit_file_size(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
}

// A forked child that a test is about to end: a deadline, standard error into "err"
// (where the ending's lines go), the buffers started and the ending signals guarded by
// them. Exits with 90 or 91 when that cannot be set up.
inline void ready_ending_child() {
    alarm(10);
    int err = ::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, 2) < 0) _exit(90);
    gfs_buffers_global_init();
    struct sigaction guard {};
    if (sigaction(SIGTERM, nullptr, &guard) != 0 || guard.sa_handler == SIG_DFL) _exit(91);
}
