// The blocks behind buffered records: a list of them that any thread may walk, the
// lock that flushes take, failed flushes kept until a statement tells them, and the
// flushes at exit and on ending signals with their lines on standard error.
#include "file/gfs_buffer.h"

#include <signal.h>
#include <sys/stat.h>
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
std::atomic<int32_t> untold{0};        // records with a failed flush not yet told
uint64_t next_start = 1;               // the order blocks were started in (under the lock)
std::mutex flush_lock;
thread_local bool holding = false;  // this thread holds flush_lock (read by signal handlers)
bool switched_off = false;          // tests: files open without buffers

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

// count bytes at position, retried on EINTR: 0 or a code, and *done the bytes written.
int32_t write_at(int fd, const uint8_t* bytes, int64_t count, int64_t position, int64_t* done) {
    *done = 0;
    while (*done < count) {
        ssize_t n = ::pwrite(fd, bytes + *done, static_cast<size_t>(count - *done), position + *done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return gfs_os_io_error(errno);
        }
        if (n == 0) return gfs_short_write;
        *done += n;
    }
    return gfs_ok;
}

// A failed flush: its code for the next statement on the record, the bytes that did
// not reach the file, and where the record's bytes there stop.
void keep_pending(gfs_buffer* b, int32_t code, int64_t stopped_at, int64_t lost) {
    int32_t none = 0;
    if (b->pending.compare_exchange_strong(none, code)) {
        b->stopped_at.store(stopped_at);
        untold.fetch_add(1);
    }
    b->lost.fetch_add(lost);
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
    if (!take_block(b)) {
        int64_t written = 0;
        return write_at(b->fd.load(), b->data.load(), length, b->behind_start.load(std::memory_order_relaxed), &written);
    }
    struct give_back {
        gfs_buffer* b;
        ~give_back() { b->owner.store(0, std::memory_order_release); }
    } taken{b};
    length = b->behind_length.load(std::memory_order_relaxed);
    int64_t start = b->behind_start.load(std::memory_order_relaxed);
    int fd = b->fd.load(std::memory_order_relaxed);
    int64_t clear = gfs_os_unlocked_length(fd, start, length);
    int64_t written = 0;
    int32_t code = write_at(fd, b->data.load(std::memory_order_relaxed), clear, start, &written);
    if (code == gfs_ok && clear < length) code = gfs_denied;
    b->behind_length.store(0, std::memory_order_release);
    dirty_blocks.fetch_sub(1, std::memory_order_relaxed);
    if (code != gfs_ok) keep_pending(b, code, start + written, length - written);
    return code;
}

// Under the lock: every held block, the one started first first, so that bytes reach
// the disk in the order they were written as far as blocks go (on a disk that fills,
// the writer whose bytes came first gets the room). Each block is tried once: one that
// cannot be taken (its adder stopped by a signal) stays held.
void flush_in_order() {
    for (uint64_t after = 0;;) {
        gfs_buffer* first = nullptr;
        for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next)
            if (b->in_use.load(std::memory_order_acquire) && b->behind_length.load(std::memory_order_relaxed) > 0 &&
                b->started > after && (!first || b->started < first->started))
                first = b;
        if (!first) return;
        after = first->started;
        flush_held(first);
    }
}

// Text for a line on standard error, without stdio or allocation (signal handlers).
struct line_text {
    char text[1200];
    size_t length = 0;
    void add(const char* s, size_t n) {
        for (size_t i = 0; i < n && length < sizeof text - 1; i++) text[length++] = s[i];
    }
    void add(const char* s) { add(s, strlen(s)); }
    void add(int64_t n) {
        char digits[24];
        size_t k = 0;
        uint64_t u = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
        do digits[k++] = char('0' + u % 10); while ((u /= 10) != 0);
        if (n < 0) add("-");
        while (k) add(&digits[--k], 1);
    }
};

// The file's name as the system has it now, from its descriptor.
void add_file_name(line_text* line, int fd) {
    line_text link;
    link.add("/proc/self/fd/");
    link.add(int64_t(fd));
    link.text[link.length] = 0;
    char name[1024];
    ssize_t n = fd >= 0 ? ::readlink(link.text, name, sizeof name) : -1;
    if (n > 0) {
        line->add(name, size_t(n));
    } else {
        line->add("(file descriptor ");
        line->add(int64_t(fd));
        line->add(")");
    }
}

void sleep_1ms() {
    struct timespec t {0, 1000000};
    nanosleep(&t, nullptr);
}

// At exit and from a signal: the lock when it comes within 100 ms, else the blocks
// are written as they stand (pwrite of the same bytes at the same place again is
// harmless, and a block's length is published only after its bytes). Nothing here
// may use stdio or a lock that the interrupted thread could hold.
void flush_everything() {
    bool locked = false;
    if (!holding) {
        for (int i = 0; i < 100 && !(locked = flush_lock.try_lock()); i++) sleep_1ms();
    }
    if (locked) {
        flush_in_order();
        flush_lock.unlock();
        return;
    }
    for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next) {
        if (!b->in_use.load(std::memory_order_acquire)) continue;
        int64_t length = b->behind_length.load(std::memory_order_acquire);
        if (length == 0) continue;
        int64_t start = b->behind_start.load(), written = 0;
        int32_t code = write_at(b->fd.load(), b->data.load(), length, start, &written);
        if (code != gfs_ok) keep_pending(b, code, start + written, length - written);
    }
}

void flush_at_exit() {
    flush_everything();
    gfs_buffers_tell_untold(true);
}

// What the platform layer tells before it opens or changes a file by name.
void platform_told(const gfs_os_identity* changing) {
    if (changing)
        gfs_buffer_changing(changing->dev, changing->ino);
    else
        gfs_flush_all();
}

void flush_from_signal() {
    flush_everything();
    gfs_buffers_tell_untold(false);
}

}  // namespace

gfs_buffer* gfs_buffer_attach(int fd, uint64_t dev, uint64_t ino) {
    // Until the first block exists there is nothing to flush or drop.
    static const bool listening = (gfs_os_listen(platform_told), true);
    (void)listening;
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
        b->lost.store(0);
        b->owner_position = nullptr;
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
    b->owner_position = nullptr;
    int32_t code = b->pending.exchange(0);
    if (code) untold.fetch_sub(1);
    b->lost.store(0);
    return code;
}

int32_t gfs_buffer_take_pending(gfs_buffer* b) {
    if (b->pending.load(std::memory_order_relaxed) == 0) return gfs_ok;
    int32_t code = b->pending.exchange(0);
    if (code) {
        // Told: the record goes on from where its bytes in the file stop, so that
        // its next bytes follow them without a hole.
        untold.fetch_sub(1);
        b->lost.store(0);
        if (b->owner_position) *b->owner_position = b->stopped_at.load();
    }
    return code;
}

int32_t gfs_buffer_hole(gfs_buffer* b, int64_t position) {
    if (untold.load(std::memory_order_relaxed) == 0) return gfs_ok;
    for (gfs_buffer* other = blocks.load(std::memory_order_acquire); other; other = other->next) {
        if (other == b || !same_file(other, b)) continue;
        int32_t code = other->pending.load();
        struct stat st;
        if (code && ::fstat(b->fd.load(std::memory_order_relaxed), &st) == 0 && position > st.st_size) return code;
    }
    return gfs_ok;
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

void gfs_buffer_locked(gfs_buffer* b) { gfs_buffer_written(b); }

void gfs_buffer_changing(uint64_t dev, uint64_t ino) {
    gfs_buffer key;
    key.dev = dev;
    key.ino = ino;
    if (dirty_blocks.load(std::memory_order_relaxed) != 0) {
        hold h;
        for (gfs_buffer* other = blocks.load(std::memory_order_acquire); other; other = other->next)
            if (same_file(other, &key)) flush_held(other);
    }
    gfs_buffer_written(&key);
}

void gfs_buffer_drop_all_ahead() {
    for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next) b->ahead_length = 0;
}

void gfs_buffers_switch_for_tests(bool on) { switched_off = !on; }

bool gfs_buffers_switched_on() { return !switched_off; }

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
    if (int32_t code = gfs_buffer_hole(b, position)) return code;
    gfs_buffer_written(b);
    int64_t room = gfs_os_unlocked_length(b->fd.load(std::memory_order_relaxed), position, gfs_buffer_size);
    if (room < count) return 1;  // the write meets the lock itself, and is refused there
    hold h;
    b->behind_start.store(position, std::memory_order_relaxed);
    b->behind_room = room;
    b->started = next_start++;
    memcpy(b->data.load(std::memory_order_relaxed), bytes, static_cast<size_t>(count));
    b->behind_length.store(count, std::memory_order_release);
    dirty_blocks.fetch_add(1, std::memory_order_relaxed);
    return gfs_ok;
}

void gfs_flush_all() {
    if (dirty_blocks.load(std::memory_order_relaxed) == 0) return;
    hold h;
    flush_in_order();
}

void gfs_flush_at_exit() { flush_at_exit(); }

void gfs_buffers_tell_untold(bool log) {
    if (untold.load() == 0) return;
    for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next) {
        if (!b->in_use.load(std::memory_order_acquire) || b->pending.load() == 0) continue;
        if (b->pending.exchange(0) == 0) continue;
        untold.fetch_sub(1);
        line_text line;
        line.add(b->lost.exchange(0));
        line.add(" bytes written to ");
        add_file_name(&line, b->fd.load());
        line.add(" did not reach the file\n");
        for (size_t done = 0; done < line.length;) {
            ssize_t n = ::write(STDERR_FILENO, line.text + done, line.length - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        if (log) libzv_log_error(LOGSCOPE_LIBZV, "%.*s.", int(line.length - 1), line.text);
    }
}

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
        b->lost.store(0);
        b->owner_position = nullptr;
    }
    untold.store(0);
}

void gfs_buffers_global_init() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    libzv_register_exit_flush(flush_at_exit);
    libzv_register_signal_flush(flush_from_signal);
    libzv_guard_ending_signals();
}
