// The console terminal: output with its shadow cursor and cell grid, and the terminal modes.
#include "platform/console_terminal.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <string>

#include "platform/console_marks.h"
#include "platform/console_terminal_jobs.h"
#include "platform/console_terminal_restore.h"
#include "platform/console_terminal_state.h"
#include "platform/output_gone.h"
#include "platform/process_exit.h"
#include "support/utf8.h"

namespace {

// The shadow of the terminal screen: what the runtime wrote, cell by cell.
struct shadow_grid {
    int32_t columns, rows;
    uint16_t* cells;  // character | attribute << 8, row by row
    int32_t top;          // the stored row shown on top: scrolling moves it, not the cells
    int32_t row, column;  // 0-based
    bool wrap_pending;    // the last column was written; the next printable byte wraps
    uint32_t attribute;
};

int in_fd = STDIN_FILENO;
FILE* out_stream = nullptr;  // stdout unless a test gave another stream
bool out_terminal = false;
bool out_utf8 = false;  // the output terminal shows UTF-8
bool in_terminal = false;
shadow_grid grid{};
// The size WIDTH asked for last (0: none): the grid's size when the output is no terminal.
int32_t requested_columns = 0, requested_rows = 0;

bool exit_registered = false;

// An incomplete UTF-8 character at the end of a write, waiting for the next write
// to complete it or to show that it is not one.
uint8_t held[3];
size_t held_length = 0;
int64_t held_since_ns = 0;
const console_charset* held_charset = nullptr;
// Polled by the housekeeping flush without the lock: text waits in the stream, a
// character is held.
std::atomic<bool> output_pending{false};
std::atomic<bool> hold_pending{false};

constexpr int64_t hold_limit_ns = 20'000'000;

int64_t system_now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
std::atomic<int64_t (*)()> now_ns{system_now_ns};

FILE* out() { return out_stream ? out_stream : stdout; }

uint16_t blank_cell() { return static_cast<uint16_t>(grid.attribute << 8 | 0x20); }

// The cells of a shown row (0-based).
uint16_t* row_cells(int32_t row) {
    int32_t stored = grid.top + row;
    if (stored >= grid.rows) stored -= grid.rows;
    return grid.cells + static_cast<size_t>(stored) * grid.columns;
}

// The grid at the output terminal's size, or 80 x 25; all blank.
void grid_rebuild() {
    int32_t columns = requested_columns ? requested_columns : 80, rows = requested_rows ? requested_rows : 25;
    winsize ws{};
    if (out_terminal && ioctl(fileno(out()), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        // A pseudo-terminal may claim any size; the shadow covers what a terminal can show.
        columns = ws.ws_col < console_max_side ? ws.ws_col : console_max_side;
        rows = ws.ws_row < console_max_side ? ws.ws_row : console_max_side;
    }
    if (columns != grid.columns || rows != grid.rows || !grid.cells) {
        free(grid.cells);
        grid.cells = static_cast<uint16_t*>(malloc(sizeof(uint16_t) * static_cast<size_t>(columns) * rows));
        grid.columns = grid.cells ? columns : 0;
        grid.rows = grid.cells ? rows : 0;
    }
    for (int64_t i = 0; i < static_cast<int64_t>(grid.columns) * grid.rows; i++) grid.cells[i] = blank_cell();
    grid.top = grid.row = grid.column = 0;
    grid.wrap_pending = false;
}

// Cells set to one value, four at a time.
void fill_cells(uint16_t* cells, int32_t count, uint16_t value) {
    int32_t c = 0;
#ifdef __SSE2__
    const __m128i eight = _mm_set1_epi16(static_cast<int16_t>(value));
    for (; c + 8 <= count; c += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + c), eight);
#endif
    const uint64_t four = value * 0x0001000100010001ull;
    for (; c + 4 <= count; c += 4) memcpy(cells + c, &four, 8);
    for (; c < count; c++) cells[c] = value;
}

void grid_line_feed() {
    grid.column = 0;
    if (grid.row + 1 < grid.rows) {
        grid.row++;
        return;
    }
    if (grid.rows == 0) return;
    // The top row goes and comes back blank as the last one.
    uint16_t* last = row_cells(0);
    grid.top = grid.top + 1 == grid.rows ? 0 : grid.top + 1;
    fill_cells(last, grid.columns, blank_cell());
}

// One character shown in the next cell, with the deferred wrap at the last column.
void grid_show(uint8_t code) {
    if (grid.columns == 0) return;
    if (grid.wrap_pending) {
        grid.wrap_pending = false;
        grid_line_feed();
    }
    row_cells(grid.row)[grid.column] = static_cast<uint16_t>(grid.attribute << 8 | code);
    if (grid.column == grid.columns - 1)
        grid.wrap_pending = true;
    else
        grid.column++;
}

void grid_put(uint8_t b) {
    switch (b) {
        case 13:
            grid.column = 0;
            grid.wrap_pending = false;
            return;
        case 10:
            grid.wrap_pending = false;
            grid_line_feed();
            return;
        case 8:
            grid.wrap_pending = false;
            if (grid.column > 0) grid.column--;
            return;
        case 9:
            grid.wrap_pending = false;
            grid.column = grid.column / 8 * 8 + 8;
            if (grid.column > grid.columns - 1) grid.column = grid.columns > 0 ? grid.columns - 1 : 0;
            return;
        default:
            break;
    }
    if (b < 32 || b == 127) return;  // no movement: bell, NUL, escape and the rest
    grid_show(b);
}

// Whether a terminal shows the character in a cell of its own: not a C0 or C1 control,
// and a character that UTF-8 can carry.
bool takes_a_cell(uint32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// The codeset part of a locale name ("en_US.UTF-8@euro" gives "UTF-8"): UTF-8 by any
// spelling, or the plain C locale, means the terminal shows UTF-8.
bool locale_shows_utf8(const char* name) {
    if (!name || !*name || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0) return true;
    const char* dot = strchr(name, '.');
    if (!dot) return false;
    std::string codeset;
    for (const char* p = dot + 1; *p && *p != '@'; p++)
        if (*p != '-' && *p != '_') codeset += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    return codeset == "utf8";
}

// The locale in force for characters: the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty.
const char* character_locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = getenv(name); value && *value) return value;
    return nullptr;
}

// An escape sequence: only to a terminal, through the same stream as the text.
void write_sequence(const char* sequence) {
    if (!out_terminal) return;
    fputs(sequence, out());
}

void flush_from_signal(bool in_signal);

// The process ends: what the program printed goes out, then the terminal's mode. A
// thread that never leaves the lock (stuck on a full pipe) does not hold up the exit.
void exit_restore() {
    flush_from_signal(false);
    console_terminal_restore();
}

// The text from an ending signal's handler, which may not use stdio.
void signal_flush() { flush_from_signal(true); }

void attach(int input, FILE* output) {
    requested_columns = requested_rows = 0;
    in_fd = input;
    out_stream = output;
    out_terminal = isatty(fileno(out())) == 1;
    in_terminal = isatty(in_fd) == 1;
    out_utf8 = out_terminal && locale_shows_utf8(character_locale());
    terminal_restore_attach(in_fd, out_terminal ? fileno(out()) : -1);
    console_modes_attach();
    held_length = 0;
    hold_pending.store(false);
    output_pending.store(false);
    grid.attribute = 7;
    grid_rebuild();
}

}  // namespace

int console_terminal_in_fd() { return in_fd; }
FILE* console_terminal_out() { return out(); }

// A signal that ends the process by default (Ctrl+C at the terminal, a hang-up,
// kill) would lose the text the program printed and leave the terminal without
// echo and with mouse reports: the text goes out and the terminal's restore follows,
// then the signal does what it does.
void console_terminal_guard_ending_signals() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        libzv_register_signal_flush(signal_flush);
    }
    terminal_restore_on_ending_signals();
}

void console_terminal_global_init() {
    // One buffer for the console's text, sent at the flush points (at a terminal, at
    // the end of each PRINT line) instead of a write per item.
    static char buffer[65536];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    attach(STDIN_FILENO, nullptr);
    console_terminal_guard_ending_signals();
    if (!exit_registered) {
        exit_registered = true;
        libzv_register_exit_flush(exit_restore);
    }
}

void console_terminal_use(int input, FILE* output) {
    console_terminal_restore();
    // Fully buffered as the console's stdout is (the stream keeps its own buffer).
    setvbuf(output, nullptr, _IOFBF, 0);
    attach(input, output);
}

void console_terminal_reset_for_tests() {
    console_terminal_restore();
    attach(STDIN_FILENO, nullptr);
}

bool console_output_is_terminal() { return out_terminal; }
bool console_input_is_terminal() { return in_terminal; }

namespace {

// One lock guards the output state (the layer's writes to the stream, the grid, the
// hold): the housekeeping flush, alerts and the exit reach it from other threads.
// Under it the layer writes with the stream's unlocked calls; the flushes take the
// stream's own lock as well, for what others write to it (COLOR's sequences).
std::mutex output_mutex;
// The thread inside the lock, for a signal handler that interrupted it.
std::atomic<pthread_t> output_owner{};

class output_lock {
public:
    output_lock() {
        output_mutex.lock();
        output_owner.store(pthread_self(), std::memory_order_relaxed);
    }
    ~output_lock() {
        output_owner.store(pthread_t{}, std::memory_order_relaxed);
        output_mutex.unlock();
        output_end_if_gone();
    }
    output_lock(const output_lock&) = delete;
    output_lock& operator=(const output_lock&) = delete;
};

// The stream is only the console's buffer: its bytes go out through the output's owner
// (platform/output_gone.h), never through stdio's own write, which drops the whole
// buffer on any failure (EINTR and EAGAIN too) and lets the next bytes follow a hole.
// The room left in the stream's buffer (all of it before the stream's first write).
size_t stream_room(FILE* s) {
    if (!s->_IO_buf_base) return 0;
    const char* at = s->_IO_write_ptr >= s->_IO_buf_base ? s->_IO_write_ptr : s->_IO_buf_base;
    return size_t(s->_IO_buf_end - at);
}

// The buffered bytes out; false once the output failed for good (they are dropped then:
// nothing may follow a lost byte). Without stdio: also from a signal handler, which
// passes in_signal.
bool stream_drain(FILE* s, bool in_signal = false) {
    char *base = s->_IO_write_base, *end = s->_IO_write_ptr;
    if (!base || end <= base) return !output_failed();
    bool written = output_write(s->_fileno, base, size_t(end - base), in_signal);
    s->_IO_write_ptr = base;
    return written;
}

// Bytes into the buffer, which is drained first when they do not fit; more than it
// holds go straight out after it.
void stream_put(FILE* s, const void* bytes, size_t length) {
    if (length > stream_room(s)) stream_drain(s);
    if (length > stream_room(s)) {
        output_write(s->_fileno, bytes, length);
        return;
    }
    fwrite_unlocked(bytes, 1, length, s);
}

// The buffer out under the stream's own lock, for what others write to it.
void stream_flush(FILE* s) {
    flockfile(s);
    stream_drain(s);
    funlockfile(s);
}

void emit(const void* bytes, size_t length) {
    if (!length) return;
    stream_put(out(), bytes, length);
    output_pending.store(true, std::memory_order_relaxed);
}

// Bytes as a terminal takes them: printable runs that fit on the row go straight
// into the cells, the rest byte by byte.
// How many of the first bytes (at most limit) show as they are: 32-126 and 128-255.
// Eight at a time: a byte below 32 or equal to 127 ends the run.
size_t printable_run(const uint8_t* p, size_t limit) {
    size_t n = 0;
#ifdef __SSE2__
    // Sixteen at a time: a byte whose top three bits are clear is below 32.
    const __m128i top3 = _mm_set1_epi8(static_cast<char>(0xE0)), del = _mm_set1_epi8(127);
    auto first_stop = [&](size_t at) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(x, top3), _mm_setzero_si128()), _mm_cmpeq_epi8(x, del));
        int mask = _mm_movemask_epi8(stop);
        return mask ? at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) : at + 16;
    };
    for (; n + 16 <= limit; n += 16)
        if (size_t stop = first_stop(n); stop < n + 16) return stop;
    // The last sixteen, overlapping bytes already known to show.
    if (limit >= 16 && n < limit) return first_stop(limit - 16);
#endif
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    for (; n + 8 <= limit; n += 8) {
        uint64_t x, y;
        memcpy(&x, p + n, 8);
        y = x ^ (ones * 127);
        if (((x - ones * 32) & ~x & highs) | ((y - ones) & ~y & highs)) break;
    }
    while (n < limit && p[n] >= 32 && p[n] != 127) n++;
    return n;
}

// Cells of one attribute for bytes, four at a time.
void store_cells(uint16_t* cells, const uint8_t* p, size_t n, uint16_t attribute) {
    size_t k = 0;
#ifdef __SSE2__
    // Sixteen at a time: each byte beside the attribute's byte.
    const __m128i high = _mm_set1_epi8(static_cast<char>(attribute >> 8));
    for (; k + 16 <= n; k += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k), _mm_unpacklo_epi8(x, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k + 8), _mm_unpackhi_epi8(x, high));
    }
    if (n >= 16 && k < n) {
        // The last sixteen, storing again cells already stored.
        k = n - 16;
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k), _mm_unpacklo_epi8(x, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k + 8), _mm_unpackhi_epi8(x, high));
        return;
    }
#endif
    const uint64_t four = attribute * 0x0001000100010001ull;
    for (; k + 4 <= n; k += 4) {
        uint64_t cells4 = four | uint64_t(p[k]) | uint64_t(p[k + 1]) << 16 | uint64_t(p[k + 2]) << 32 |
                          uint64_t(p[k + 3]) << 48;
        memcpy(cells + k, &cells4, 8);
    }
    for (; k < n; k++) cells[k] = static_cast<uint16_t>(attribute | p[k]);
}

bool plain_grid = false;  // tests: every byte through grid_put

void grid_put_run(const uint8_t* p, size_t length) {
    for (size_t i = 0; i < length;) {
        if (!grid.wrap_pending && grid.columns > 0) {
            size_t room = static_cast<size_t>(grid.columns - 1 - grid.column);
            size_t n = printable_run(p + i, room < length - i ? room : length - i);
            store_cells(row_cells(grid.row) + grid.column, p + i, n, static_cast<uint16_t>(grid.attribute << 8));
            grid.column += static_cast<int32_t>(n);
            i += n;
        }
        if (i < length) grid_put(p[i++]);
    }
}

void put_bytes(const uint8_t* p, size_t length) {
    emit(p, length);
    if (plain_grid) {
        for (size_t i = 0; i < length; i++) grid_put(p[i]);
        return;
    }
    grid_put_run(p, length);
}

// Code page bytes on a UTF-8 terminal: 128-255 as the UTF-8 of their characters,
// one cell per byte.
std::string code_page_as_utf8(const uint8_t* p, size_t length, const console_charset& charset) {
    std::string shown;
    shown.reserve(length * 3);
    for (size_t i = 0; i < length; i++) {
        uint32_t character = p[i] < 0x80 ? p[i] : charset.to_unicode(p[i]);
        // A code mapped to a control or to no character still takes its cell.
        if (p[i] >= 0x80 && !takes_a_cell(character)) character = '?';
        utf8_append(&shown, character);
    }
    return shown;
}

void show_code_page(const uint8_t* p, size_t length, const console_charset& charset) {
    std::string shown = code_page_as_utf8(p, length, charset);
    emit(shown.data(), shown.size());
    grid_put_run(p, length);
}

// Valid UTF-8 as it is, one cell per character a terminal gives a cell: not a C1
// control, not a combining mark (drawn on the cell before).
void show_utf8(const uint8_t* p, size_t length, const console_charset& charset) {
    emit(p, length);
    for (size_t at = 0; at < length;) {
        uint32_t character;
        utf8_decode(p, length, &at, &character);
        if (character < 0x80) {
            grid_put(static_cast<uint8_t>(character));
        } else if (character >= 0xA0 && !console_is_combining_mark(character)) {
            int32_t code = charset.from_unicode(character);
            grid_show(static_cast<uint8_t>(code < 0 ? '?' : code));
        }
    }
}

// A held character that nothing completed shows as code page bytes.
void resolve_hold() {
    if (!held_length) return;
    size_t length = held_length;
    held_length = 0;
    hold_pending.store(false, std::memory_order_relaxed);
    show_code_page(held, length, *held_charset);
}

// How many bytes at the end of the text begin a UTF-8 character without ending it
// (0 to 3): a lead byte and continuation bytes that a well-formed character allows.
size_t incomplete_tail(const uint8_t* p, size_t length) {
    for (size_t back = 1; back <= 3 && back <= length; back++) {
        uint8_t lead = p[length - back];
        if (lead >= 0x80 && lead < 0xC0) continue;
        size_t need = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (need <= back) return 0;  // ASCII, a byte that starts nothing, or a complete character
        if (back >= 2) {
            // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
            uint8_t second = p[length - back + 1];
            uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
            if (second < low || second > high) return 0;
        }
        return back;
    }
    return 0;
}

// A write on a UTF-8 terminal, with the held bytes of the write before in front:
// valid UTF-8 (but for an incomplete character at its end, which is held) passes
// as it is; anything else is code page text.
void show_text(const uint8_t* p, size_t length, const console_charset& charset, int64_t held_before_ns) {
    size_t tail = incomplete_tail(p, length), body = length - tail;
    if (!utf8_valid(reinterpret_cast<const char*>(p), body)) {
        show_code_page(p, length, charset);
        return;
    }
    show_utf8(p, body, charset);
    if (!tail) return;
    memcpy(held, p + body, tail);
    held_length = tail;
    held_charset = &charset;
    // Bytes that only extend a held character keep its time.
    held_since_ns = body == 0 && held_before_ns ? held_before_ns : now_ns.load()();
    hold_pending.store(true, std::memory_order_relaxed);
}

void flush_locked() {
    resolve_hold();
    stream_flush(out());
    output_pending.store(false, std::memory_order_relaxed);
}

// From a signal handler or the exit, on any thread: waits a while for a thread that
// is writing (never for one stuck on a full pipe), shows a held character as its code
// page bytes without the grid, and sends the stream's text. In a signal handler
// stdio is out of reach (the interrupted thread, or one stuck in a write, may hold the
// stream's own lock): the stream's buffered bytes go out with write(2), and the
// process ends right after.
void flush_from_signal(bool in_signal) {
    FILE* stream = out();
    // The signal may have stopped this very thread inside the lock.
    bool interrupted = pthread_equal(output_owner.load(std::memory_order_relaxed), pthread_self());
    bool locked = false;
    for (int i = 0; !interrupted && i < 200 && !(locked = output_mutex.try_lock()); i++) {
        timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
    if (!interrupted && !locked) return;
    char shown[16];  // no allocation here: three characters of the basic plane at most
    size_t n = 0;
    if (held_length) {
        for (size_t i = 0; i < held_length; i++) {
            uint32_t c = held_charset->to_unicode(held[i]);
            if (!takes_a_cell(c) || c > 0xFFFF) c = '?';
            if (c < 0x80) {
                shown[n++] = static_cast<char>(c);
            } else if (c < 0x800) {
                shown[n++] = static_cast<char>(0xC0 | c >> 6);
                shown[n++] = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                shown[n++] = static_cast<char>(0xE0 | c >> 12);
                shown[n++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
                shown[n++] = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        held_length = 0;
    }
    if (in_signal) {
        if (stream_drain(stream, true) && n) output_write(stream->_fileno, shown, n, true);
    } else {
        if (n) stream_put(stream, shown, n);
        stream_flush(stream);
    }
    if (locked) output_mutex.unlock();
}

}  // namespace

void console_write(const void* bytes, size_t length) {
    output_lock lock;
    resolve_hold();
    put_bytes(static_cast<const uint8_t*>(bytes), length);
}

bool console_shows_utf8() { return out_utf8; }

std::string console_text_as_utf8(const void* bytes, size_t length, const console_charset& charset) {
    const auto* text = static_cast<const char*>(bytes);
    if (utf8_valid(text, length)) return std::string(text, length);
    return code_page_as_utf8(static_cast<const uint8_t*>(bytes), length, charset);
}

namespace {

// Whether every byte is below 128, eight at a time.
bool ascii(const uint8_t* p, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t x;
        memcpy(&x, p + i, 8);
        if (x & 0x8080808080808080ull) return false;
    }
    for (; i < length; i++)
        if (p[i] >= 0x80) return false;
    return true;
}

void write_text_locked(const uint8_t* p, size_t length, const console_charset& charset) {
    if (held_length) {
        std::string unit(reinterpret_cast<const char*>(held), held_length);
        unit.append(reinterpret_cast<const char*>(p), length);
        held_length = 0;
        hold_pending.store(false, std::memory_order_relaxed);
        show_text(reinterpret_cast<const uint8_t*>(unit.data()), unit.size(), charset, held_since_ns);
        return;
    }
    if (!out_utf8 || ascii(p, length)) {
        put_bytes(p, length);
        return;
    }
    show_text(p, length, charset, 0);
}

}  // namespace

void console_write_text(const void* bytes, size_t length, const console_charset& charset) {
    // Nothing to write and nothing held: the lock is not needed.
    if (!length && !hold_pending.load(std::memory_order_relaxed)) return;
    output_lock lock;
    write_text_locked(static_cast<const uint8_t*>(bytes), length, charset);
}

void console_write_line(const void* bytes, size_t length, const console_charset& charset) {
    output_lock lock;
    write_text_locked(static_cast<const uint8_t*>(bytes), length, charset);
    resolve_hold();
    emit("\n", 1);
    grid_put('\n');
    if (out_terminal) flush_locked();
}

void console_flush() {
    // Called again on the thread inside the lock (a log line or the exit from a signal
    // handler that stopped a write): the stream's text goes out, nothing else is touched.
    if (pthread_equal(output_owner.load(std::memory_order_relaxed), pthread_self())) {
        stream_drain(out());
        return;
    }
    output_lock lock;
    flush_locked();
}

void console_flush_due() {
    if (!output_pending.load(std::memory_order_relaxed) && !hold_pending.load(std::memory_order_relaxed)) return;
    // A program thread that is writing now leaves its text for the next pass.
    std::unique_lock<std::mutex> lock(output_mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (held_length && now_ns.load()() - held_since_ns >= hold_limit_ns) resolve_hold();
    if (output_pending.load(std::memory_order_relaxed)) {
        stream_flush(out());
        output_pending.store(false, std::memory_order_relaxed);
    }
    lock.unlock();
    output_end_if_gone();
}

void console_write_control(const char* sequence) {
    output_lock lock;
    resolve_hold();
    stream_put(out(), sequence, strlen(sequence));
    flush_locked();
}

void console_set_plain_grid_for_tests(bool plain) {
    output_lock lock;
    plain_grid = plain;
}

void console_set_clock_for_tests(int64_t (*clock_ns)()) { now_ns.store(clock_ns ? clock_ns : system_now_ns); }

void console_clear() {
    output_lock lock;
    resolve_hold();
    write_sequence("\x1b[2J\x1b[H");
    flush_locked();
    grid_rebuild();  // the terminal may have been resized since
}

void console_locate(int32_t row, int32_t column) {
    output_lock lock;
    int32_t r = row == 0 ? grid.row + 1 : row, c = column == 0 ? grid.column + 1 : column;
    r = r < 1 ? 1 : r > grid.rows ? grid.rows : r;
    c = c < 1 ? 1 : c > grid.columns ? grid.columns : c;
    if (grid.rows == 0 || grid.columns == 0) return;
    resolve_hold();
    char sequence[32];
    snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", r, c);
    write_sequence(sequence);
    flush_locked();
    grid.row = r - 1;
    grid.column = c - 1;
    grid.wrap_pending = false;
}

void console_resize(int32_t columns, int32_t rows) {
    if (columns < 1 || rows < 1 || columns > console_max_side || rows > console_max_side) return;
    output_lock lock;
    resolve_hold();
    char sequence[48];
    snprintf(sequence, sizeof sequence, "\x1b[8;%d;%dt", rows, columns);
    write_sequence(sequence);
    flush_locked();
    requested_columns = columns;
    requested_rows = rows;
    // The shadow takes the asked size at once, keeping what fits.
    auto* cells = static_cast<uint16_t*>(malloc(sizeof(uint16_t) * static_cast<size_t>(columns) * rows));
    if (!cells) return;
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < columns; c++)
            cells[static_cast<size_t>(r) * columns + c] =
                r < grid.rows && c < grid.columns ? row_cells(r)[c] : blank_cell();
    free(grid.cells);
    grid.cells = cells;
    grid.columns = columns;
    grid.rows = rows;
    grid.top = 0;
    if (grid.row >= rows) grid.row = rows - 1;
    if (grid.column >= columns) grid.column = columns - 1;
    grid.wrap_pending = false;
}

void console_set_attribute(uint32_t attribute) {
    output_lock lock;
    grid.attribute = attribute & 255;
}

int32_t console_row() {
    output_lock lock;
    return grid.row + 1;
}
int32_t console_column() {
    output_lock lock;
    return grid.column + 1;
}
int32_t console_columns() {
    output_lock lock;
    return grid.columns;
}
int32_t console_rows() {
    output_lock lock;
    return grid.rows;
}

int32_t console_cell(int32_t row, int32_t column, bool attribute) {
    output_lock lock;
    if (row < 1 || row > grid.rows || column < 1 || column > grid.columns) return 0;
    uint16_t cell = row_cells(row - 1)[column - 1];
    return attribute ? cell >> 8 : cell & 255;
}
