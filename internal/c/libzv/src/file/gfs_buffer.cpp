// The blocks behind buffered records: a list of them that any thread may walk, the
// lock that flushes take, and the flushes at exit and on ending signals.
#include "file/gfs_buffer.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "file/gfs.h"
#include "file/gfs_os.h"
#include "log/log.h"
#include "platform/console_terminal.h"
#include "platform/process_exit.h"

namespace {

std::atomic<gfs_buffer*> blocks{nullptr};
std::atomic<int32_t> dirty_blocks{0};  // blocks holding written bytes
std::mutex flush_lock;
thread_local bool holding = false;  // this thread holds flush_lock (read by signal handlers)

struct hold {
    hold() {
        flush_lock.lock();
        holding = true;
    }
    ~hold() {
        holding = false;
        flush_lock.unlock();
    }
    hold(const hold&) = delete;
    hold& operator=(const hold&) = delete;
};

bool same_file(const gfs_buffer* a, const gfs_buffer* b) {
    return a->in_use.load(std::memory_order_relaxed) && a->dev == b->dev && a->ino == b->ino;
}

// count bytes at position, retried on EINTR: 0 or a code.
int32_t write_at(int fd, const uint8_t* bytes, int64_t count, int64_t position) {
    int64_t done = 0;
    while (done < count) {
        ssize_t n = ::pwrite(fd, bytes + done, static_cast<size_t>(count - done), position + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return gfs_os_io_error(errno);
        }
        if (n == 0) return gfs_short_write;
        done += n;
    }
    return gfs_ok;
}

void keep_pending(gfs_buffer* b, int32_t code) {
    int32_t none = 0;
    b->pending.compare_exchange_strong(none, code);
}

void sleep_1ms();

// The block's hand-over word for a flush. The program thread adds bytes in a moment,
// so this waits for it; false after about 100 ms (a signal stopped that very thread
// while it was adding).
bool take_block(gfs_buffer* b) {
    for (int i = 0; i < 164; i++) {
        int32_t free_word = 0;
        if (b->owner.compare_exchange_weak(free_word, 2, std::memory_order_acquire)) return true;
        if (i >= 64) sleep_1ms();
    }
    return false;
}

// Under the lock. The bytes before another opener's lock are written, as writing
// them one statement at a time would have; the rest fails as the statement in the
// lock would have. A block that cannot be taken is written as it stands and stays
// held (its published bytes do not change, and writing them again is harmless).
int32_t flush_held(gfs_buffer* b) {
    int64_t length = b->behind_length.load(std::memory_order_acquire);
    if (length == 0) return gfs_ok;
    if (!take_block(b))
        return write_at(b->fd.load(), b->data.load(), length, b->behind_start.load(std::memory_order_relaxed));
    struct give_back {
        gfs_buffer* b;
        ~give_back() { b->owner.store(0, std::memory_order_release); }
    } taken{b};
    length = b->behind_length.load(std::memory_order_relaxed);
    int64_t start = b->behind_start.load(std::memory_order_relaxed);
    int fd = b->fd.load(std::memory_order_relaxed);
    int64_t clear = gfs_os_unlocked_length(fd, start, length);
    int32_t code = write_at(fd, b->data.load(std::memory_order_relaxed), clear, start);
    if (code == gfs_ok && clear < length) code = gfs_denied;
    b->behind_length.store(0, std::memory_order_release);
    dirty_blocks.fetch_sub(1, std::memory_order_relaxed);
    if (code != gfs_ok) keep_pending(b, code);
    return code;
}

void sleep_1ms() {
    struct timespec t {0, 1000000};
    nanosleep(&t, nullptr);
}

// At exit and from a signal: the lock when it comes within 100 ms, else the blocks
// are written as they stand (pwrite of the same bytes at the same place again is
// harmless, and a block's length is published only after its bytes).
void flush_everything(bool log) {
    bool locked = false;
    if (!holding) {
        for (int i = 0; i < 100 && !(locked = flush_lock.try_lock()); i++) sleep_1ms();
    }
    for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next) {
        if (!b->in_use.load(std::memory_order_acquire)) continue;
        int32_t code;
        if (locked) {
            code = flush_held(b);
        } else {
            int64_t length = b->behind_length.load(std::memory_order_acquire);
            if (length == 0) continue;
            code = write_at(b->fd.load(), b->data.load(), length, b->behind_start.load());
        }
        if (code != gfs_ok && log)
            libzv_log_error(LOGSCOPE_LIBZV, "Buffered bytes did not reach their file at exit (code %d).", code);
    }
    if (locked) flush_lock.unlock();
}

void flush_at_exit() { flush_everything(true); }

void flush_from_signal() { flush_everything(false); }

}  // namespace

gfs_buffer* gfs_buffer_attach(int fd, uint64_t dev, uint64_t ino) {
    gfs_buffer* b = blocks.load(std::memory_order_acquire);
    while (b && b->in_use.load(std::memory_order_relaxed)) b = b->next;
    bool fresh = !b;
    if (fresh) b = new gfs_buffer;
    auto* data = static_cast<uint8_t*>(malloc(gfs_buffer_size));
    if (!data) {
        if (fresh) delete b;
        return nullptr;
    }
    {
        hold h;
        b->fd.store(fd);
        b->dev = dev;
        b->ino = ino;
        b->data.store(data);
        b->ahead_start = 0;
        b->ahead_length = 0;
        b->behind_start.store(0);
        b->behind_length.store(0);
        b->behind_room = 0;
        b->pending.store(0);
        b->in_use.store(true, std::memory_order_release);
    }
    if (fresh) {
        b->next = blocks.load(std::memory_order_relaxed);
        blocks.store(b, std::memory_order_release);
    }
    return b;
}

int32_t gfs_buffer_detach(gfs_buffer* b) {
    uint8_t* data;
    {
        hold h;
        flush_held(b);
        b->in_use.store(false, std::memory_order_release);
        b->fd.store(-1);
        data = b->data.exchange(nullptr);
        b->ahead_length = 0;
    }
    free(data);
    return b->pending.exchange(0);
}

int32_t gfs_buffer_take_pending(gfs_buffer* b) {
    if (b->pending.load(std::memory_order_relaxed) == 0) return gfs_ok;
    return b->pending.exchange(0);
}

void gfs_buffer_settle(gfs_buffer* b) {
    if (dirty_blocks.load(std::memory_order_relaxed) == 0) return;
    hold h;
    for (gfs_buffer* other = blocks.load(std::memory_order_acquire); other; other = other->next)
        if (same_file(other, b)) flush_held(other);
}

void gfs_buffer_written(gfs_buffer* b) {
    for (gfs_buffer* other = blocks.load(std::memory_order_acquire); other; other = other->next)
        if (same_file(other, b)) other->ahead_length = 0;
}

void gfs_buffer_locked(gfs_buffer* b) {
    for (gfs_buffer* other = blocks.load(std::memory_order_acquire); other; other = other->next)
        if (other != b && same_file(other, b)) other->ahead_length = 0;
}

int32_t gfs_buffer_fill(gfs_buffer* b, int64_t position, int64_t* count, int64_t* clear) {
    *count = 0;
    *clear = 0;
    b->ahead_length = 0;
    gfs_buffer_settle(b);
    if (int32_t code = gfs_buffer_take_pending(b)) return code;
    int fd = b->fd.load(std::memory_order_relaxed);
    *clear = gfs_os_unlocked_length(fd, position, gfs_buffer_size);
    if (*clear == 0) return gfs_denied;
    uint8_t* data = b->data.load(std::memory_order_relaxed);
    int64_t got = 0;
    while (got < *clear) {
        ssize_t n = ::pread(fd, data + got, static_cast<size_t>(*clear - got), position + got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return gfs_os_io_error(errno);
        }
        if (n == 0) break;
        got += n;
    }
    b->ahead_start = position;
    b->ahead_length = got;
    *count = got;
    return gfs_ok;
}

int32_t gfs_buffer_append(gfs_buffer* b, int64_t position, const uint8_t* bytes, int64_t count) {
    if (int32_t code = gfs_buffer_take_pending(b)) return code;
    if (count == 0) return gfs_ok;
    if (count > gfs_buffer_size) return 1;
    if (uint8_t* room = gfs_buffer_claim(b, position, count)) {
        memcpy(room, bytes, static_cast<size_t>(count));
        gfs_buffer_commit(b, count);
        return gfs_ok;
    }
    // A new block: what was held goes first, then every read-ahead of the file is
    // dropped, and the block ends before another opener's lock.
    gfs_buffer_settle(b);
    if (int32_t code = gfs_buffer_take_pending(b)) return code;
    gfs_buffer_written(b);
    int64_t room = gfs_os_unlocked_length(b->fd.load(std::memory_order_relaxed), position, gfs_buffer_size);
    if (room < count) return 1;  // the write meets the lock itself, and is refused there
    hold h;
    b->behind_start.store(position, std::memory_order_relaxed);
    b->behind_room = room;
    memcpy(b->data.load(std::memory_order_relaxed), bytes, static_cast<size_t>(count));
    b->behind_length.store(count, std::memory_order_release);
    dirty_blocks.fetch_add(1, std::memory_order_relaxed);
    return gfs_ok;
}

void gfs_flush_all() {
    if (dirty_blocks.load(std::memory_order_relaxed) == 0) return;
    hold h;
    for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next)
        if (b->in_use.load(std::memory_order_acquire)) flush_held(b);
}

void gfs_flush_at_exit() { flush_everything(true); }

void gfs_buffers_reset_for_tests() {
    hold h;
    for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next) {
        if (!b->in_use.load(std::memory_order_relaxed)) continue;
        if (b->behind_length.exchange(0)) dirty_blocks.fetch_sub(1);
        b->in_use.store(false);
        b->fd.store(-1);
        free(b->data.exchange(nullptr));
        b->ahead_length = 0;
        b->pending.store(0);
    }
}

void gfs_buffers_global_init() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    libzv_register_exit_flush(flush_at_exit);
    libzv_register_signal_flush(flush_from_signal);
    libzv_guard_ending_signals();
}
