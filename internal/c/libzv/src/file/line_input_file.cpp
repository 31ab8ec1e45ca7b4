// LINE INPUT #: the character reader of INPUT files and the chunked reader of BINARY
// files.
#include "file/line_input_file.h"

#include <cstring>
#include <string>

#include "error/error.h"
#include "file/gfs.h"
#include "file/input_file.h"
#include "string/zvs.h"

namespace {

constexpr int64_t chunk_size = 512;

void assign(zvs* variable, const uint8_t* bytes, int64_t length) {
    zvs* s = zvs_new(static_cast<int32_t>(length), 1);
    if (length) memcpy(s->text, bytes, static_cast<size_t>(length));
    zvs_set(variable, s);
}

// A line held whole in the read-ahead, with its end and the byte after that: the
// reads one by one would take it, its CR LF (or LF CR) and look at the next byte, so
// the position and the end-of-file flag are set as they would leave them.
bool held_line(int32_t index, zvs* variable) {
    const uint8_t* held;
    int64_t count;
    if (gfs_read_peek(index, &held, &count) != gfs_ok || held[0] == 26) return false;
    int64_t run = file_input_run_length(held, count);
    if (run == count || held[run] == 26) return false;
    int64_t next = run + 1;
    if (next < count && held[next] == (held[run] == 13 ? 10 : 13)) next++;
    if (next >= count) return false;
    bool end = held[next] == 26;
    assign(variable, held, run);
    gfs_read_skip(index, next);
    if (end) gfs_get_file_struct(index)->eof_passed = 1;
    return true;
}

void character_reader(int32_t index, zvs* variable) {
    if (held_line(index, variable)) return;
    int32_t c = file_input_chr(index);
    if (c == -2) return;
    if (c == -1) {
        assign(variable, nullptr, 0);
        error(ERR_INPUT_PAST_END);
        return;
    }
    std::string line;
    if (c != 13 && c != 10) {
        line += static_cast<char>(c);
        c = file_input_run(index, &line);
    }
    if (c == -2) return;
    if (c >= 0) {
        file_input_skip1310(index, c);
        if (new_error_is_set()) return;
    }
    assign(variable, reinterpret_cast<const uint8_t*>(line.data()), static_cast<int64_t>(line.size()));
}

// Reads the line in chunks from its first byte: 512 bytes, then 1024, and so on, each
// cut at the file's end, until one holds an LF or the file's last byte. Each chunk is
// tested for other openers' locks over its whole length before it counts, so a lock
// just past the line's end refuses it while a lock past the file's end does not,
// whatever was read ahead. Only the bytes not yet searched are read and searched, so
// a long line costs one pass over its bytes. A refused line is not consumed: the
// position goes back to its start.
void binary_reader(int32_t index, zvs* variable) {
    gfs_file_struct* f = gfs_get_file_struct(index);
    int64_t start = f->position;
    int64_t size = gfs_lof(index);
    if (size < 0) {
        error(gfs_error_number(static_cast<int32_t>(size), gfs_errors::transfer));
        return;
    }
    if (size <= start) {
        error(ERR_INPUT_PAST_END);
        return;
    }
    std::string line;
    for (int64_t chunk = chunk_size;; chunk += chunk_size) {
        int64_t end = size - start <= chunk ? size : start + chunk;
        int64_t at = start + static_cast<int64_t>(line.size());
        int32_t result = gfs_lock_test(index, start, end - start);
        if (result == gfs_ok) result = gfs_setpos(index, at);
        size_t old = line.size();
        if (result == gfs_ok) {
            line.resize(old + static_cast<size_t>(end - at));
            result = gfs_read_sequential(index, reinterpret_cast<uint8_t*>(line.data() + old), end - at);
        }
        if (result != gfs_ok && result != gfs_read_past_end) {
            gfs_setpos(index, start);
            error(gfs_error_number(result, gfs_errors::transfer));
            return;
        }
        int64_t got = gfs_read_bytes();
        line.resize(old + static_cast<size_t>(got));
        size_t lf = line.find('\n', old);
        if (lf != std::string::npos) {
            int64_t after = start + static_cast<int64_t>(lf) + 1;
            line.resize(lf);
            gfs_setpos(index, after);
            if (after >= size) f->eof_passed = 1;
            if (!line.empty() && line.back() == 13) line.pop_back();
            break;
        }
        if (end == size || got < end - at) {
            // The last byte without a line end: the whole rest, a trailing CR kept.
            gfs_setpos(index, size);
            f->eof_passed = 1;
            break;
        }
    }
    assign(variable, reinterpret_cast<const uint8_t*>(line.data()), static_cast<int64_t>(line.size()));
}

}  // namespace

void sub_file_line_input_string(int32_t n, zvs* variable) {
    if (new_error_is_set()) return;
    const gfs_file_struct* f = gfs_file_of_number(n);
    if (!f) {
        error(ERR_BAD_FILE_NAME_OR_NUMBER);
        return;
    }
    if (!f->can_read) {
        error(ERR_PATH_FILE_ACCESS);
        return;
    }
    int32_t index = gfs_get_fileno(n);
    if (f->basic_mode == 2)
        binary_reader(index, variable);
    else if (f->basic_mode == 3)
        character_reader(index, variable);
    else
        error(ERR_BAD_FILE_MODE);
}
