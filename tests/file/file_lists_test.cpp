// The buffered file layer against the same layer with its buffers switched off: random
// lists of file statements with fixed seeds, and named lists of the cases that once
// parted them, each with the values the statements must give.
#include <fcntl.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "file/file_fixture.h"
#include "file/file_lists.h"
#include "file/bsave.h"
#include "file/input_dollar.h"
#include "file/input_file.h"
#include "file/print_file.h"
#include "memory/cmem.h"

// A namespace of its own: the using-directive reaches no other test file.
namespace file_lists_test {

using namespace file_lists;

constexpr uint8_t shell_seed = 7;

// A list written statement by statement, with exact files, positions and texts.
class list {
public:
    list(const std::string& a, const std::string& b = "") {
        for (const std::string* f : {&a, &b}) {
            bytes_.push_back(exact);
            put_text(&bytes_, *f);
        }
        bytes_.push_back(0);  // no other process
    }
    // Another process locks [start, start + length) of a before the first statement.
    list& other_locks(int64_t start, int64_t length) {
        bytes_.pop_back();
        bytes_.push_back(exact);
        put_number(&bytes_, uint32_t(start + 1));
        for (int i = 0; i < 4; i++) bytes_.push_back(uint8_t(uint64_t(length) >> (8 * i)));
        return *this;
    }
    list& open(char file, mode m, int n) { return statement(op_open, pick(file, n, uint8_t(m) << 3)); }
    list& close(int n) { return statement(op_close, pick('a', n)); }
    list& line_input(int n) { return statement(op_line_input, pick('a', n)); }
    list& input_dollar(int count_index, int n) { return statement(op_input_dollar, pick('a', n, uint8_t(count_index << 4))); }
    list& queries(int n) { return statement(op_queries, pick('a', n)); }
    list& seek(int n, int64_t position) {
        statement(op_seek, pick('a', n));
        put_number(&bytes_, uint32_t(position));
        return *this;
    }
    list& lock(int n, int64_t start, int64_t end_offset) { return range(op_lock, n, start, end_offset); }
    list& unlock(int n, int64_t start, int64_t end_offset) { return range(op_unlock, n, start, end_offset); }
    list& writefile(char file, const std::string& text) {
        statement(op_writefile, pick(file, 1));
        put_text(&bytes_, text);
        return *this;
    }
    list& print(int n, const std::string& text) {
        statement(op_print, pick('a', n, 0x80));
        put_text(&bytes_, text);
        return *this;
    }
    list& put(int n, int64_t position, const std::string& text) {
        statement(op_put, pick('a', n, 0x40));
        put_number(&bytes_, uint32_t(position));
        put_text(&bytes_, text);
        return *this;
    }
    // A hidden SHELL that writes five letters over the file from position.
    list& shell_changes(char file, int64_t position) {
        statement(op_shell, pick(file, 1));
        bytes_.push_back(shell_seed);
        bytes_.push_back(4);
        put_number(&bytes_, uint32_t(position));
        return *this;
    }
    list& other_unlocks() { return statement(op_foreign_release, 0); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    static uint8_t pick(char file, int n, uint8_t extra = 0) {
        return uint8_t((n - 1) | (file == 'b' ? 4 : 0) | extra);
    }
    list& statement(op code, uint8_t p) {
        bytes_.push_back(uint8_t(192 + code));
        bytes_.push_back(p);
        return *this;
    }
    // LOCK #n, start TO start + end_offset (1-based positions).
    list& range(op code, int n, int64_t start, int64_t end_offset) {
        statement(code, pick('a', n, 3 << 4));
        put_number(&bytes_, uint32_t(start));
        bytes_.push_back(uint8_t(end_offset));
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

// The letters shell_changes writes.
std::string shell_letters() {
    std::string text = made_text(shell_seed, 5);
    for (char& c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = 'x';
    return text;
}

class FileLists : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        print_file_register();
        input_file_register();
    }
    void TearDown() override {
        gfs_buffers_switch_for_tests(true);
        FileTest::TearDown();
    }
    // Both transcripts, equal.
    static std::string agreed(const std::vector<uint8_t>& bytes, const std::string& what) {
        std::string with = run(bytes.data(), bytes.size(), true);
        std::string without = run(bytes.data(), bytes.size(), false);
        EXPECT_EQ(with, without) << what << ": the layers part\n" << first_difference(with, without) << "\n" << without;
        return without;
    }
};

TEST_F(FileLists, RandomListsAgreeWithAndWithoutBuffers) {
    for (uint32_t seed = 1; seed <= 200; seed++) {
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes(4 + random() % 240);
        for (uint8_t& b : bytes) b = uint8_t(random());
        agreed(bytes, "seed " + std::to_string(seed));
        if (HasFailure()) break;  // one list's story is enough
    }
}

// The cases that once parted the layers, each with the lines its transcript must hold.
TEST_F(FileLists, NamedCasesAgreeAndGiveTheStatementsResults) {
    const std::string lines = "line1\r\nline2\r\nline3\r\n";
    const std::string abc = "abc\n" + std::string(596, 'x') + "\n";  // 601 bytes
    struct Row {
        const char* name;
        list statements;
        std::vector<std::string> expected;
    } rows[] = {
        {"_WRITEFILE of an open file drops the read-ahead",
         list(lines).open('a', input, 1).line_input(1).writefile('a', "NEW01\r\nNEW02\r\nNEW03\r\n").line_input(1),
         {"LINE INPUT #1 = \"NEW02\" e=0"}},
        {"OPEN FOR OUTPUT empties the file under another number's read-ahead",
         list("", "ABCD").open('b', binary, 2).input_dollar(0, 2).open('b', output, 3).queries(2).input_dollar(7, 2),
         {"INPUT$(1, #2) = \"A\" e=0", "EOF/LOC/LOF/SEEK(2) = 0 e=0 1 0 2", "INPUT$(3, #2) = \"\" e=0"}},
        {"PUT through another number over the read-ahead",
         list(lines).open('a', input, 1).line_input(1).open('a', binary, 2).put(2, 8, "LINE").line_input(1),
         {"LINE INPUT #1 = \"LINE2\" e=0"}},
        {"PRINT # through another number after the read-ahead's end",
         list(lines).open('a', input, 1).line_input(1).open('a', append, 2).print(2, "line4").line_input(1)
             .line_input(1).line_input(1),
         {"LINE INPUT #1 = \"line3\" e=0", "LINE INPUT #1 = \"line4\" e=0"}},
        {"SHELL changes a line read ahead",
         list(lines).open('a', input, 1).line_input(1).shell_changes('a', 8).line_input(1),
         {"LINE INPUT #1 = \"" + shell_letters() + "\" e=0"}},
        {"a lock through another number just past the line's end refuses the first chunk",
         list(abc).open('a', binary, 1).open('a', binary, 2).lock(2, 10, 0).line_input(1).queries(1).unlock(2, 10, 0)
             .line_input(1).queries(1),
         {"LINE INPUT #1 = \"\" e=70", "EOF/LOC/LOF/SEEK(1) = 0 e=0 0 601 1", "LINE INPUT #1 = \"abc\" e=0",
          "EOF/LOC/LOF/SEEK(1) = 0 e=0 4 601 5"}},
        {"a lock on the file's last byte is inside the cut chunk",
         list(abc).open('a', binary, 1).open('a', binary, 2).seek(1, 5).lock(2, 601, 0).line_input(1).queries(1),
         {"LINE INPUT #1 = \"\" e=70", "EOF/LOC/LOF/SEEK(1) = 0 e=0 4 601 5"}},
        {"a lock past the file's end is outside the cut chunk",
         list(abc).open('a', binary, 1).open('a', binary, 2).lock(2, 602, 10).seek(1, 5).line_input(1).queries(1),
         {"LINE INPUT #1 = " + shown(std::string(596, 'x')) + " e=0", "EOF/LOC/LOF/SEEK(1) = -1 e=0 601 601 602"}},
        {"a lock in the second chunk, past the line's first 512 bytes",
         list("abc" + std::string(1200, 'y') + "\nz").open('a', binary, 1).open('a', binary, 2).input_dollar(0, 1)
             .seek(1, 1).lock(2, 1000, 0).line_input(1).queries(1).unlock(2, 1000, 0).line_input(1).queries(1),
         {"LINE INPUT #1 = \"\" e=70", "EOF/LOC/LOF/SEEK(1) = 0 e=0 0 1205 1",
          "EOF/LOC/LOF/SEEK(1) = 0 e=0 1204 1205 1205"}},
        {"error 62 at the end comes before the lock test",
         list(abc).open('a', binary, 1).open('a', binary, 2).lock(2, 1, 100).seek(1, 602).line_input(1),
         {"LINE INPUT #1 = \"\" e=62"}},
        {"another process's lock just past the line's end",
         list(abc).other_locks(9, 1).open('a', binary, 1).line_input(1).queries(1).other_unlocks().line_input(1),
         {"LINE INPUT #1 = \"\" e=70", "EOF/LOC/LOF/SEEK(1) = 0 e=0 0 601 1", "LINE INPUT #1 = \"abc\" e=0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string transcript = agreed(row.statements.bytes(), row.name);
        for (const std::string& line : row.expected) EXPECT_NE(transcript.find(line), std::string::npos) << line << "\n" << transcript;
    }
}

}  // namespace file_lists_test

namespace file_lists_test {

// Bytes another opener writes over a line already read ahead are read after SEEK on
// that number and after LOCK or UNLOCK through any number of the file, its own too.
TEST_F(FileLists, AnotherOpenersChangeIsReadAfterSeekLockAndUnlock) {
    struct Row {
        const char* statement;
        std::function<void()> before_read;  // after the OPENs
        std::function<void()> after_change;
    } rows[] = {
        {"SEEK on that number", nullptr, [] { sub_seek(1, 8); }},
        {"LOCK through its own number", nullptr, [] { sub_lock(1, 0, 0, 0); }},
        {"UNLOCK through its own number", [] { sub_lock(1, 0, 0, 0); }, [] { sub_unlock(1, 0, 0, 0); }},
        {"LOCK through another number", nullptr, [] { sub_lock(2, 100, 0, 1); }},
        {"UNLOCK through another number", [] { sub_lock(2, 100, 0, 1); }, [] { sub_unlock(2, 100, 0, 1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.statement);
        write_file("f", "line1\r\nline2\r\nline3\r\n");
        ASSERT_EQ(open("f", 3, 1), 0);
        ASSERT_EQ(open("f", 2, 2), 0);
        if (row.before_read) row.before_read();
        ASSERT_EQ(take_error(), 0);
        zvs* v = var();
        sub_file_line_input_string(1, v);
        ASSERT_EQ(str(v), "line1");
        int fd = ::open("f", O_WRONLY);
        ASSERT_EQ(pwrite(fd, "LINE2", 5, 7), 5);
        ::close(fd);
        row.after_change();
        ASSERT_EQ(take_error(), 0);
        sub_file_line_input_string(1, v);
        EXPECT_EQ(str(v), "LINE2");
        EXPECT_EQ(take_error(), 0);
        sub_close(0, 0);
        take_error();
    }
}

}  // namespace file_lists_test

namespace file_lists_test {

// BSAVE over a file that a number reads: the next read gives the new bytes, with buffers
// as without.
TEST_F(FileLists, BsaveOverAFileBeingRead) {
    cmem_reset_for_tests();
    memcpy(defseg, "0123456789ABCDEFGHIJ", 20);
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
        gfs_buffers_switch_for_tests(buffered);
        write_file("f", "old line one\r\nold line two\r\n");
        ASSERT_EQ(open("f", 3, 1), 0);
        zvs* v = var();
        sub_file_line_input_string(1, v);
        EXPECT_EQ(str(v), "old line one");
        sub_bsave(text("f"), 0, 20);
        ASSERT_EQ(take_error(), 0);
        // A 7-byte header, then the 20 bytes: the read goes on at byte 14.
        EXPECT_EQ(str(func_input(8, 1, 1)), "789ABCDE");
        EXPECT_EQ(take_error(), 0);
        sub_close(0, 0);
    }
    cmem_reset_for_tests();
}

}  // namespace file_lists_test
