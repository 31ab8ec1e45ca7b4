// A disk that answers slowly, preloaded into the programs of the ending tests: every
// pwrite to a regular file first waits ZV_SLOW_WRITE_MS milliseconds (signals do not
// cut the wait short, as they do not cut a disk's). Other writes (standard output and
// error) go at once.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace {
using pwrite_fn = ssize_t (*)(int, const void*, size_t, off_t);
pwrite_fn real_pwrite = nullptr;
long delay_ms = 0;

__attribute__((constructor)) void slow_disk_init() {
    real_pwrite = reinterpret_cast<pwrite_fn>(dlsym(RTLD_NEXT, "pwrite64"));
    if (const char* ms = getenv("ZV_SLOW_WRITE_MS")) delay_ms = atol(ms);
}

ssize_t slow_pwrite(int fd, const void* bytes, size_t count, off_t position) {
    struct stat st;
    if (delay_ms > 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        int saved = errno;
        timespec left{delay_ms / 1000, (delay_ms % 1000) * 1000000};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
        errno = saved;
    }
    return real_pwrite(fd, bytes, count, position);
}
}  // namespace

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t position) {
    return slow_pwrite(fd, bytes, count, position);
}
extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t position) {
    return slow_pwrite(fd, bytes, count, position);
}
