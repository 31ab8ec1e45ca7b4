// The generic file layer: open-file records addressed by a gfs index, the BASIC
// file-number map, and open, close, position, size, read, write, lock and unlock with
// 64-bit positions. It raises no BASIC errors: every operation answers 0 or one of the
// negative codes below, and the statements translate them. Open regular files read
// ahead and write behind (gfs_buffer.h) with the results of going to the system for
// every byte. Program thread only; the shutdown's close-all runs on the housekeeping
// thread while the program thread is parked, and any thread may flush.
#pragma once
#include <cstdint>
#include <vector>

struct zvs;
struct gfs_buffer;

constexpr int32_t gfs_ok = 0;
constexpr int32_t gfs_short_write = -1;
constexpr int32_t gfs_bad_index = -2;       // bad index, or a record neither open nor the screen device
constexpr int32_t gfs_no_access = -3;       // no read / write access, or the system cannot seek or size
constexpr int32_t gfs_bad_argument = -4;    // negative count or position, malformed lock range, size of SCRN:
constexpr int32_t gfs_not_found = -5;
constexpr int32_t gfs_path_not_found = -6;
constexpr int32_t gfs_denied = -7;          // permission, sharing or lock violation
constexpr int32_t gfs_device_unavailable = -8;
constexpr int32_t gfs_io_error = -9;
constexpr int32_t gfs_read_past_end = -10;  // short read: the rest of the buffer is zero-filled
constexpr int32_t gfs_bad_com_name = -11;

// A byte range locked through one record, both ends inclusive; end -1 is open-ended.
struct gfs_lock_range {
    int64_t start;
    int64_t end;
};

struct gfs_file_struct {
    int64_t id;  // never reused within a run
    uint8_t is_open;
    uint8_t can_read;
    uint8_t can_write;
    uint8_t lock_read;   // other openers denied reading
    uint8_t lock_write;  // other openers denied writing
    int64_t position;    // 0-based; moves together with the system's file pointer
    uint8_t eof_reached;
    uint8_t eof_passed;  // a read found fewer bytes than asked (or met byte 26)
    int32_t file_number; // bound BASIC file number, 0 for none
    uint8_t basic_mode;  // 1 RANDOM, 2 BINARY, 3 INPUT, 4 OUTPUT or APPEND
    int64_t record_length;
    uint8_t* record_buffer;  // RANDOM: record_length bytes (malloc family; freed by gfs_close)
    zvs** field_strings;     // strings FIELDed to this file (malloc family; freed by gfs_close)
    int32_t field_string_count;
    int64_t print_column;    // 1-based column PRINT # has reached
    int os_handle;           // file descriptor, -1 for none (the screen never has one)
    int32_t com_port;        // serial port 1-255, 0 for anything else
    int32_t com_baud;
    int8_t com_parity;       // 0 N, 1 E, 2 O, 3 S, 4 M, 5 PE
    uint8_t com_data_bits;
    uint8_t com_stop_bits_x10;
    uint8_t com_ascii;
    uint8_t com_lf;
    uint8_t com_rs;
    int32_t com_cd_ms;
    int32_t com_cs_ms;
    int32_t com_ds_ms;
    int32_t com_op_ms;
    uint8_t is_screen;
    // A serial port, a FIFO or a device cannot seek: a one-byte step back keeps the byte
    // read last here.
    int32_t com_pushed_back;  // -1 none, else the byte the next read delivers first
    int32_t com_last_byte;    // -1 none, else the last byte read from the port or file
    int64_t share_token;      // entry in the in-process share table, 0 for none
    std::vector<gfs_lock_range> locks;
    gfs_buffer* buffer;       // read-ahead and write-behind of a regular file, else null
};

// Empty tables (main, before the program starts); the reset also forgets every record
// without closing anything (tests).
void gfs_global_init();
void gfs_reset_for_tests();

// access: bit 0 read, bit 1 write. lock: bit 0 denies others reading, bit 1 writing.
// creation: 0 must exist; 1 open or create; 2 open or create, then empty; 3 as 1,
// falling back to read-only, then write-only access. Answers the new index or a code.
int32_t gfs_open(zvs* name, int32_t access, int32_t lock, int32_t creation);
// 0, -2, or the code of a write behind that failed (the record is closed all the same).
int32_t gfs_close(int32_t index);
// Releases a record without closing its handle or freeing its buffers.
int32_t gfs_free(int32_t index);
// Takes a cleared record with a new id, opening nothing.
int32_t gfs_new();
int32_t gfs_validhandle(int32_t index);
gfs_file_struct* gfs_get_file_struct(int32_t index);  // no check; the address never moves
// Closes every record bound to a file number, in ascending number order. No
// statement is left to raise a failed write behind: each is told on standard error
// (one line naming the file and the bytes that did not reach it) and logged.
void gfs_close_all_files();
// The statements that end the program or move on from it (END, SYSTEM, RUN, CHAIN,
// CLEAR) act on every file number first: every byte written behind into its file,
// then the first failure of a number, in ascending order, is answered (and told);
// the others stay with their numbers. 0 when none failed.
int32_t gfs_settle_all_numbers();
// The same, answering the first failed write behind (CLOSE without arguments).
int32_t gfs_close_all_numbers();

// Positions and counts are 64-bit; a position of -1 means the current one.
int32_t gfs_setpos(int32_t index, int64_t position);
int64_t gfs_getpos(int32_t index);
int64_t gfs_lof(int32_t index);
int32_t gfs_read(int32_t index, int64_t position, uint8_t* buffer, int64_t count);
int64_t gfs_read_bytes();  // bytes the last gfs_read delivered
int32_t gfs_write(int32_t index, int64_t position, const uint8_t* buffer, int64_t count);
int32_t gfs_eof_reached(int32_t index);
// The sequential readers and PRINT #, at the position and through the record's buffer
// (the same results as gfs_read and gfs_write at position -1).
int32_t gfs_read_sequential(int32_t index, uint8_t* buffer, int64_t count);
int32_t gfs_write_behind(int32_t index, const uint8_t* buffer, int64_t count);
// The same when the bytes can be held whole; 1, with nothing written, when they
// cannot (no buffer, or they would meet another opener's lock): the caller then
// writes them in its own pieces.
int32_t gfs_write_behind_whole(int32_t index, const uint8_t* buffer, int64_t count);
// The quickest way for a short write that follows the bytes held: room for count bytes
// at the position of record f (open, writable) for the caller to fill, then handed back
// with gfs_write_commit, no other file call in between. Null when there is none (no
// buffer, nothing held, no room, a flush under way): then gfs_write_behind[_whole].
uint8_t* gfs_write_claim(gfs_file_struct* f, int64_t count);
void gfs_write_commit(gfs_file_struct* f, int64_t count);
// The bytes held from the position on, without moving it: 0 with *count >= 1; -10 at
// the end of the file (nothing changes); another code as a read of one byte gives it;
// 1 for a record without a buffer (read it with gfs_read).
int32_t gfs_read_peek(int32_t index, const uint8_t** bytes, int64_t* count);
// Takes count of the bytes peek showed, as complete reads do.
void gfs_read_skip(int32_t index, int64_t count);
// EOF, LOC, SEEK and the SEEK statement: the file's written bytes into it, and the code
// of a delayed write that failed on this record (0 when none).
int32_t gfs_sync(int32_t index);
// The SEEK statement: as gfs_sync, then the record forgets what it read ahead (a
// program that seeks back to read again sees what the file holds now), then gfs_setpos.
int32_t gfs_seek(int32_t index, int64_t position);
// After a command run by SHELL returns: every read-ahead is dropped.
void gfs_forget_read_ahead();
// Every byte written behind, of every file, into its file (any thread; a failure is
// kept for the next statement on its file number or its CLOSE).
void gfs_flush_all();
int32_t gfs_eof_passed(int32_t index);
// Inclusive byte positions; start -1 means 0, end -1 the end of the addressable range.
int32_t gfs_lock(int32_t index, int64_t start, int64_t end);
int32_t gfs_unlock(int32_t index, int64_t start, int64_t end);
// The test a read of [position, position + count) makes: -7 when another opener holds
// a byte of it locked, else 0 (also for records that lock nothing).
int32_t gfs_lock_test(int32_t index, int64_t position, int64_t count);

// BASIC file numbers. valid: -2 for n < 1, 1 bound, 0 free.
int32_t gfs_fileno_valid(int32_t n);
int32_t gfs_get_fileno(int32_t n);  // bound index, -1 when free
void gfs_fileno_use(int32_t n, int32_t index);
void gfs_fileno_free(int32_t n);
int32_t gfs_fileno_freefile();  // the smallest free number
// The record bound to n, or null when n is below 1 or free.
gfs_file_struct* gfs_file_of_number(int32_t n);

// How each statement family reports the layer's codes as BASIC errors.
enum class gfs_errors {
    open,         // gfs_open in OPEN
    open_probe,   // OPEN FOR INPUT's first-byte read
    transfer,     // GET, PUT, PRINT #, the byte readers, INPUT$, LOF, SEEK
    lock,         // LOCK and UNLOCK
    record_move,  // to the start or end of a RANDOM record after GET or PUT
};
int32_t gfs_error_number(int32_t code, gfs_errors family);
