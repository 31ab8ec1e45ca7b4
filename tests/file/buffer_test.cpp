// Read-ahead and write-behind of open files: where written bytes must have reached
// the file (checked through a second file number and by another process), reads
// that meet writes, growth and locks of other processes, delayed write errors on a
// full file system, and an ending signal during a PRINT # loop.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "file/bload.h"
#include "file/bsave.h"
#include "file/file_fixture.h"
#include "file/file_queries.h"
#include "file/get_put.h"
#include "file/get_put_internal.h"
#include "file/gfs_buffer.h"
#include "file/input_dollar.h"
#include "file/line_input_file.h"
#include "file/lock.h"
#include "file/print_file.h"
#include "file/whole_file.h"
#include "lifecycle/exit.h"
#include "memory/cmem.h"
#include "path/folders.h"
#include "path/listing.h"
#include "shell/shell.h"
#include "support/private_tmpfs.h"

namespace {

// The file's bytes as a forked child reads them with read(2).
std::string seen_by_another_process(const std::string& name) {
    int p[2];
    if (pipe(p) != 0) return "(no pipe)";
    pid_t child = fork();
    if (child == 0) {
        close(p[0]);
        int fd = ::open(name.c_str(), O_RDONLY);
        char buffer[4096];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
            if (write(p[1], buffer, size_t(n)) != n) _exit(1);
        _exit(0);
    }
    close(p[1]);
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(p[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
    close(p[0]);
    waitpid(child, nullptr, 0);
    return bytes;
}

// A forked child holding an open-file-description lock on [start, start + length) of
// name until release() (or the end of the test).
class lock_holder {
public:
    lock_holder(const std::string& name, off_t start, off_t length) {
        if (pipe(ready_) != 0 || pipe(done_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            int fd = ::open(name.c_str(), O_RDWR);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = start;
            fl.l_len = length;
            char c = fd >= 0 && fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 'y' : 'n';
            if (write(ready_[1], &c, 1) != 1) _exit(1);
            if (read(done_[0], &c, 1) != 1) _exit(1);
            _exit(0);
        }
        char c = 0;
        held_ = read(ready_[0], &c, 1) == 1 && c == 'y';
    }
    ~lock_holder() { release(); }
    bool held() const { return held_; }
    void release() {
        if (child_ <= 0) return;
        if (write(done_[1], "x", 1) != 1) kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = -1;
        for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) close(fd);
    }

private:
    pid_t child_ = -1;
    int ready_[2] = {-1, -1}, done_[2] = {-1, -1};
    bool held_ = false;
};

class Buffers : public BufferedFileTest {
protected:
    static void print(int32_t n, const std::string& s, int32_t newline = 0) {
        sub_file_print(n, text(s), 0, 0, newline);
    }
    static std::string input_dollar(int32_t count, int32_t n) { return str(func_input(count, n, 1)); }
    static std::string line_input(int32_t n) {
        zvs* v = var();
        sub_file_line_input_string(n, v);
        return str(v);
    }
};

// Each statement after PRINT #1 (OUTPUT) must leave the printed bytes in the file, for
// another process and for #2 (BINARY, opened before the print).
TEST_F(Buffers, WrittenBytesAreInTheFileAfterEachObservationPoint) {
    struct Row {
        const char* statement;
        std::function<void()> before;  // after the OPENs, before the PRINT #
        std::function<void()> run;
    } rows[] = {
        {"GET through a second number", nullptr,
         [] {
             uint8_t byte = 0;
             generic_get(2, 0, &byte, 1);
         }},
        {"_READFILE$", nullptr, [] { func__readfile(text("f")); }},
        {"_WRITEFILE of another file", nullptr, [] { sub__writefile(text("g"), text("x")); }},
        {"BSAVE of another file", nullptr, [] { sub_bsave(text("g"), 0, 4); }},
        {"BLOAD", [] { sub_bsave(text("g"), 0, 4); }, [] { sub_bload(text("g"), 0, 1); }},
        {"KILL of another file", [] { write_file("g", "x"); }, [] { sub_kill(text("g")); }},
        {"NAME of another file", [] { write_file("g", "x"); }, [] { sub_name(text("g"), text("h")); }},
        {"_FILES$", nullptr, [] { func__files(text("*"), 1); }},
        {"OPEN of another file", nullptr, [] { sub_open(text("g"), output_mode, 0, 0, 3, 0, 0); }},
        {"SEEK", nullptr, [] { sub_seek(1, 6); }},
        {"SEEK()", nullptr, [] { func_seek(1); }},
        {"LOF", nullptr, [] { func_lof(1); }},
        {"LOC", nullptr, [] { func_loc(1); }},
        {"EOF", nullptr, [] { func_eof(1); }},
        {"LOCK", nullptr, [] { sub_lock(1, 0, 0, 0); }},
        {"UNLOCK", [] { sub_lock(1, 0, 0, 0); }, [] { sub_unlock(1, 0, 0, 0); }},
        {"CLOSE", nullptr, [] { sub_close(1, 1); }},
        {"CLOSE of every file", nullptr, [] { sub_close(0, 0); }},
        {"SHELL", nullptr, [] { sub_shell(text("cat f > shown"), 1); }},
        {"_EXIT", nullptr, [] { func__exit(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.statement);
        write_file("f", "");
        ASSERT_EQ(open("f", binary_mode, 2), 0);
        ASSERT_EQ(open("f", output_mode, 1), 0);
        if (row.before) row.before();
        ASSERT_EQ(take_error(), 0);
        print(1, "hello");
        ASSERT_EQ(take_error(), 0);
        ASSERT_EQ(seen_by_another_process("f"), "") << "the print was not held back";
        row.run();
        EXPECT_EQ(take_error(), 0);
        EXPECT_EQ(seen_by_another_process("f"), "hello");
        if (std::string(row.statement) == "SHELL") {
            EXPECT_EQ(read_file("shown"), "hello");
        }
        sub_unlock(1, 0, 0, 0);  // after the LOCK row; error 70 elsewhere
        take_error();
        if (gfs_file_of_number(2)) {
            uint8_t bytes[5] = {};
            generic_get(2, 0, bytes, 5);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), "hello");
        }
        EXPECT_EQ(take_error(), 0);
        sub_close(0, 0);
        ASSERT_EQ(take_error(), 0);
    }
}

// Every record keeps its block: the read-ahead of one number and the write-behind of
// another on the same file never show old bytes.
TEST_F(Buffers, ReadsSeeWrites) {
    struct Row {
        const char* writer;
        std::function<void()> write;
        std::string expected_line;  // what LINE INPUT #1 reads after the write
    } rows[] = {
        {"PUT through #2 over the next line",
         [] {
             ASSERT_EQ(open("f", binary_mode, 2), 0);
             const std::string bytes = "XYZ";
             put_block(2, 8, reinterpret_cast<const uint8_t*>(bytes.data()), 3, 1);
         },
         "XYZe2"},
        {"PRINT # through #2 (APPEND) past the end, #1 reading on",
         [] {
             ASSERT_EQ(open("f", append_mode, 2), 0);
             print(2, "added", 1);
         },
         "line2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.writer);
        write_file("f", "line1\r\nline2\r\n");
        ASSERT_EQ(open("f", input_mode, 1), 0);
        EXPECT_EQ(line_input(1), "line1");  // the rest is read ahead
        row.write();
        EXPECT_EQ(line_input(1), row.expected_line);
        if (row.expected_line == "line2") {
            EXPECT_EQ(func_eof(1), 0);
            EXPECT_EQ(line_input(1), "added");
            EXPECT_EQ(func_eof(1), -1);
        }
        EXPECT_EQ(take_error(), 0);
        sub_close(0, 0);
    }
}

TEST_F(Buffers, AFileThatGrowsIsFollowed) {
    write_file("f", "one\r\n");
    ASSERT_EQ(open("f", input_mode, 1), 0);
    EXPECT_EQ(line_input(1), "one");
    EXPECT_EQ(func_eof(1), -1);
    pid_t child = fork();
    if (child == 0) {
        int fd = ::open("f", O_WRONLY | O_APPEND);
        _exit(fd >= 0 && write(fd, "two\r\n", 5) == 5 ? 0 : 1);
    }
    int status = 1;
    waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(line_input(1), "two");
    EXPECT_EQ(func_eof(1), -1);
    EXPECT_EQ(take_error(), 0);
}

// Bytes 150-199 held by another process: the reads before them go on, the one whose
// bytes lie in them gets error 70 and leaves the position.
TEST_F(Buffers, ARangeAnotherProcessLocks) {
    write_file("f", std::string(300, 'r'));
    lock_holder holder("f", 150, 50);
    ASSERT_TRUE(holder.held());
    ASSERT_EQ(open("f", binary_mode, 1), 0);
    EXPECT_EQ(input_dollar(100, 1).size(), 100u);
    EXPECT_EQ(input_dollar(40, 1).size(), 40u);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(input_dollar(20, 1), "");
    EXPECT_EQ(take_error(), 70);
    EXPECT_EQ(func_seek(1), 141);
    holder.release();
    EXPECT_EQ(input_dollar(20, 1).size(), 20u);
    EXPECT_EQ(take_error(), 0);

    // Writing: a PRINT # whose bytes reach the range is refused at once.
    write_file("w", "");
    lock_holder writer_lock("w", 10, 10);
    ASSERT_TRUE(writer_lock.held());
    ASSERT_EQ(open("w", output_mode, 2), 0);
    print(2, "12345");
    EXPECT_EQ(take_error(), 0);
    print(2, std::string(10, 'x'));
    EXPECT_EQ(take_error(), 70);
    print(2, "67");  // still before the range
    EXPECT_EQ(take_error(), 0);
    writer_lock.release();
    sub_close(2, 1);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(read_file("w"), "1234567");
}

// A LOCK through #2 after #1 read ahead over the range: #1's next read in it is refused.
TEST_F(Buffers, ALockThroughAnotherNumberReachesTheReadAhead) {
    write_file("f", std::string(300, 'r'));
    ASSERT_EQ(open("f", binary_mode, 1), 0);
    ASSERT_EQ(open("f", binary_mode, 2), 0);
    EXPECT_EQ(input_dollar(10, 1).size(), 10u);  // bytes 0-299 read ahead
    sub_lock(2, 51, 100, 3);                     // bytes 50-99
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(input_dollar(30, 1).size(), 30u);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(input_dollar(20, 1), "");
    EXPECT_EQ(take_error(), 70);
}

// A lock taken by another process while bytes wait for the range: the bytes before the
// lock are written, and CLOSE raises error 70.
TEST_F(Buffers, ALockTakenWhileBytesWaitFailsTheClose) {
    write_file("f", "");
    ASSERT_EQ(open("f", output_mode, 1), 0);
    print(1, std::string(30, 'a'));
    ASSERT_EQ(take_error(), 0);
    lock_holder holder("f", 20, 10);
    ASSERT_TRUE(holder.held());
    sub_close(1, 1);
    EXPECT_EQ(take_error(), 70);
    EXPECT_EQ(gfs_file_of_number(1), nullptr);
    holder.release();
    EXPECT_EQ(read_file("f"), std::string(20, 'a'));
}

// On a 64 KiB tmpfs: the failure of a block reaching the file is the error a direct
// write gives (75 on a full disk), raised by the statement that sends it, by the next
// statement on the number when another statement sent it, or by CLOSE.
TEST_F(Buffers, DelayedWriteErrorsOnAFullFileSystem) {
    ASSERT_EQ(mkdir("small", 0777), 0);
    const std::string line(1000, 'w');
    tmpfs_outcome outcome = run_on_private_tmpfs(
        std::filesystem::absolute("small").string(), 65536, false, [] { return std::string(); },
        [&] {
            std::string report;
            // 1: PRINT # lines until one fails.
            if (open("a", output_mode, 1) != 0) return std::string("open failed");
            int failed_at = 0;
            for (int i = 1; i <= 200 && !failed_at; i++) {
                print(1, line);
                if (int32_t e = take_error()) failed_at = i, report += "print " + std::to_string(e);
            }
            report += failed_at > 65 ? " after the first block" : " too soon: " + std::to_string(failed_at);
            sub_close(1, 1);
            report += " close " + std::to_string(take_error());
            unlink("a");
            // 2: bytes that do not fit wait in the block; CLOSE raises the error.
            if (open("b", output_mode, 1) != 0) return report + "; open failed";
            if (open("filler", output_mode, 2) != 0) return report + "; open failed";
            print(2, std::string(40000, 'f'));
            sub_close(2, 1);
            print(1, std::string(30000, 'b'));
            report += "; print " + std::to_string(take_error());
            sub_close(1, 1);
            report += " close " + std::to_string(take_error());
            // 3: another statement sends the block; the next PRINT # on it raises the error.
            if (open("c", output_mode, 1) != 0) return report + "; open failed";
            print(1, std::string(30000, 'c'));
            report += "; print " + std::to_string(take_error());
            func__readfile(text("filler"));  // any other file: the block goes
            report += " readfile " + std::to_string(take_error());
            print(1, "x");
            report += " next print " + std::to_string(take_error());
            sub_close(1, 1);
            report += " close " + std::to_string(take_error());
            return report;
        });
    if (!outcome.ran) GTEST_SKIP() << "no small tmpfs here: " << outcome.why;
    EXPECT_EQ(outcome.report,
              "print 75 after the first block close 0; print 0 close 75; print 0 readfile 0 next print 75 close 0");
}

// A FIFO is not a regular file: each PRINT # reaches its reader at once.
TEST_F(Buffers, AFifoIsWrittenAtOnce) {
    ASSERT_EQ(mkfifo("p", 0600), 0);
    int back[2];
    ASSERT_EQ(pipe(back), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(back[0]);
        int fd = ::open("p", O_RDONLY);
        char bytes[5];
        ssize_t n = fd >= 0 ? read(fd, bytes, sizeof bytes) : -1;
        if (n > 0 && write(back[1], bytes, size_t(n)) != n) _exit(1);
        _exit(0);
    }
    close(back[1]);
    ASSERT_EQ(open("p", output_mode, 1), 0);
    print(1, "hello");
    EXPECT_EQ(take_error(), 0);
    pollfd ready{back[0], POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 5000), 1) << "nothing reached the reader";
    char bytes[5] = {};
    EXPECT_EQ(read(back[0], bytes, sizeof bytes), 5);
    EXPECT_EQ(std::string(bytes, 5), "hello");
    close(back[0]);
    sub_close(1, 1);
    waitpid(child, nullptr, 0);
}

// The housekeeping pass flushes from its own thread while the program prints: every
// byte arrives once, in order.
TEST_F(Buffers, FlushesFromAnotherThreadKeepEveryByte) {
    write_file("f", "");
    ASSERT_EQ(open("f", output_mode, 1), 0);
    std::atomic<bool> stop{false};
    std::thread pass([&] {
        while (!stop.load()) gfs_flush_all();
    });
    std::string expected;
    for (int i = 1; i <= 20000; i++) {
        std::string line = "line " + std::to_string(i);
        print(1, line, 1);
        expected += line + "\r\n";
    }
    stop.store(true);
    pass.join();
    sub_close(1, 1);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(read_file("f"), expected);
}

// SIGTERM after a PRINT # loop, in a process with no housekeeping pass: every line
// printed before the signal is in the file.
TEST_F(Buffers, AnEndingSignalWritesTheHeldLines) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(p[0]);
        // The runtime guards the ending signals once a process: an earlier test of this
        // process may have done so already, and its guard must stay.
        struct sigaction now {};
        if (sigaction(SIGTERM, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO)) signal(SIGTERM, SIG_DFL);
        gfs_buffers_global_init();
        if (open("f", output_mode, 1) != 0) _exit(1);
        for (int32_t i = 1; i <= 1000; i++) print(1, "line " + std::to_string(i), 1);
        if (write(p[1], "x", 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(p[1]);
    char c;
    ASSERT_EQ(read(p[0], &c, 1), 1);
    close(p[0]);
    EXPECT_EQ(seen_by_another_process("f"), "") << "the lines were not held";
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    std::string expected;
    for (int i = 1; i <= 1000; i++) expected += "line " + std::to_string(i) + "\r\n";
    EXPECT_EQ(read_file("f"), expected);
}

}  // namespace
