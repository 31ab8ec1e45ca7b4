// Read-ahead and write-behind for open regular disk files. Each buffered record owns
// one block of at most 64 KiB that holds either bytes read ahead of its position or
// bytes written but not yet in the file, never both. What the program and other
// processes can see stays that of going to the system for every byte:
// - reads and writes go to the system at the layer's own position (pread, pwrite), and
//   every range read ahead or written is first tested for another opener's lock;
//   a read-ahead stops before such a range, so only the statement whose bytes lie in
//   it is refused;
// - bytes written reach the file before anything in this process could look at that
//   file again, and otherwise within one housekeeping pass (any thread may flush);
// - a change of a file by this process, through any path, drops every read-ahead of
//   that file (gfs_buffer_changing is the door every such path passes);
// - a flush that fails is kept for the next statement on its record, or its CLOSE;
//   the record's position goes back to where its bytes stop in the file, and no later
//   byte of the file lands past that point (after a hole) until the failure is told;
// - blocks reach their files in the order they were started;
// - an end that is no statement tells each failure not yet told on standard error,
//   with the bytes it could not write, so that the file always holds a prefix of what
//   its number wrote and every byte missing from it was raised or named.
// The program thread owns the records; the housekeeping thread, the exit and the
// ending signals only flush. Flushes take the buffers' lock, except at an end that
// cannot have it within 100 ms; an end for good keeps it, and a thread that takes it
// after such an end has begun waits for the process to end, so no statement that
// writes returns once the end's flush has begun.
//
// The hand-over word (`owner`) says who may touch a block's held bytes, its position
// and, for writing, its descriptor and data: 0 nobody, 1 the program thread (adding
// bytes after those held, or starting the block again), 2 a flush writing them, or
// CLOSE giving the block up. A block's bytes are written only by the holder of its
// word, or at an end by the thread that holds it, interrupted there by the signal (it
// never runs again, and what it had published stays as it was). CLOSE takes the word,
// from a flush without the lock too, before it marks the block unused and frees its
// data, and the descriptor is closed only after that; a flush reads the descriptor
// and data only once it holds the word and has seen the block in use. So no byte is
// ever written through a descriptor that another OPEN has been given since. A word
// held by another thread past 100 ms (a flush stuck in its write, a thread stopped)
// leaves the block held: a later flush writes it, and an end names its bytes.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>

struct gfs_buffer {
    gfs_buffer* next = nullptr;  // the list only grows; a block given up is taken again
    std::atomic<bool> in_use{false};
    std::atomic<int> fd{-1};
    uint64_t dev = 0;
    uint64_t ino = 0;
    std::atomic<uint8_t*> data{nullptr};
    // Read-ahead: the program thread's alone.
    int64_t ahead_start = 0;
    int64_t ahead_length = 0;
    // Write-behind: changed by the holder of the word; atomic for the flushes that look
    // before they take it. behind_start only moves while nothing is held.
    std::atomic<int64_t> behind_start{0};
    std::atomic<int64_t> behind_length{0};
    int64_t behind_room = 0;  // bytes from behind_start before another opener's lock
    // A failed flush: 0 none; its code (below 0) until a statement takes it; then
    // gfs_buffer_taken until the record's next statement (a signal may stop the one
    // that took it before it raised the error). Published with release after the two
    // below: the bytes that did not reach the file, and where the record's bytes in the
    // file stop (its position once the failure is told).
    std::atomic<int32_t> pending{0};
    std::atomic<int64_t> lost{0};
    std::atomic<int64_t> stopped_at{0};
    int64_t* owner_position = nullptr;  // the record's position (program thread)
    std::atomic<uint64_t> started{0};   // order of the held block's first byte (set under the lock)
    // The hand-over word (see the top of this file), and the thread that adds bytes
    // (set when it starts the block), for an end on that thread to know it.
    std::atomic<int32_t> owner{0};
    std::atomic<const void*> adder{nullptr};
};

constexpr int64_t gfs_buffer_size = 64 * 1024;
constexpr int32_t gfs_buffer_taken = 1;

// A buffer for an open regular file (dev, ino name it for the other records of the
// same file). Null when no memory is left: the record then goes to the system.
gfs_buffer* gfs_buffer_attach(int fd, uint64_t dev, uint64_t ino);
// Flushes and gives the buffer up before its descriptor is closed: 0, or the code of
// the failed flush or of one kept from before.
int32_t gfs_buffer_detach(gfs_buffer* b);

// The code of a flush that failed since the last statement on this record (taken: the
// caller raises it); the record's position then goes back to where its bytes in the
// file stop.
int32_t gfs_buffer_take_pending(gfs_buffer* b);
// Before bytes go to b's file at position (after settling): another record's failure
// not yet told left the file shorter than the bytes written before these, so they
// would land after a hole. Its code (left with its owner) then refuses them; else 0.
int32_t gfs_buffer_hole(gfs_buffer* b, int64_t position);
// Before the system is asked anything about b's file: every byte written to it
// through any record is in the file.
void gfs_buffer_settle(gfs_buffer* b);
// Before a direct write to b's file (and after settling): every read-ahead of the file
// is dropped.
void gfs_buffer_written(gfs_buffer* b);
// After a lock taken or given up through b: every record of the file, b too, forgets
// what it read ahead. The others' next reads meet the lock, and a program that locks
// has agreed with the other openers on which bytes are current.
void gfs_buffer_locked(gfs_buffer* b);
// The door before this process changes, empties, replaces or removes the file (dev,
// ino), by whatever path: the bytes written to it behind reach it first, and every
// read-ahead of it is dropped. The identity is the file's before the change (a file
// replaced or removed has another one, or none, afterwards).
void gfs_buffer_changing(uint64_t dev, uint64_t ino);
// Every read-ahead of every file is dropped (a command run by the program may have
// changed any of them).
void gfs_buffer_drop_all_ahead();
// Tests compare the layer with and without buffers: off, files opened from now on go
// to the system byte for byte, as before buffers existed. On by default.
void gfs_buffers_switch_for_tests(bool on);
bool gfs_buffers_switched_on();
// Tests: the call that writes held bytes to their file (nullptr: pwrite), to stand for
// a disk that fills or a write that stalls.
using gfs_buffer_write_fn = ssize_t (*)(int fd, const void* bytes, size_t count, off_t position);
void gfs_buffers_set_write_for_tests(gfs_buffer_write_fn write);
// Tests: the buffers' lock taken (true) or given back (false) by the calling thread, as
// a flush stuck in a write holds it.
void gfs_buffers_lock_for_tests(bool take);

// Read-ahead. The bytes held at position (none: false). Inline: the byte readers ask
// for every byte.
inline bool gfs_buffer_ahead(const gfs_buffer* b, int64_t position, const uint8_t** bytes, int64_t* count) {
    int64_t offset = position - b->ahead_start;
    if (offset < 0 || offset >= b->ahead_length) return false;
    *bytes = b->data.load(std::memory_order_relaxed) + offset;
    *count = b->ahead_length - offset;
    return true;
}
// The first position past the bytes read ahead, -1 when none are held.
inline int64_t gfs_buffer_ahead_end(const gfs_buffer* b) {
    return b->ahead_length ? b->ahead_start + b->ahead_length : -1;
}
// Reads ahead from position: 0 with *count the bytes now held (0 at the end of the
// file) and *clear the bytes from position before another opener's lock (up to the
// block's size); -7 when position itself is locked; another code for a failed read.
int32_t gfs_buffer_fill(gfs_buffer* b, int64_t position, int64_t* count, int64_t* clear);

// Write-behind: count bytes at position into the block. 0 when held, 1 when this write
// must go to the system itself (too large, no memory, a lock near), else a code: a
// failed flush of what was held before.
int32_t gfs_buffer_append(gfs_buffer* b, int64_t position, const uint8_t* bytes, int64_t count);

// The fast way to add bytes: room for count bytes right after what the block holds,
// for the caller to fill and then hand back with gfs_buffer_commit (no other buffer
// call in between). Null when the bytes cannot simply follow (nothing held, another
// position, too little room, a flush under way, a failed flush to report or just
// reported): then gfs_buffer_append.
inline uint8_t* gfs_buffer_claim(gfs_buffer* b, int64_t position, int64_t count) {
    if (b->pending.load(std::memory_order_relaxed) != 0) return nullptr;
    int32_t free_word = 0;
    if (!b->owner.compare_exchange_strong(free_word, 1, std::memory_order_acquire)) return nullptr;
    int64_t length = b->behind_length.load(std::memory_order_relaxed);
    if (length > 0 && position == b->behind_start.load(std::memory_order_relaxed) + length &&
        length + count <= b->behind_room)
        return b->data.load(std::memory_order_relaxed) + length;
    b->owner.store(0, std::memory_order_release);
    return nullptr;
}
// The count bytes filled in after gfs_buffer_claim are held.
inline void gfs_buffer_commit(gfs_buffer* b, int64_t count) {
    b->behind_length.store(b->behind_length.load(std::memory_order_relaxed) + count, std::memory_order_release);
    b->owner.store(0, std::memory_order_release);
}

// Every block flushed at the end of the process, on any thread: waits for the lock and
// for a block another thread is writing as long as the end's step allows (never for
// what the code the end stopped holds); then every failure not yet told, and the bytes
// of a block that could not be had, go to standard error (and the log).
void gfs_flush_at_exit();
// No statement is left to raise a failure (CLOSE of every number, the shutdown): one
// line on standard error (and the log) per record whose written bytes did not all
// reach its file, naming the file and the bytes missing; then the failure counts as
// told. Failures a statement has taken count as told already.
void gfs_buffers_tell_untold(bool log);
// Every block given up without a flush (tests: the records were forgotten).
void gfs_buffers_reset_for_tests();
// The signals that end the process by default and were left at it (platform/signals.h)
// flush the written bytes first; the process-exit flush is registered too.
void gfs_buffers_global_init();
