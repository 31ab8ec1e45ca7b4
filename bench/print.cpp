// PRINT: lines that scroll the screen in SCREEN 0 and SCREEN 12 against the bare
// memory work of a scroll (memmove of the rows, then the new row written), and a
// console program's PRINT lines to a pipe and to a terminal against fwrite and one
// write per line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/runtime_flags.h"
#include "error/error.h"
#include "font/font_tables.h"
#include "font/glyphs.h"
#include "image/image_table.h"
#include "memory/cmem.h"
#include "palette/palette.h"
#include "paired_ratio.h"
#include "platform/console_terminal.h"
#include "screen/screen.h"
#include "string/zvs.h"
#include "text/print.h"
#include "text/print_internal.h"
#include "text/text_image.h"

namespace {

const char line_text[] = "The quick brown fox jumps over the lazy d";  // 41 characters
constexpr int32_t line_length = sizeof line_text - 1;

void runtime() {
    static bool ready = false;
    if (ready) return;
    cmem_global_init();
    zvs_global_init();
    image_table_global_init();
    palette_global_init();
    font_metrics_global_init();
    glyphs_global_init();
    ready = true;
}

// A string variable holding the text, as a program's a$.
zvs* variable(const char* text, int32_t length) {
    zvs* s = zvs_new(length, 0);
    memcpy(s->text, text, static_cast<size_t>(length));
    return s;
}

// PRINT a$, as translated code prints it.
void print_statement(zvs* line, zvs* empty) {
    makefit(line);
    zvs_print(line, 0);
    zvs_print(empty, 1);
}

// PRINT a$ as one translated statement of a program: the item set into a work string,
// printed, the line end, the work string given back, the temporaries released and the
// boundary flag tested (nothing raises it here).
void translated_print_statement(zvs* line, zvs* empty) {
    uint32_t mark = zvs_tmp_list_nexti();
    zvs* work = zvs_new(0, 0);
    zvs_set(work, line);
    makefit(work);
    zvs_print(work, 0);
    zvs_print(empty, 1);
    zvs_free(work);
    zvs_tmp_release_to(mark, 0);
    if (zvevent.load(std::memory_order_relaxed)) abort();
}

// The cursor on the region's bottom row, so that every PRINT line scrolls.
void to_bottom(img_struct* im) {
    set_cursor_y(im, im->bottom_row);
    set_cursor_x(im, 1);
    set_cursor_held(im, 0);
}

// SCREEN 0: the region's cell rows move up one row, then the new row is written:
// the line's cells and blanks to the end of the row. Argument 1: every character
// through the per-character path (for comparison; no goal).
void BM_PrintScreen0Scroll(benchmark::State& state) {
    runtime();
    print_set_plain_runs(state.range(0) == 0);
    zvg_screen(0, 0, 0, 0, 0, 1);
    img_struct* im = write_page();
    zvs *line = variable(line_text, line_length), *empty = variable("", 0);
    const int32_t lines = 200;
    const int64_t row_bytes = int64_t(im->width) * 2;
    const int32_t top = im->top_row, bottom = im->bottom_row;
    const uint16_t attribute = uint16_t(text_attribute(im->color, im->background_color) << 8);
    paired::run(
        state, "ratio_to_cell_rows",
        [&] {
            to_bottom(im);
            for (int32_t i = 0; i < lines; i++) print_statement(line, empty);
        },
        [&] {
            for (int32_t i = 0; i < lines; i++) {
                memmove(im->pixels + (top - 1) * row_bytes, im->pixels + top * row_bytes, (bottom - top) * row_bytes);
                uint8_t* row = im->pixels + (bottom - 1) * row_bytes;
                for (int32_t c = 0; c < im->width; c++) {
                    uint16_t cell = uint16_t(attribute | (c < line_length ? uint8_t(line_text[c]) : ' '));
                    memcpy(row + c * 2, &cell, 2);
                }
                benchmark::ClobberMemory();
            }
        });
    if (new_error.load()) state.SkipWithError("PRINT raised an error");
    print_set_plain_runs(true);
}
BENCHMARK(BM_PrintScreen0Scroll)->Arg(0)->Arg(1)->Apply(paired::medians)->Unit(benchmark::kMicrosecond);

// SCREEN 12: the region's pixel rows move up one text row, the new row is cleared,
// then each glyph's pixels are stored (ink or background). Argument 1 as for SCREEN 0.
void BM_PrintScreen12Scroll(benchmark::State& state) {
    runtime();
    print_set_plain_runs(state.range(0) == 0);
    zvg_screen(12, 0, 0, 0, 0, 1);
    img_struct* im = write_page();
    zvs *line = variable(line_text, line_length), *empty = variable("", 0);
    const int32_t lines = 60;
    const int64_t fh = text_font_height(im->font), w = im->width;
    const int64_t top = im->top_row, bottom = im->bottom_row;
    const uint64_t ink8 = uint64_t(uint8_t(im->color)) * 0x0101010101010101ull;
    const uint64_t paper8 = uint64_t(uint8_t(im->background_color)) * 0x0101010101010101ull;
    paired::run(
        state, "ratio_to_pixel_rows",
        [&] {
            to_bottom(im);
            for (int32_t i = 0; i < lines; i++) print_statement(line, empty);
        },
        [&] {
            for (int32_t i = 0; i < lines; i++) {
                memmove(im->pixels + (top - 1) * fh * w, im->pixels + top * fh * w, (bottom - top) * fh * w);
                uint8_t* row = im->pixels + (bottom - 1) * fh * w;
                memset(row, uint8_t(paper8), fh * w);
                for (int32_t c = 0; c < line_length; c++) {
                    const uint8_t* glyph = charset8x16 + uint8_t(line_text[c]) * 128;
                    for (int64_t r = 0; r < fh; r++) {
                        // Eight pixels at once: the glyph bytes (0 or 255) mask ink and background.
                        uint64_t set, pixels;
                        memcpy(&set, glyph + r * 8, 8);
                        pixels = (set & ink8) | (~set & paper8);
                        memcpy(row + r * w + c * 8, &pixels, 8);
                    }
                }
                benchmark::ClobberMemory();
            }
        });
    if (new_error.load()) state.SkipWithError("PRINT raised an error");
    // The work must scroll: a marked bottom row moves up and comes back blank.
    to_bottom(im);
    memset(im->pixels + (bottom - 1) * fh * w, 0x5A, fh * w);
    print_statement(line, empty);
    if (im->pixels[(bottom - 2) * fh * w + w - 1] != 0x5A || im->pixels[bottom * fh * w - 1] != uint8_t(paper8))
        state.SkipWithError("PRINT did not scroll");
    print_set_plain_runs(true);
}
BENCHMARK(BM_PrintScreen12Scroll)->Arg(0)->Arg(1)->Apply(paired::medians)->Unit(benchmark::kMicrosecond);

// Reads whatever arrives on a descriptor until it ends, as a terminal or a consumer does.
class drain {
public:
    explicit drain(int fd) : fd_(fd), thread_([this] {
        char buffer[65536];
        while (read(fd_, buffer, sizeof buffer) > 0) {
        }
    }) {}
    ~drain() { thread_.join(); }
    drain(const drain&) = delete;
    drain& operator=(const drain&) = delete;

private:
    int fd_;
    std::thread thread_;
};

// The console image of a console program as the write image.
void console_screen() {
    runtime();
    if (!console_image()) screen_console_image_init();
    set_write_page(-console_image());
}

// A console program's PRINT to a pipe; the baseline is fwrite of the same line and
// its line end to a stream on the same pipe, with C's buffer for a pipe (0) or with
// the same 64 KiB buffer as the console's (1, no goal).
void BM_ConsolePrintPipe(benchmark::State& state) {
    console_screen();
    int fds[2];
    if (pipe(fds) != 0) return state.SkipWithError("no pipe");
    FILE* out = fdopen(dup(fds[1]), "w");
    FILE* plain = fdopen(dup(fds[1]), "w");
    close(fds[1]);
    // The console's stream holds 64 KiB as a program's stdout does; the baseline's
    // stream has C's own buffer for a pipe (argument 1: 64 KiB as well).
    static char console_buffer[65536], plain_buffer[65536];
    setvbuf(out, console_buffer, _IOFBF, sizeof console_buffer);
    if (state.range(0) == 1) setvbuf(plain, plain_buffer, _IOFBF, sizeof plain_buffer);
    {
        drain reader(fds[0]);
        console_terminal_use(STDIN_FILENO, out);
        zvs *line = variable(line_text, line_length), *empty = variable("", 0);
        std::string with_end = std::string(line_text) + "\n";
        const int32_t lines = 1000;
        paired::run(
            state, "ratio_to_fwrite",
            [&] {
                for (int32_t i = 0; i < lines; i++) translated_print_statement(line, empty);
                console_flush();
            },
            [&] {
                for (int32_t i = 0; i < lines; i++) fwrite(with_end.data(), 1, with_end.size(), plain);
                fflush(plain);
            });
        console_terminal_reset_for_tests();
        fclose(out);
        fclose(plain);
    }
    close(fds[0]);
}
BENCHMARK(BM_ConsolePrintPipe)->Arg(0)->Arg(1)->Apply(paired::medians)->Unit(benchmark::kMicrosecond);

// A console program's PRINT to a terminal that shows UTF-8 (a pseudo-terminal): one
// write per line is the baseline. Argument 1: the line holds UTF-8 text ("café").
void BM_ConsolePrintTerminal(benchmark::State& state) {
    console_screen();
    setenv("LC_ALL", "C.UTF-8", 1);
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return state.SkipWithError("no pseudo-terminal");
    FILE* out = fdopen(dup(slave), "w");
    {
        drain reader(master);
        console_terminal_use(slave, out);
        std::string text = state.range(0) ? std::string("caf\xC3\xA9 ") + (line_text + 6) : std::string(line_text);
        zvs *line = variable(text.data(), int32_t(text.size())), *empty = variable("", 0);
        std::string with_end = text + "\n";
        const int32_t lines = 200;
        paired::run(
            state, "ratio_to_write_per_line",
            [&] {
                for (int32_t i = 0; i < lines; i++) translated_print_statement(line, empty);
            },
            [&] {
                for (int32_t i = 0; i < lines; i++)
                    if (write(slave, with_end.data(), with_end.size()) < 0) break;
            });
        console_terminal_reset_for_tests();
        fclose(out);
        close(slave);
    }
    close(master);
}
BENCHMARK(BM_ConsolePrintTerminal)->Arg(0)->Arg(1)->Apply(paired::medians)->Unit(benchmark::kMicrosecond);

}  // namespace
