// Lists of file statements read from bytes, and what they leave: every value, every
// error number and, at the end, the bytes of every file, as one transcript. Run once
// with buffers and once with them switched off (gfs_buffers_switch_for_tests), the two
// transcripts must be equal. Shared by the file tests (fixed seeds, named cases) and
// the fuzz target file_lists (a list from its input).
//
// A list works on two files, a and b, in the current folder: sizes around the block
// size (64 KiB) and the ends, text with CR, LF, commas, quotes and now and then byte
// 26. Statements: OPEN in every mode (numbers 1-4, so several numbers share a file),
// CLOSE, PRINT #, LINE INPUT #, INPUT # of strings and numbers, INPUT$, GET, PUT,
// SEEK, EOF, LOC, LOF, SEEK(), LOCK, UNLOCK, _WRITEFILE, _READFILE$, KILL, a hidden
// SHELL that changes a file in place, appends to it or empties it, and the release of
// a lock that another process took on file a before the list began. (Another process
// that changes or locks bytes already read ahead while the list runs would be seen
// later with buffers, as the buffers' rules allow; lists never do that.)
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "error/error.h"
#include "file/byte_element.h"
#include "file/file_queries.h"
#include "file/get_put.h"
#include "file/gfs.h"
#include "file/gfs_buffer.h"
#include "file/input_dollar.h"
#include "file/input_file.h"
#include "file/line_input_file.h"
#include "file/lock.h"
#include "file/file_numbers.h"
#include "file/print_file.h"
#include "file/whole_file.h"
#include "number/file_input.h"
#include "number/type_word.h"
#include "path/listing.h"
#include "shell/shell.h"
#include "string/zvs.h"

namespace file_lists {

// The statements, as the first byte of each one (taken modulo their count).
enum op : uint8_t {
    op_open,
    op_close,
    op_print,
    op_line_input,
    op_input_string,
    op_input_dollar,
    op_get,
    op_put,
    op_seek,
    op_queries,
    op_lock,
    op_unlock,
    op_writefile,
    op_shell,
    op_readfile,
    op_foreign_release,
    op_input_number,
    op_kill,
    op_count
};

enum mode : uint8_t { random16, random128, binary, input, output, append, mode_count };

// The statement a byte names: from 192 on the statement with that number counted from
// 192, else one picked from a table that gives the reads, OPEN and the writes more
// room than the costly SHELL and the rarely useful KILL.
inline op op_of(uint8_t byte) {
    if (byte >= 192 && byte < 192 + op_count) return op(byte - 192);
    static const op table[64] = {
        op_open, op_open, op_open, op_open, op_open, op_open, op_open, op_open,
        op_close, op_close, op_close,
        op_print, op_print, op_print, op_print, op_print,
        op_line_input, op_line_input, op_line_input, op_line_input, op_line_input, op_line_input,
        op_input_string, op_input_string, op_input_string, op_input_number, op_input_number,
        op_input_dollar, op_input_dollar, op_input_dollar, op_input_dollar, op_input_dollar,
        op_get, op_get, op_get, op_get, op_get, op_get,
        op_put, op_put, op_put, op_put, op_put,
        op_seek, op_seek, op_seek, op_seek,
        op_queries, op_queries, op_queries, op_queries, op_queries,
        op_lock, op_lock, op_lock, op_unlock, op_unlock, op_unlock,
        op_writefile, op_writefile, op_readfile, op_shell, op_foreign_release, op_kill,
    };
    // A SHELL starts a process: one in four of its picks reads the queries instead.
    if (table[byte % 64] == op_shell && (byte & 0xC0) != 0) return op_queries;
    return table[byte % 64];
}

// A marker byte for explicit values in the places where lists usually pick from tables.
constexpr uint8_t exact = 0xFF;

// Reads the list; past the end everything reads as 0.
class reader {
public:
    reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) v |= uint32_t(u8()) << (8 * i);
        return v;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Text of some length from a seed: letters and digits, spaces, commas, quotes, line
// ends of every kind, and rarely byte 26 or any byte.
inline std::string made_text(uint32_t seed, size_t length) {
    std::string s(length, ' ');
    uint32_t x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < length; i++) {
        x = x * 1103515245u + 12345u;
        uint32_t r = (x >> 8) % 1000;
        char c;
        if (r < 600) c = char('a' + (x >> 20) % 26);
        else if (r < 700) c = char('0' + (x >> 20) % 10);
        else if (r < 780) c = ' ';
        else if (r < 840) c = ',';
        else if (r < 860) c = '"';
        else if (r < 930) {
            s[i] = '\r';
            if (++i == length) break;
            c = '\n';
        }
        else if (r < 970) c = '\n';
        else if (r < 985) c = '\r';
        else if (r < 987) c = char(26);
        else c = char((x >> 16) & 0xFF);
        s[i] = c;
    }
    return s;
}

// Bytes written as an explicit text: a length (32 bits) and the bytes.
inline void put_text(std::vector<uint8_t>* out, const std::string& bytes) {
    out->push_back(exact);
    for (int i = 0; i < 4; i++) out->push_back(uint8_t(bytes.size() >> (8 * i)));
    out->insert(out->end(), bytes.begin(), bytes.end());
}
inline void put_number(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(exact);
    for (int i = 0; i < 4; i++) out->push_back(uint8_t(value >> (8 * i)));
}

inline std::string read_text(reader& in) {
    static const size_t lengths[] = {0, 1, 3, 10, 20, 50, 200, 511, 512, 513, 1000, 4000, 65535, 65536, 65537, 70000};
    uint8_t kind = in.u8();
    if (kind == exact) {
        uint32_t length = in.u32();
        std::string s;
        for (uint32_t i = 0; i < length && !in.empty(); i++) s += char(in.u8());
        return s;
    }
    return made_text(in.u8(), lengths[kind % 16]);
}

inline std::string file_name(uint8_t pick) { return pick & 1 ? "b" : "a"; }

// A position (1-based, as the statements count): near the start, around 64 KiB, near
// a file's first size, in the first 16 KiB, or exact. (Far past a short file's end a
// write leaves a hole of zero bytes, which a reader without buffers takes byte by byte:
// costly, and no different from the 64 KiB case.)
// Exact positions stay below 256 KiB: a file grown to gigabytes would only cost time.
constexpr uint32_t exact_position_limit = 1u << 18;

inline int64_t read_position(reader& in, const int64_t* sizes) {
    uint8_t kind = in.u8();
    if (kind == exact) return int64_t(in.u32() % exact_position_limit);
    uint8_t at = in.u8();
    switch (kind % 6) {
        case 0: return 1 + at % 16;
        case 1: {
            // Around 64 KiB of a file that long; of a shorter one, around its end.
            int64_t size = sizes[at >> 7];
            return size >= 65536 - 8 ? 65536 - 8 + at % 16 : size + 1 - 8 + at % 16 < 1 ? 1 : size + 1 - 8 + at % 16;
        }
        case 2:
        case 3: {
            int64_t p = sizes[at & 1] - 3 + (at >> 1) % 8;
            return p < 1 ? 1 : p;
        }
        case 4: return 500 + at % 30;
        default: return 1 + int64_t(at) * 61;
    }
}

inline uint64_t hash_of(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A value as the transcript shows it: short strings whole, long ones by length, hash
// and their first bytes.
inline std::string shown(const std::string& s) {
    std::string out = "\"";
    size_t shown_length = s.size() <= 64 ? s.size() : 16;
    for (size_t i = 0; i < shown_length; i++) {
        unsigned char c = s[i];
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    out += "\"";
    if (s.size() > 64) {
        char tail[64];
        snprintf(tail, sizeof tail, "... (%zu bytes, %016llx)", s.size(), static_cast<unsigned long long>(hash_of(s)));
        out += tail;
    }
    return out;
}

inline std::string str(const zvs* s) { return std::string(reinterpret_cast<const char*>(s->text), size_t(s->length)); }
inline zvs* temp(const std::string& s) {
    zvs* t = zvs_new(int32_t(s.size()), 1);
    if (!s.empty()) memcpy(t->text, s.data(), s.size());
    return t;
}

// A file's bytes as shown() would show them, read without holding them all.
inline std::string contents_of(const std::string& name) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "(none)";
    std::string head;
    uint64_t hash = 1469598103934665603ull;
    size_t total = 0;
    static char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        if (head.size() < 65) head.append(buffer, size_t(n) < 65 - head.size() ? size_t(n) : 65 - head.size());
        for (ssize_t i = 0; i < n; i++) hash = (hash ^ uint8_t(buffer[i])) * 1099511628211ull;
        total += size_t(n);
    }
    ::close(fd);
    if (total <= 64) return shown(head);
    std::string out = shown(head);  // 65 bytes: shown as the first 16, with a length
    out.resize(out.find("... ("));
    char tail[64];
    snprintf(tail, sizeof tail, "... (%zu bytes, %016llx)", total, static_cast<unsigned long long>(hash));
    return out + tail;
}

// Another process that takes an open-file-description lock on part of a file when
// asked, and gives it up when asked again. One child serves every list of the process:
// forked once, so that the lists' own writes do not pay for copying pages after each
// fork.
class other_process {
public:
    // Locks [start, start + length) of the file at path (absolute); false when refused.
    static bool lock(const std::string& path, int64_t start, int64_t length) {
        other_process& p = instance();
        if (p.child_ <= 0) return false;
        std::string request = "L" + std::to_string(start) + " " + std::to_string(length) + " " + path + "\n";
        return p.ask(request) == 'y';
    }
    static void unlock() {
        other_process& p = instance();
        if (p.child_ > 0) p.ask("U\n");
    }

private:
    other_process() {
        if (pipe2(to_, O_CLOEXEC) != 0 || pipe2(from_, O_CLOEXEC) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(to_[1]);
            close(from_[0]);
            serve(to_[0], from_[1]);
        }
        close(to_[0]);
        close(from_[1]);
    }
    ~other_process() {
        if (child_ <= 0) return;
        close(to_[1]);  // the child ends at the end of its requests
        waitpid(child_, nullptr, 0);
        close(from_[0]);
    }
    static other_process& instance() {
        static other_process p;
        return p;
    }
    char ask(const std::string& request) {
        char answer = 'n';
        if (write(to_[1], request.data(), request.size()) != ssize_t(request.size()) || read(from_[0], &answer, 1) != 1)
            return 'n';
        return answer;
    }
    // The child: one request a line, until the parent goes.
    [[noreturn]] static void serve(int in, int out) {
        int fd = -1;
        std::string line;
        char c;
        while (read(in, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            char answer = 'y';
            if (fd >= 0) close(fd);  // gives the lock up
            fd = -1;
            if (line[0] == 'L') {
                long long start = 0, length = 0;
                int used = 0;
                sscanf(line.c_str() + 1, "%lld %lld %n", &start, &length, &used);
                fd = ::open(line.c_str() + 1 + used, O_RDWR | O_CLOEXEC);
                struct flock fl {};
                fl.l_type = F_WRLCK;
                fl.l_whence = SEEK_SET;
                fl.l_start = start;
                fl.l_len = length;
                if (fd < 0 || fcntl(fd, F_OFD_SETLK, &fl) != 0) answer = 'n';
            }
            line.clear();
            if (write(out, &answer, 1) != 1) break;
        }
        _exit(0);
    }
    pid_t child_ = -1;
    int to_[2] = {-1, -1}, from_[2] = {-1, -1};
};

// Runs the list in the current folder and answers its transcript. The caller gives
// fresh strings, file tables and no pending error; the list leaves every file closed,
// files a and b removed, and buffers switched on.
inline std::string run(const uint8_t* data, size_t size, bool buffered, size_t max_statements = 64) {
    static const int64_t sizes_table[] = {0, 1, 5, 100, 511, 512, 513, 2000, 65535, 65536, 65537, 65540, 70000, 131072, 131075, 600};
    std::string transcript;
    auto say = [&](const std::string& line) { transcript += line + "\n"; };
    reader in(data, size);
    int64_t sizes[2];
    for (int i = 0; i < 2; i++) {
        std::string bytes;
        uint8_t kind = in.u8();
        if (kind == exact) {
            bytes = read_text(in);
        } else {
            bytes = made_text(in.u8() + 256u * i, size_t(sizes_table[kind % 16]));
        }
        sizes[i] = int64_t(bytes.size());
        std::ofstream(file_name(uint8_t(i)), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Another process's lock on file a, from before the first statement.
    bool other_holds = false;
    uint8_t foreign = in.u8();
    if (foreign % 4 == 1 || foreign == exact) {
        int64_t start = read_position(in, sizes) - 1;
        int64_t length = foreign == exact ? int64_t(in.u32()) : 1 + in.u8() % 64 * 37;
        char folder[4096];
        std::string path = std::string(getcwd(folder, sizeof folder) ? folder : ".") + "/a";
        other_holds = other_process::lock(path, start, length);
        say(std::string("another process locks ") + std::to_string(start) + "+" + std::to_string(length) +
            (other_holds ? "" : " (refused)"));
    }

    gfs_buffers_switch_for_tests(buffered);
    error_reset_for_tests();
    zvs* variable = zvs_new(0, 0);
    for (size_t i = 0; i < max_statements && !in.empty(); i++) {
        uint32_t mark = zvs_tmp_list_nexti();
        uint8_t code = op_of(in.u8());
        uint8_t pick = in.u8();
        int32_t n = 1 + pick % 4;
        std::string name = file_name(pick >> 2);
        std::string line = std::to_string(i) + " ";
        switch (code) {
            case op_open: {
                uint8_t m = (pick >> 3) % mode_count;
                static const int32_t modes[] = {1, 1, 2, 3, 4, 5};
                static const char* const mode_names[] = {"RANDOM LEN 16", "RANDOM", "BINARY", "INPUT", "OUTPUT", "APPEND"};
                sub_open(temp(name), modes[m], 0, 0, n, m == random16 ? 16 : 0, m == random16 ? 1 : 0);
                line += "OPEN " + name + " FOR " + mode_names[m] + " AS #" + std::to_string(n);
                break;
            }
            case op_close:
                sub_close(n, 1);
                line += "CLOSE #" + std::to_string(n);
                break;
            case op_print: {
                std::string text = read_text(in);
                bool newline = pick & 0x80;
                sub_file_print(n, temp(text), 0, 0, newline ? 1 : 0);
                line += "PRINT #" + std::to_string(n) + ", " + shown(text) + (newline ? "" : ";");
                break;
            }
            case op_line_input:
                sub_file_line_input_string(n, variable);
                line += "LINE INPUT #" + std::to_string(n) + " = " + shown(str(variable));
                break;
            case op_input_string:
                sub_file_input_string(n, variable);
                line += "INPUT #" + std::to_string(n) + " = " + shown(str(variable));
                break;
            case op_input_number: {
                long double v = func_file_input_float(n, type_word_float | 64);
                char value[64];
                snprintf(value, sizeof value, "%.17Lg", v);
                line += "INPUT #" + std::to_string(n) + " number = " + value;
                break;
            }
            case op_input_dollar: {
                // Counts stay small: without buffers an INPUT file is read byte by byte.
                static const int32_t counts[] = {1, 2, 5, 100, 511, 600, 1000, 3};
                int32_t count = counts[(pick >> 4) % 8];
                std::string got = str(func_input(count, n, 1));
                line += "INPUT$(" + std::to_string(count) + ", #" + std::to_string(n) + ") = " + shown(got);
                break;
            }
            case op_get: {
                static const int32_t lengths[] = {1, 4, 14, 100, 600, 65536, 512, 3};
                int32_t length = lengths[((pick >> 4) & 3) | ((pick >> 5) & 4)];
                bool positioned = pick & 0x40;
                int64_t position = positioned ? read_position(in, sizes) : 0;
                zvs* target = zvs_new(length, 1);
                memset(target->text, ' ', size_t(length));
                sub_get2(n, position, target, positioned ? 1 : 0);
                line += "GET #" + std::to_string(n) + ", " + (positioned ? std::to_string(position) : "") + " = " +
                        shown(str(target));
                break;
            }
            case op_put: {
                bool positioned = pick & 0x40;
                int64_t position = positioned ? read_position(in, sizes) : 0;
                std::string text = read_text(in);
                byte_element_struct element;
                byte_element(uint64_t(uintptr_t(text.data())), int32_t(text.size()), &element);
                sub_put2(n, position, &element, positioned ? 1 : 0);
                line += "PUT #" + std::to_string(n) + ", " + (positioned ? std::to_string(position) : "") + ", " +
                        shown(text);
                break;
            }
            case op_seek: {
                int64_t position = read_position(in, sizes);
                sub_seek(n, position);
                line += "SEEK #" + std::to_string(n) + ", " + std::to_string(position);
                break;
            }
            case op_queries: {
                int32_t eof = func_eof(n);
                int32_t e1 = new_error.load();
                error_reset_for_tests();
                int64_t loc = func_loc(n);
                int64_t lof = func_lof(n);
                int64_t seek = func_seek(n);
                line += "EOF/LOC/LOF/SEEK(" + std::to_string(n) + ") = " + std::to_string(eof) + " e=" +
                        std::to_string(e1) + " " + std::to_string(loc) + " " + std::to_string(lof) + " " +
                        std::to_string(seek);
                break;
            }
            case op_lock:
            case op_unlock: {
                int32_t passed = (pick >> 4) & 3;
                int64_t start = passed & 1 ? read_position(in, sizes) : 0;
                int64_t end = passed & 2 ? start + in.u8() % 40 : 0;
                if ((passed & 2) && !(passed & 1)) end = read_position(in, sizes);
                if (code == op_lock) sub_lock(n, start, end, passed);
                else sub_unlock(n, start, end, passed);
                line += std::string(code == op_lock ? "LOCK #" : "UNLOCK #") + std::to_string(n) + " " +
                        std::to_string(passed) + ": " + std::to_string(start) + " TO " + std::to_string(end);
                break;
            }
            case op_writefile: {
                std::string text = read_text(in);
                sub__writefile(temp(name), temp(text));
                line += "_WRITEFILE " + name + ", " + shown(text);
                break;
            }
            case op_readfile:
                line += "_READFILE$(" + name + ") = " + shown(str(func__readfile(temp(name))));
                break;
            case op_shell: {
                // Printable bytes only: they go through the shell's printf.
                uint8_t seed = in.u8();
                std::string text = made_text(seed, 1 + in.u8() % 40);
                for (char& c : text)
                    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = 'x';
                std::string command;
                switch ((pick >> 3) % 3) {
                    case 0: {
                        int64_t at = read_position(in, sizes) - 1;
                        command = "printf " + text + " | dd of=" + name + " bs=1 seek=" + std::to_string(at) +
                                  " conv=notrunc 2>/dev/null";
                        break;
                    }
                    case 1: command = "printf '" + text + "\\r\\n' >> " + name; break;
                    default: command = ": > " + name; break;
                }
                int64_t result = func__shellhide(temp(command));
                line += "SHELL " + command + " = " + std::to_string(result);
                break;
            }
            case op_foreign_release:
                if (other_holds) other_process::unlock();
                other_holds = false;
                line += "other process unlocks";
                break;
            case op_kill:
                sub_kill(temp(name));
                line += "KILL " + name;
                break;
        }
        line += " e=" + std::to_string(new_error.load());
        error_reset_for_tests();
        zvs_tmp_release_to(mark, 0);
        say(line);
    }
    sub_close(0, 0);
    say("CLOSE e=" + std::to_string(new_error.load()));
    error_reset_for_tests();
    zvs_free(variable);
    if (other_holds) other_process::unlock();
    gfs_buffers_switch_for_tests(true);
    say("a = " + contents_of("a"));
    say("b = " + contents_of("b"));
    unlink("a");
    unlink("b");
    return transcript;
}

// The first line where two transcripts part, with its neighbours, for a failure message.
inline std::string first_difference(const std::string& with, const std::string& without) {
    std::istringstream a(with), b(without);
    std::string la, lb, before;
    while (true) {
        bool ga = bool(std::getline(a, la)), gb = bool(std::getline(b, lb));
        if (!ga && !gb) return "(equal)";
        if (!ga || !gb || la != lb)
            return "after: " + before + "\n  buffered:   " + (ga ? la : "(end)") + "\n  unbuffered: " + (gb ? lb : "(end)");
        before = la;
    }
}

}  // namespace file_lists
