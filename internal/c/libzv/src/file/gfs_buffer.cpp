// The blocks behind buffered records: a list of them that any thread may walk, the
// lock that flushes take, each block's hand-over word, failed flushes kept until a
// statement tells them, and the flushes at exit and on ending signals with their
// lines on standard error.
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

#include "error/error.h"
#include "file/gfs.h"
#include "file/gfs_os.h"
#include "log/log.h"
#include "platform/console_terminal.h"
#include "platform/process_exit.h"

namespace {

std::atomic<gfs_buffer*> blocks{nullptr};
std::atomic<int32_t> dirty_blocks{0};  // blocks holding written bytes
// Records whose failed flush may be untold: raised before a failure is published and
// lowered only after it is told, so it never reads 0 while one is untold.
std::atomic<int32_t> untold{0};
uint64_t next_start = 1;  // the order blocks were started in (under the lock)
std::mutex flush_lock;
thread_local bool holding = false;  // this thread holds flush_lock (read by signal handlers)
// The block whose word this thread holds as a flush, for a signal that stops it there.
thread_local gfs_buffer* flushing_here = nullptr;
thread_local char thread_mark;  // its address names the thread (gfs_buffer::adder)
bool switched_off = false;      // tests: files open without buffers
gfs_buffer_write_fn write_call = ::pwrite;  // tests: a disk that fills or a write that stalls

constexpr int32_t word_adding = 1;
constexpr int32_t word_flushing = 2;

// An end for good has begun its flush: whatever takes the lock after it would start a
// block (or write one) that no flush sends and no line names, so it waits for the end.
std::atomic<bool> ended{false};

struct hold {
    hold() {
        flush_lock.lock();
        holding = true;
        if (ended.load(std::memory_order_acquire)) {
            // The end may still want the lock (it waits for it after a first pass).
            holding = false;
            flush_lock.unlock();
            for (;;) pause();
        }
    }
    ~hold() {
        holding = false;
        flush_lock.unlock();
    }
    hold(const hold&) = delete;
    hold& operator=(const hold&) = delete;
};

bool same_file(const gfs_buffer* a, const gfs_buffer* b) {
    return a->in_use.load(std::memory_order_acquire) && a->dev == b->dev && a->ino == b->ino;
}

// count bytes at position, retried on EINTR: 0 or a code, and *done the bytes written.
int32_t write_at(int fd, const uint8_t* bytes, int64_t count, int64_t position, int64_t* done) {
    *done = 0;
    while (*done < count) {
        ssize_t n = write_call(fd, bytes + *done, static_cast<size_t>(count - *done), position + *done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return gfs_os_io_error(errno);
        }
        if (n == 0) return gfs_short_write;
        *done += n;
    }
    return gfs_ok;
}

// A failed flush, for the next statement on the record or the line at an end. Only
// the holder of the block's word publishes one (and only while the block holds bytes,
// so never over one kept or taken). Counted first, and published last with release:
// a signal at any moment finds the count above 0, and a reader that takes the code
// sees the bytes lost and where the record's bytes stop.
void keep_pending(gfs_buffer* b, int32_t code, int64_t stopped_at, int64_t lost) {
    untold.fetch_add(1);
    b->lost.store(lost, std::memory_order_relaxed);
    b->stopped_at.store(stopped_at, std::memory_order_relaxed);
    if (b->pending.exchange(code, std::memory_order_acq_rel) != 0) untold.fetch_sub(1);  // it replaced one counted
}

void sleep_1ms() {
    struct timespec t {0, 1000000};
    nanosleep(&t, nullptr);
}

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

constexpr int64_t wait_always = INT64_MAX;
constexpr int64_t brief_ms = 100;

// The block's word as `as`. Its holders keep it for a moment (a copy, a write), so
// this waits for it until deadline (monotonic ms; 0: a few tries only): a holder stuck
// in a write, or stopped by a signal, may keep it for good. Waits always where the
// only holders left are flushes, which give it back after their write.
bool take_word(gfs_buffer* b, int32_t as, int64_t deadline) {
    for (int i = 0;; i++) {
        int32_t free_word = 0;
        if (b->owner.compare_exchange_weak(free_word, as, std::memory_order_acquire)) return true;
        if (i < 64) continue;
        if (deadline != wait_always && now_ms() >= deadline) return false;
        sleep_1ms();
    }
}

void give_word(gfs_buffer* b) { b->owner.store(0, std::memory_order_release); }

// At an end: the block's word is held by this very thread, which the signal stopped
// while it added bytes or flushed this block. It never runs again.
bool held_here(const gfs_buffer* b) {
    int32_t word = b->owner.load(std::memory_order_relaxed);
    return (word == word_adding && b->adder.load(std::memory_order_relaxed) == &thread_mark) ||
           (word == word_flushing && flushing_here == b);
}

// The held bytes to the file; the caller holds the word (or stopped its holder). The
// bytes before another opener's lock are written, as writing them one statement at a
// time would have; the rest fails as the statement in the lock would have. Bytes that
// would land after a hole left by another record's untold failure are not written:
// they fail with its code. A failure is published before the block lets its bytes go,
// so that at any moment they are held or failed.
int32_t write_held(gfs_buffer* b) {
    int64_t length = b->behind_length.load(std::memory_order_acquire);
    if (length == 0) return gfs_ok;
    int64_t start = b->behind_start.load(std::memory_order_relaxed);
    int fd = b->fd.load(std::memory_order_relaxed);
    int64_t written = 0;
    int32_t code = gfs_buffer_hole(b, start);
    if (code == gfs_ok) {
        int64_t clear = gfs_os_unlocked_length(fd, start, length);
        code = write_at(fd, b->data.load(std::memory_order_relaxed), clear, start, &written);
        if (code == gfs_ok && clear < length) code = gfs_denied;
    }
    if (code != gfs_ok) keep_pending(b, code, start + written, length - written);
    b->behind_length.store(0, std::memory_order_release);
    dirty_blocks.fetch_sub(1, std::memory_order_relaxed);
    return code;
}

// One block, under the lock or at an end, waiting for its word until deadline. A block
// whose word another thread keeps past the wait stays held (a later flush writes it;
// an end names its bytes). At an end, a block whose word this thread's stopped code
// holds is written as it stands, unless the flush it stopped had published its
// failure already (which names them).
int32_t flush_block(gfs_buffer* b, bool at_end, int64_t deadline) {
    if (b->behind_length.load(std::memory_order_acquire) == 0) return gfs_ok;
    if (at_end && held_here(b)) return b->pending.load(std::memory_order_acquire) < 0 ? gfs_ok : write_held(b);
    if (!take_word(b, word_flushing, deadline)) return gfs_ok;
    flushing_here = b;
    // Given up while this waited (a flush without the lock): not its file any more.
    int32_t code = b->in_use.load(std::memory_order_acquire) ? write_held(b) : gfs_ok;
    flushing_here = nullptr;
    give_word(b);
    return code;
}

// Every held block, the one started first first, so that bytes reach the disk in the
// order they were written as far as blocks go (on a disk that fills, the writer whose
// bytes came first gets the room). Each block is tried once, its word waited for until
// deadline.
void flush_in_order(bool at_end, int64_t deadline) {
    for (uint64_t after = 0;;) {
        gfs_buffer* first = nullptr;
        uint64_t first_started = 0;
        for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next) {
            uint64_t started = b->started.load(std::memory_order_relaxed);
            if (b->in_use.load(std::memory_order_acquire) && b->behind_length.load(std::memory_order_relaxed) > 0 &&
                started > after && (!first || started < first_started)) {
                first = b;
                first_started = started;
            }
        }
        if (!first) return;
        after = first_started;
        flush_block(first, at_end, deadline);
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

// One line per record with bytes that did not reach its file and were not raised:
// its failure not yet taken by a statement; when taken_too, one taken by a statement
// that a signal may have stopped before it raised the error; when held_too (at an
// end, after the last flush), the bytes its block still holds. Then they count as
// told. Safe in a signal handler when log is false.
void tell(bool log, bool taken_too, bool held_too) {
    if (!held_too && untold.load() == 0) return;
    for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next) {
        if (!b->in_use.load(std::memory_order_acquire)) continue;
        int64_t missing = 0;
        int32_t code = b->pending.load(std::memory_order_acquire) != 0 ? b->pending.exchange(0) : 0;
        if (code != 0) {
            int64_t lost = b->lost.exchange(0);
            if (code < 0 || taken_too) missing += lost;
            untold.fetch_sub(1);
        }
        // A failure published by a flush that a signal stopped names the bytes it held.
        if (held_too && code >= 0) missing += b->behind_length.load(std::memory_order_acquire);
        if (missing == 0) continue;
        line_text line;
        line.add(missing);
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

// At an end (the exit, an ending signal), on any thread at any moment. Every wait lasts
// at most as long as the end's step allows (a disk that answers slowly loses nothing;
// one that never answers leaves what it holds to the step's give-up, which names it).
// With the lock when it is free, or at once when the code this signal stopped holds
// it on this thread. Else another thread holds it, perhaps writing a block to a slow
// disk: first a pass without it, each block under its word alone (the other thread's
// may wait for a word that this thread's stopped code holds, so this pass must not
// wait for it), then the lock, and a last pass under it. Nothing here may use stdio
// or allocate. An end for good keeps the lock to the last: a statement on another
// thread that waits for it (a PRINT # starting a block) never returns, so its bytes
// are in this flush or named.
void flush_at_end() {
    bool final = libzv_end_is_final();
    if (final) ended.store(true, std::memory_order_release);
    // A margin within the step's limit for the lines that name what is left.
    int64_t deadline = now_ms() + libzv_end_flush_limit_ms() - 500;
    bool taken = !holding && flush_lock.try_lock();
    if (!taken && !holding) {
        flush_in_order(true, now_ms() + brief_ms);
        while (!(taken = flush_lock.try_lock()) && now_ms() < deadline) sleep_1ms();
    }
    if (taken) holding = true;  // a second signal on this thread goes on at once
    flush_in_order(true, deadline);
    if (taken && !final) {
        holding = false;
        flush_lock.unlock();
    }
}

void tell_at_exit() { tell(true, false, true); }

void flush_at_exit() {
    flush_at_end();
    tell_at_exit();
}

// What the platform layer tells before it opens or changes a file by name.
void platform_told(const gfs_os_identity* changing) {
    if (changing)
        gfs_buffer_changing(changing->dev, changing->ino);
    else
        gfs_flush_all();
}

// A failure a statement took is named unless its error is pending: the signal may
// have stopped that statement before it raised it.
void tell_from_signal() { tell(false, new_error.load(std::memory_order_relaxed) == 0, true); }

void flush_from_signal() {
    flush_at_end();
    tell_from_signal();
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
        // Unused, the block is read by nobody: a flush that takes its word looks at
        // in_use first.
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
        // The word, however long a flush without the lock (an ending signal on another
        // thread) writes this block: the descriptor is closed after this returns.
        take_word(b, word_flushing, wait_always);
        flushing_here = b;
        write_held(b);
        b->in_use.store(false, std::memory_order_release);
        b->fd.store(-1);
        data = b->data.exchange(nullptr);
        b->ahead_length = 0;
        flushing_here = nullptr;
        give_word(b);
    }
    free(data);
    b->owner_position = nullptr;
    int32_t code = b->pending.exchange(0);
    if (code) {
        untold.fetch_sub(1);
        b->lost.store(0);
    }
    return code < 0 ? code : gfs_ok;
}

int32_t gfs_buffer_take_pending(gfs_buffer* b) {
    for (;;) {
        int32_t code = b->pending.load(std::memory_order_acquire);
        if (code == 0) return gfs_ok;
        if (code == gfs_buffer_taken) {
            // The statement that took it has ended, so it raised the error.
            if (!b->pending.compare_exchange_weak(code, 0, std::memory_order_acq_rel)) continue;
            b->lost.store(0, std::memory_order_relaxed);
            untold.fetch_sub(1);
            return gfs_ok;
        }
        // Taken, not cleared: until this record's next statement a signal still names
        // the bytes, unless the error is pending by then.
        if (!b->pending.compare_exchange_weak(code, gfs_buffer_taken, std::memory_order_acq_rel)) continue;
        // The record goes on from where its bytes in the file stop, so that its next
        // bytes follow them without a hole.
        if (b->owner_position) *b->owner_position = b->stopped_at.load(std::memory_order_relaxed);
        return code;
    }
}

int32_t gfs_buffer_hole(gfs_buffer* b, int64_t position) {
    if (untold.load(std::memory_order_relaxed) == 0) return gfs_ok;
    for (gfs_buffer* other = blocks.load(std::memory_order_acquire); other; other = other->next) {
        if (other == b || !same_file(other, b)) continue;
        int32_t code = other->pending.load(std::memory_order_acquire);
        struct stat st;
        if (code < 0 && ::fstat(b->fd.load(std::memory_order_relaxed), &st) == 0 && position > st.st_size) return code;
    }
    return gfs_ok;
}

void gfs_buffer_settle(gfs_buffer* b) {
    if (dirty_blocks.load(std::memory_order_relaxed) == 0) return;
    hold h;
    for (gfs_buffer* other = blocks.load(std::memory_order_acquire); other; other = other->next)
        if (same_file(other, b)) flush_block(other, false, now_ms() + brief_ms);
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
            if (same_file(other, &key)) flush_block(other, false, now_ms() + brief_ms);
    }
    gfs_buffer_written(&key);
}

void gfs_buffer_drop_all_ahead() {
    for (gfs_buffer* b = blocks.load(std::memory_order_acquire); b; b = b->next) b->ahead_length = 0;
}

void gfs_buffers_switch_for_tests(bool on) { switched_off = !on; }

bool gfs_buffers_switched_on() { return !switched_off; }

void gfs_buffers_set_write_for_tests(gfs_buffer_write_fn write) { write_call = write ? write : ::pwrite; }

void gfs_buffers_lock_for_tests(bool take) {
    if (take) {
        flush_lock.lock();
        holding = true;
    } else {
        holding = false;
        flush_lock.unlock();
    }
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
    if (int32_t code = gfs_buffer_hole(b, position)) return code;
    gfs_buffer_written(b);
    int64_t room = gfs_os_unlocked_length(b->fd.load(std::memory_order_relaxed), position, gfs_buffer_size);
    if (room < count) return 1;  // the write meets the lock itself, and is refused there
    hold h;
    // The word, however long a flush without the lock writes what the block held;
    // what it could not have (its word was busy at the settling) goes first.
    take_word(b, word_adding, wait_always);
    b->adder.store(&thread_mark, std::memory_order_relaxed);
    if (write_held(b) != gfs_ok) {
        give_word(b);
        return gfs_buffer_take_pending(b);
    }
    b->behind_start.store(position, std::memory_order_relaxed);
    b->behind_room = room;
    b->started.store(next_start++, std::memory_order_relaxed);
    memcpy(b->data.load(std::memory_order_relaxed), bytes, static_cast<size_t>(count));
    b->behind_length.store(count, std::memory_order_release);
    dirty_blocks.fetch_add(1, std::memory_order_relaxed);
    give_word(b);
    return gfs_ok;
}

void gfs_flush_all() {
    if (dirty_blocks.load(std::memory_order_relaxed) == 0) return;
    hold h;
    flush_in_order(false, now_ms() + brief_ms);
}

void gfs_flush_at_exit() { flush_at_exit(); }

void gfs_buffers_tell_untold(bool log) { tell(log, false, false); }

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
        b->owner.store(0);
        b->owner_position = nullptr;
    }
    untold.store(0);
    write_call = ::pwrite;
}

void gfs_buffers_global_init() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A flush whose time is up (a disk that does not answer) names what it still held.
    libzv_register_exit_flush(flush_at_exit, tell_at_exit);
    libzv_register_signal_flush(flush_from_signal, tell_from_signal);
    libzv_guard_ending_signals();
}
