// The file statements beside C's own stdio and system calls on the same bytes, in the
// same run (paired_ratio.h): LINE INPUT # (counted, and in an EOF loop) against fgets,
// INPUT # of numbers against fread and strtod, INPUT$ against fread, PRINT # and
// WRITE # against fprintf, and GET and PUT of random 128-byte records against pread
// and pwrite. Files of a few MB in a folder under /tmp.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/runtime_flags.h"
#include "error/error.h"
#include "file/byte_element.h"
#include "file/file_numbers.h"
#include "file/file_queries.h"
#include "file/get_put.h"
#include "file/gfs.h"
#include "file/input_dollar.h"
#include "file/input_file.h"
#include "file/line_input_file.h"
#include "file/print_file.h"
#include "number/file_input.h"
#include "number/str_functions.h"
#include "number/type_word.h"
#include "paired_ratio.h"
#include "string/string_functions.h"
#include "string/zvs.h"
#include "string/zvs_debug.h"

namespace {

enum : int32_t { random_mode = 1, binary_mode = 2, input_mode = 3, output_mode = 4 };
constexpr uint32_t double_word = type_word_float | 64;

// A fresh folder with clean runtime tables, removed at the end.
class scratch {
public:
    scratch() {
        char pattern[] = "/tmp/zvbenchXXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder_ = pattern;
        if (chdir(folder_.c_str()) != 0) abort();
        zvs_reset_for_tests(1 << 24, 65536, 65536);
        error_reset_for_tests();
        gfs_reset_for_tests();
        file_global_init();
    }
    ~scratch() {
        gfs_close_all_files();
        if (chdir("/") == 0) std::filesystem::remove_all(folder_);
    }

private:
    std::string folder_;
};

// The test a translated program makes after every statement: a relaxed load of the
// boundary flag (nothing raises it here).
bool boundary_due() { return zvevent.load(std::memory_order_relaxed) != 0; }

zvs* text(const std::string& s) { return zvs_new_txt_len(s.data(), int32_t(s.size())); }

void open_file(const char* name, int32_t mode, int32_t n, int64_t length = 0) {
    sub_open(text(name), mode, 0, 0, n, length, length ? 1 : 0);
    if (new_error.load()) abort();
}

void write_bytes(const char* name, const std::string& bytes) {
    FILE* f = fopen(name, "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) abort();
}

// Lines of 20 to 120 printable characters, CR LF ended, about `bytes` in all.
std::string text_lines(size_t bytes, int* lines) {
    std::mt19937 rng(7);
    std::string out;
    *lines = 0;
    while (out.size() < bytes) {
        int length = 20 + int(rng() % 101);
        for (int i = 0; i < length; i++) out += char('!' + rng() % 90);
        out += "\r\n";
        ++*lines;
    }
    return out;
}

constexpr size_t text_size = 4 << 20;

void BM_LineInput(benchmark::State& state) {
    scratch s;
    int lines;
    write_bytes("lines", text_lines(text_size, &lines));
    zvs* line = zvs_new(0, 0);
    char buffer[256];
    bool eof_loop = state.range(0) == 1;
    paired::run(
        state, "ratio_to_fgets",
        [&] {
            open_file("lines", input_mode, 1);
            uint32_t mark = zvs_tmp_list_nexti();
            if (eof_loop) {
                while (!func_eof(1)) {
                    sub_file_line_input_string(1, line);
                    zvs_tmp_release_to(mark, 0);
                    if (boundary_due()) break;
                }
            } else {
                for (int i = 0; i < lines; i++) {
                    sub_file_line_input_string(1, line);
                    zvs_tmp_release_to(mark, 0);
                    if (boundary_due()) break;
                }
            }
            sub_close(1, 1);
            if (new_error.load()) state.SkipWithError("LINE INPUT # failed");
        },
        [&] {
            FILE* f = fopen("lines", "rb");
            while (fgets(buffer, sizeof buffer, f)) benchmark::DoNotOptimize(buffer[0]);
            fclose(f);
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text_size));
}
BENCHMARK(BM_LineInput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(paired::medians);

void BM_InputNumbers(benchmark::State& state) {
    scratch s;
    constexpr int count = 300000;
    std::mt19937 rng(11);
    std::string numbers;
    for (int i = 0; i < count; i++) {
        numbers += std::to_string(int(rng() % 2000000) - 1000000);
        if (i % 3 == 0) numbers += "." + std::to_string(rng() % 1000);
        numbers += i % 8 == 7 ? "\r\n" : ", ";
    }
    write_bytes("numbers", numbers);
    std::vector<char> all(numbers.size() + 1);
    paired::run(
        state, "ratio_to_fread_strtod",
        [&] {
            open_file("numbers", input_mode, 1);
            long double sum = 0;
            for (int i = 0; i < count; i++) {
                sum += func_file_input_float(1, double_word);
                if (boundary_due()) break;
            }
            benchmark::DoNotOptimize(sum);
            sub_close(1, 1);
            if (new_error.load()) state.SkipWithError("INPUT # failed");
        },
        [&] {
            FILE* f = fopen("numbers", "rb");
            size_t n = fread(all.data(), 1, numbers.size(), f);
            fclose(f);
            all[n] = 0;
            double sum = 0;
            char* p = all.data();
            for (int i = 0; i < count; i++) {
                char* end;
                sum += strtod(p, &end);
                p = end;
                while (*p == ',' || *p == ' ' || *p == '\r' || *p == '\n') p++;
            }
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_InputNumbers)->Unit(benchmark::kMillisecond)->Apply(paired::medians);

// INPUT$(n, #1) of a BINARY (0) or an INPUT (1) file, n = 64.
void BM_InputDollar(benchmark::State& state) {
    scratch s;
    int lines;
    write_bytes("bytes", text_lines(text_size, &lines));
    constexpr int32_t n = 64;
    constexpr int reads = int(text_size / n);
    bool input = state.range(0) == 1;
    char buffer[n];
    paired::run(
        state, "ratio_to_fread",
        [&] {
            open_file("bytes", input ? input_mode : binary_mode, 1);
            uint32_t mark = zvs_tmp_list_nexti();
            for (int i = 0; i < reads; i++) {
                benchmark::DoNotOptimize(func_input(n, 1, 1)->text);
                zvs_tmp_release_to(mark, 0);
                if (boundary_due()) break;
            }
            sub_close(1, 1);
            if (new_error.load()) state.SkipWithError("INPUT$ failed");
        },
        [&] {
            FILE* f = fopen("bytes", "rb");
            for (int i = 0; i < reads; i++) {
                if (fread(buffer, 1, n, f) != n) abort();
                benchmark::DoNotOptimize(buffer[0]);
            }
            fclose(f);
        });
}
BENCHMARK(BM_InputDollar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(paired::medians);

// PRINT #1, a$; i (0) and WRITE #1, a$, i (1), 200,000 times, each as one translated
// statement: literals are read-only temporaries, the number goes through STR$, the
// temporaries are released after the statement, and the boundary flag is tested.
void BM_PrintFile(benchmark::State& state) {
    scratch s;
    constexpr int count = 200000;
    bool write_form = state.range(0) == 1;
    zvs* a = zvs_new(0, 0);
    zvs_set(a, text("some text of a line"));
    paired::run(
        state, "ratio_to_fprintf",
        [&] {
            open_file("printed", output_mode, 1);
            uint32_t mark = zvs_tmp_list_nexti();
            for (int32_t i = 0; i < count; i++) {
                if (write_form) {
                    // WRITE #: the string quoted, a comma, the number without spaces.
                    sub_file_print(1, zvs_add(zvs_add(zvs_new_txt_len("\"", 1), a), zvs_new_txt_len("\"", 1)), 0, 0,
                                   0);
                    sub_file_print(1, zvs_new_txt_len(",", 1), 0, 0, 0);
                    sub_file_print(1, zvs_ltrim(zvs_str(i)), 0, 0, 1);
                } else {
                    sub_file_print(1, a, 0, 0, 0);
                    sub_file_print(1, zvs_str(i), 1, 0, 1);
                }
                zvs_tmp_release_to(mark, 0);
                if (boundary_due()) break;
            }
            sub_close(1, 1);
            if (new_error.load()) state.SkipWithError("PRINT # failed");
        },
        [&] {
            FILE* f = fopen("baseline", "wb");
            for (int32_t i = 0; i < count; i++) {
                if (write_form)
                    fprintf(f, "\"%s\",%d\r\n", "some text of a line", i);
                else
                    fprintf(f, "%s %d \r\n", "some text of a line", i);
            }
            fclose(f);
        });
}
BENCHMARK(BM_PrintFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(paired::medians);

// GET (0) and PUT (1) of 128-byte records in a random order, 20,000 records.
void BM_RandomRecords(benchmark::State& state) {
    scratch s;
    constexpr int records = 20000;
    constexpr int length = 128;
    write_bytes("records", std::string(size_t(records) * length, 'r'));
    write_bytes("baseline", std::string(size_t(records) * length, 'r'));
    std::vector<int> order(records);
    for (int i = 0; i < records; i++) order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    bool put = state.range(0) == 1;
    uint8_t record[length] = {};
    byte_element_struct element{};
    byte_element(reinterpret_cast<uint64_t>(record), length, &element);
    int fd = ::open("baseline", O_RDWR | O_CLOEXEC);
    open_file("records", random_mode, 1, length);
    paired::run(
        state, put ? "ratio_to_pwrite" : "ratio_to_pread",
        [&] {
            for (int r : order) {
                if (put)
                    sub_put(1, r + 1, &element, 1);
                else
                    sub_get(1, r + 1, &element, 1);
                if (boundary_due()) break;
            }
            if (new_error.load()) state.SkipWithError("GET or PUT failed");
        },
        [&] {
            for (int r : order) {
                ssize_t n = put ? ::pwrite(fd, record, length, off_t(r) * length)
                                : ::pread(fd, record, length, off_t(r) * length);
                if (n != length) abort();
            }
        });
    sub_close(1, 1);
    ::close(fd);
}
BENCHMARK(BM_RandomRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(paired::medians);

}  // namespace
