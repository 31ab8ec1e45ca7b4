// The file layer's positions, sizes, reads and writes. A regular file is read and
// written at the layer's own position (pread, pwrite) through its record's buffer;
// other files (devices, FIFOs) go straight to the system at its file pointer.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file/gfs.h"
#include "file/gfs_buffer.h"
#include "file/gfs_internal.h"
#include "file/gfs_os.h"
#include "file/serial.h"
#include "platform/console_terminal.h"

namespace {

int64_t last_read_bytes = 0;
constexpr int64_t max_piece = 0x7FFFF000;  // the most one read or write call moves

bool disk_size(const gfs_file_struct* f, int64_t* size) {
    if (f->buffer) gfs_buffer_settle(f->buffer);
    struct stat st;
    if (f->os_handle < 0 || ::fstat(f->os_handle, &st) != 0) return false;
    *size = st.st_size;
    return true;
}

// Reads count bytes into buffer: 0, a code, and *got the bytes delivered.
int32_t disk_read(gfs_file_struct* f, uint8_t* buffer, int64_t count, int64_t* got) {
    if (f->buffer) {
        gfs_buffer_settle(f->buffer);
        if (int32_t code = gfs_buffer_take_pending(f->buffer)) return code;
    }
    if (int32_t locked = gfs_os_lock_check(f->os_handle, f->position, count)) return locked;
    if (count > 0 && f->com_pushed_back >= 0) {  // a FIFO's or a device's byte stepped back over
        buffer[(*got)++] = static_cast<uint8_t>(f->com_pushed_back);
        f->com_pushed_back = -1;
        f->position++;
    }
    while (*got < count) {
        int64_t piece = count - *got < max_piece ? count - *got : max_piece;
        ssize_t n = f->buffer ? ::pread(f->os_handle, buffer + *got, static_cast<size_t>(piece), f->position)
                              : ::read(f->os_handle, buffer + *got, static_cast<size_t>(piece));
        if (n < 0) {
            if (errno == EINTR) continue;
            return gfs_os_io_error(errno);
        }
        if (n == 0) break;
        *got += n;
        f->position += n;
    }
    if (!f->buffer && *got > 0) f->com_last_byte = buffer[*got - 1];
    return gfs_ok;
}

int32_t disk_write(gfs_file_struct* f, const uint8_t* buffer, int64_t count) {
    if (f->buffer) {
        gfs_buffer_settle(f->buffer);
        if (int32_t code = gfs_buffer_take_pending(f->buffer)) return code;
        if (int32_t code = gfs_buffer_hole(f->buffer, f->position)) return code;
        gfs_buffer_written(f->buffer);
    }
    if (int32_t locked = gfs_os_lock_check(f->os_handle, f->position, count)) return locked;
    int64_t done = 0;
    while (done < count) {
        int64_t piece = count - done < max_piece ? count - done : max_piece;
        ssize_t n = f->buffer ? ::pwrite(f->os_handle, buffer + done, static_cast<size_t>(piece), f->position)
                              : ::write(f->os_handle, buffer + done, static_cast<size_t>(piece));
        if (n < 0) {
            if (errno == EINTR) continue;
            return gfs_os_io_error(errno);
        }
        if (n == 0) return gfs_short_write;
        done += n;
        f->position += n;
    }
    return gfs_ok;
}

// count bytes from the read-ahead, when it holds them all.
bool from_read_ahead(gfs_file_struct* f, uint8_t* buffer, int64_t count) {
    const uint8_t* held;
    int64_t available;
    if (!gfs_buffer_ahead(f->buffer, f->position, &held, &available) || available < count) return false;
    memcpy(buffer, held, static_cast<size_t>(count));
    f->position += count;
    last_read_bytes = count;
    f->eof_passed = 0;
    return true;
}

// The checks every read makes before anything moves.
gfs_file_struct* readable(int32_t index, int64_t count, int32_t* code) {
    gfs_file_struct* f = gfs_record(index);
    *code = !f ? gfs_bad_index : !f->can_read ? gfs_no_access : count < 0 ? gfs_bad_argument : gfs_ok;
    return *code == gfs_ok ? f : nullptr;
}

}  // namespace

int32_t gfs_setpos(int32_t index, int64_t position) {
    gfs_file_struct* f = gfs_record(index);
    if (!f) return gfs_bad_index;
    if (position < 0) return gfs_bad_argument;
    if (f->is_screen) return gfs_no_access;
    if (f->com_port) {
        // Only the step back over the byte just read, which the port keeps.
        if (!gfs_com_step_back(f, position)) return gfs_no_access;
        f->eof_reached = 0;
        f->eof_passed = 0;
        return gfs_ok;
    }
    if (!f->buffer && ::lseek(f->os_handle, position, SEEK_SET) < 0) {
        // A FIFO or a device cannot seek either: it keeps the byte read last for the
        // step back of the line readers' look-ahead, as a port does.
        if (errno != ESPIPE || !gfs_com_step_back(f, position)) return gfs_no_access;
        f->eof_reached = 0;
        f->eof_passed = 0;
        return gfs_ok;
    }
    f->position = position;
    if (!f->eof_reached && !f->eof_passed) return gfs_ok;  // nothing to clear: no size asked
    int64_t size;
    int64_t held_end = f->buffer ? gfs_buffer_ahead_end(f->buffer) : -1;
    if (position <= held_end || (disk_size(f, &size) && position <= size)) {
        f->eof_reached = 0;
        f->eof_passed = 0;
    }
    return gfs_ok;
}

int64_t gfs_getpos(int32_t index) {
    gfs_file_struct* f = gfs_record(index);
    return f ? f->position : gfs_bad_index;
}

int64_t gfs_lof(int32_t index) {
    gfs_file_struct* f = gfs_record(index);
    if (!f) return gfs_bad_index;
    if (f->is_screen) return gfs_bad_argument;
    if (f->com_port) return gfs_no_access;
    int64_t size;
    bool known = disk_size(f, &size);
    if (f->buffer)
        if (int32_t code = gfs_buffer_take_pending(f->buffer)) return code;
    return known ? size : gfs_no_access;
}

int32_t gfs_read(int32_t index, int64_t position, uint8_t* buffer, int64_t count) {
    last_read_bytes = 0;
    int32_t code;
    gfs_file_struct* f = readable(index, count, &code);
    if (!f) return code;
    if (f->buffer)
        if (int32_t pending = gfs_buffer_take_pending(f->buffer)) return pending;
    if (position != -1)
        if (int32_t moved = gfs_setpos(index, position)) return moved;
    if (f->buffer && from_read_ahead(f, buffer, count)) return gfs_ok;
    int64_t got = 0;
    int32_t result = f->com_port ? gfs_com_read(f, buffer, count, &got) : disk_read(f, buffer, count, &got);
    last_read_bytes = got;
    if (result != gfs_ok) return result;
    if (got < count) {
        memset(buffer + got, 0, static_cast<size_t>(count - got));
        f->eof_passed = 1;
        return gfs_read_past_end;
    }
    f->eof_passed = 0;
    return gfs_ok;
}

int32_t gfs_read_sequential(int32_t index, uint8_t* buffer, int64_t count) {
    last_read_bytes = 0;
    int32_t code;
    gfs_file_struct* f = readable(index, count, &code);
    if (!f) return code;
    if (!f->buffer || count > gfs_buffer_size) return gfs_read(index, -1, buffer, count);
    if (int32_t pending = gfs_buffer_take_pending(f->buffer)) return pending;
    if (count == 0 || from_read_ahead(f, buffer, count)) {
        f->eof_passed = 0;
        return gfs_ok;
    }
    int64_t held, clear;
    if (int32_t failed = gfs_buffer_fill(f->buffer, f->position, &held, &clear)) return failed;
    if (count > clear) return gfs_denied;  // the range reaches another opener's lock
    if (from_read_ahead(f, buffer, count)) return gfs_ok;
    // The end of the file: what is there, then zero bytes.
    const uint8_t* bytes;
    int64_t available = 0;
    if (held > 0 && gfs_buffer_ahead(f->buffer, f->position, &bytes, &available))
        memcpy(buffer, bytes, static_cast<size_t>(available));
    memset(buffer + available, 0, static_cast<size_t>(count - available));
    f->position += available;
    last_read_bytes = available;
    f->eof_passed = 1;
    return gfs_read_past_end;
}

int32_t gfs_read_peek(int32_t index, const uint8_t** bytes, int64_t* count) {
    *count = 0;
    int32_t code;
    gfs_file_struct* f = readable(index, 0, &code);
    if (!f) return code;
    if (!f->buffer) return 1;
    if (gfs_buffer_ahead(f->buffer, f->position, bytes, count)) return gfs_ok;
    if (int32_t pending = gfs_buffer_take_pending(f->buffer)) return pending;
    int64_t held, clear;
    if (int32_t failed = gfs_buffer_fill(f->buffer, f->position, &held, &clear)) return failed;
    if (held == 0) return gfs_read_past_end;
    gfs_buffer_ahead(f->buffer, f->position, bytes, count);
    return gfs_ok;
}

void gfs_read_skip(int32_t index, int64_t count) {
    gfs_file_struct* f = gfs_get_file_struct(index);
    f->position += count;
    f->eof_passed = 0;
    last_read_bytes = count;
}

int64_t gfs_read_bytes() { return last_read_bytes; }

int32_t gfs_write(int32_t index, int64_t position, const uint8_t* buffer, int64_t count) {
    gfs_file_struct* f = gfs_record(index);
    if (!f) return gfs_bad_index;
    if (!f->can_write) return gfs_no_access;
    if (count < 0) return gfs_bad_argument;
    if (f->buffer)
        if (int32_t pending = gfs_buffer_take_pending(f->buffer)) return pending;
    if (position != -1)
        if (int32_t moved = gfs_setpos(index, position)) return moved;
    // A device, a pipe or a terminal may be the console's own output: what the console
    // holds goes first, so that both leave in the program's order.
    if (!f->buffer) console_flush();
    return f->com_port ? gfs_com_write(f, buffer, count) : disk_write(f, buffer, count);
}

int32_t gfs_write_behind(int32_t index, const uint8_t* buffer, int64_t count) {
    gfs_file_struct* f = gfs_record(index);
    if (!f || !f->buffer || !f->can_write || count < 0) return gfs_write(index, -1, buffer, count);
    int32_t held = gfs_buffer_append(f->buffer, f->position, buffer, count);
    if (held == gfs_ok) {
        f->position += count;
        return gfs_ok;
    }
    return held > 0 ? gfs_write(index, -1, buffer, count) : held;
}

int32_t gfs_write_behind_whole(int32_t index, const uint8_t* buffer, int64_t count) {
    gfs_file_struct* f = gfs_record(index);
    if (!f || !f->buffer || !f->can_write || count < 0) return 1;
    int32_t held = gfs_buffer_append(f->buffer, f->position, buffer, count);
    if (held == gfs_ok) f->position += count;
    return held;
}

uint8_t* gfs_write_claim(gfs_file_struct* f, int64_t count) {
    return f->buffer ? gfs_buffer_claim(f->buffer, f->position, count) : nullptr;
}

void gfs_write_commit(gfs_file_struct* f, int64_t count) {
    gfs_buffer_commit(f->buffer, count);
    f->position += count;
}

int32_t gfs_sync(int32_t index) {
    gfs_file_struct* f = gfs_record(index);
    if (!f || !f->buffer) return gfs_ok;
    gfs_buffer_settle(f->buffer);
    return gfs_buffer_take_pending(f->buffer);
}

int32_t gfs_seek(int32_t index, int64_t position) {
    int32_t result = gfs_sync(index);
    if (result != gfs_ok) return result;
    gfs_file_struct* f = gfs_record(index);
    if (f && f->buffer) f->buffer->ahead_length = 0;
    return gfs_setpos(index, position);
}

void gfs_forget_read_ahead() { gfs_buffer_drop_all_ahead(); }

int32_t gfs_eof_reached(int32_t index) {
    gfs_file_struct* f = gfs_record(index);
    if (!f) return gfs_bad_index;
    if (f->is_screen) return 0;
    if (f->com_port) return gfs_com_waiting(f) == 0 ? 1 : 0;
    // Bytes read ahead past the position are in the file: no size needs asking.
    if (f->buffer && f->position < gfs_buffer_ahead_end(f->buffer)) return 0;
    int64_t size;
    if (!disk_size(f, &size)) return 0;
    return f->position >= size ? 1 : 0;
}

int32_t gfs_eof_passed(int32_t index) {
    gfs_file_struct* f = gfs_record(index);
    return f ? f->eof_passed : gfs_bad_index;
}
