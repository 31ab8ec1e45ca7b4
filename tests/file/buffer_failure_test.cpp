// Written-behind bytes that fail to reach their file: the failure belongs to the
// number whose bytes failed, however the flush was started; the record goes on from
// where its bytes stop (no hole after a told failure), also when the flushes fail on
// another thread while the program thread takes their codes; no other writer's bytes
// land past that point while it is untold; blocks reach a disk that fills in the order
// they were started; and a flush at exit that logs does not keep the buffers' lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "file/file_fixture.h"
#include "file/full_disk.h"
#include "file/file_queries.h"
#include "file/get_put_internal.h"
#include "file/gfs_buffer.h"
#include "file/input_dollar.h"
#include "file/print_file.h"
#include "log/log.h"
#include "memory/cmem.h"
#include "support/private_tmpfs.h"

namespace {

// Runs body in a forked child (which may change its limits and the log) and answers
// what it reports; "(no report)" when the child died or hung past 5 s.
std::string in_child(const std::function<std::string()>& body) {
    int p[2];
    if (pipe(p) != 0) return "(no pipe)";
    pid_t child = fork();
    if (child == 0) {
        close(p[0]);
        alarm(5);
        std::string report = body();
        ssize_t ignored = write(p[1], report.data(), report.size());
        (void)ignored;
        _exit(0);
    }
    close(p[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(p[0], buffer, sizeof buffer)) > 0) report.append(buffer, size_t(n));
    close(p[0]);
    waitpid(child, nullptr, 0);
    return report.empty() ? "(no report)" : report;
}

class BufferFailures : public BufferedFileTest {
protected:
    static int32_t print(int32_t n, const std::string& s, int32_t newline = 0) {
        sub_file_print(n, text(s), 0, 0, newline);
        return take_error();
    }
    static std::string lines(int count) {
        std::string bytes;
        for (int i = 0; i < count; i++) bytes += std::string(98, char('a' + i % 26)) + "\r\n";
        return bytes;
    }
};

// 1,500 bytes held through #1 under a limit of 1,000. A read through #2 sends them:
// it reads without an error, and #1's next statement gets error 75. #1 then goes on
// at byte 1,000, where its bytes stop: once the limit is lifted its next line follows
// them without a hole.
TEST_F(BufferFailures, AFailedFlushBelongsToItsNumberWhichGoesOnWhereItsBytesStop) {
    write_file("f", "");
    std::string report = in_child([&] {
        limit_file_size(1000);
        std::string r;
        if (open("f", output_mode, 1) || open("f", binary_mode, 2)) return std::string("open failed");
        for (int i = 0; i < 15; i++)
            if (int32_t e = print(1, std::string(98, char('a' + i % 26)), 1)) r += "print " + std::to_string(e) + " ";
        std::string read = str(func_input(1, 2, 1));
        r += "read " + read + " " + std::to_string(take_error());
        r += "; next print " + std::to_string(print(1, "x"));
        r += "; SEEK " + std::to_string(func_seek(1));
        limit_file_size(RLIM_INFINITY);
        r += "; print " + std::to_string(print(1, "tail", 1));
        sub_close(0, 0);
        r += "; close " + std::to_string(take_error());
        return r;
    });
    EXPECT_EQ(report, "read a 0; next print 75; SEEK 1001; print 0; close 0");
    EXPECT_EQ(read_file("f"), lines(15).substr(0, 1000) + "tail\r\n");
}

// CLOSE without numbers, with 1,500 bytes held for #1 and for #2 under a limit of
// 1,000: the statement raises #1's error; #2's failure, which no later statement can
// raise, goes to standard error.
TEST_F(BufferFailures, CloseWithoutNumbersRaisesTheFirstFailureAndTellsTheOthers) {
    std::string report = in_child([&] {
        limit_file_size(1000);
        if (open("a", output_mode, 1) || open("b", output_mode, 2)) return std::string("open failed");
        print(1, std::string(1500, 'a'));
        print(2, std::string(1500, 'b'));
        int err = ::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        sub_close(0, 0);
        return "close " + std::to_string(take_error()) + "; " + read_file("err");
    });
    EXPECT_EQ(report, "close 75; 500 bytes written to " + std::filesystem::current_path().string() +
                          "/b did not reach the file\n");
    EXPECT_EQ(read_file("a"), std::string(1000, 'a'));
    EXPECT_EQ(read_file("b"), std::string(1000, 'b'));
}

// A lock of another opener on bytes 500-599 stops #1's held 1,000 bytes at 500. A
// PUT through #2 at byte 900 would land after the hole while #1's failure is untold:
// it is refused; #1's own statement then gets its error 70.
TEST_F(BufferFailures, NoOtherWritersBytesLandAfterAnUntoldFailure) {
    write_file("f", "");
    ASSERT_EQ(open("f", output_mode, 1), 0);
    ASSERT_EQ(open("f", binary_mode, 2), 0);
    ASSERT_EQ(print(1, std::string(1000, 'a')), 0);
    int other = ::open("f", O_RDWR);  // another open file description: another opener
    ASSERT_GE(other, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 500;
    lock.l_len = 100;
    ASSERT_EQ(fcntl(other, F_OFD_SETLK, &lock), 0);
    const std::string zz = "zz";
    put_block(2, 901, reinterpret_cast<const uint8_t*>(zz.data()), 2, 1);
    EXPECT_NE(take_error(), 0);
    EXPECT_EQ(read_file("f"), std::string(500, 'a'));
    EXPECT_EQ(print(1, "x"), 70);
    EXPECT_EQ(func_seek(1), 501);
    close(other);
    EXPECT_EQ(print(1, "tail"), 0);
    sub_close(0, 0);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(read_file("f"), std::string(500, 'a') + "tail");
}

// Every fourth write of held bytes stops halfway, and the rest fails as on a full disk.
std::atomic<int> write_calls{0};
std::atomic<bool> refuse_next{false};

ssize_t failing_write(int fd, const void* bytes, size_t count, off_t position) {
    if (refuse_next.exchange(false)) {
        errno = ENOSPC;
        return -1;
    }
    if (write_calls.fetch_add(1) % 4 == 3 && count > 1) {
        refuse_next.store(true);
        count /= 2;
    }
    return ::pwrite(fd, bytes, count, position);
}

// Another thread flushes #1 without a pause, and a quarter of its writes fail, while
// the program thread prints lines and takes each failure as error 75: the record then
// goes on where its bytes stop (SEEK), which is where the file ends at that moment,
// and the file ends as the lines the program kept. A failure's code and where its
// bytes stop reach the program thread together (also under ThreadSanitizer).
TEST_F(BufferFailures, FailedFlushesOnAnotherThreadAreTakenWhereTheyStop) {
    write_file("f", "");
    ASSERT_EQ(open("f", output_mode, 1), 0);
    write_calls.store(0);
    refuse_next.store(false);
    gfs_buffers_set_write_for_tests(failing_write);
    std::atomic<bool> stop{false};
    std::thread pass([&] {
        while (!stop.load()) gfs_flush_all();
    });
    std::string kept;
    int failures = 0;
    // At least 20,000 lines, and on until 50 failures were taken.
    for (int i = 1; (i <= 20000 || failures < 50) && i < 5000000; i++) {
        std::string line = "line " + std::to_string(i);
        if (print(1, line, 1) != 75) {
            kept += line + "\r\n";
            continue;
        }
        failures++;
        // The file ends where the record's bytes stop: nothing was held after them.
        int64_t stopped_at = int64_t(func_seek(1)) - 1;
        int64_t size = int64_t(std::filesystem::file_size("f"));
        if (size != stopped_at || stopped_at > int64_t(kept.size())) {
            ADD_FAILURE() << "line " << i << ": the file ends at " << size << ", SEEK says " << stopped_at
                          << ", the lines kept end at " << kept.size();
            break;
        }
        kept.resize(size_t(stopped_at));
    }
    stop.store(true);
    pass.join();
    EXPECT_GE(failures, 50);
    gfs_buffers_set_write_for_tests(nullptr);
    // A failure of the last pass is taken by the next statement.
    for (int32_t e = 75; e == 75;) {
        (void)func_lof(1);
        if ((e = take_error()) == 75) kept.resize(size_t(func_seek(1) - 1));
    }
    sub_close(1, 1);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(read_file("f"), kept);
}

// Two files on a 64 KiB file system, 40,000 bytes held for each: the block started
// first reaches the disk first and is whole; the other holds a prefix of its bytes
// and its CLOSE raises error 75. Both orders, so that the order of the blocks in
// memory cannot decide it.
TEST_F(BufferFailures, OnADiskThatFillsTheBlockStartedFirstGetsTheRoom) {
    ASSERT_EQ(mkdir("small", 0777), 0);
    tmpfs_outcome outcome = run_on_private_tmpfs(
        std::filesystem::absolute("small").string(), 65536, false, [] { return std::string(); },
        [&] {
            std::string report;
            for (int first : {1, 2}) {
                if (open("a", output_mode, 1) || open("b", output_mode, 2)) return report + "open failed";
                int second = 3 - first;
                print(first, std::string(40000, char('0' + first)));
                print(second, std::string(40000, char('0' + second)));
                report += "print " + std::to_string(take_error());
                gfs_flush_all();
                sub_close(first, 1);
                report += " close first " + std::to_string(take_error());
                sub_close(second, 1);
                report += " close second " + std::to_string(take_error());
                std::string a = read_file(first == 1 ? "a" : "b"), b = read_file(first == 1 ? "b" : "a");
                report += a == std::string(40000, char('0' + first)) ? " whole" : " not whole";
                report += b.size() < 40000 && b == std::string(b.size(), char('0' + second)) ? " prefix; " : " not a prefix; ";
                unlink("a");
                unlink("b");
            }
            return report;
        });
    if (!outcome.ran) GTEST_SKIP() << "no small tmpfs here: " << outcome.why;
    EXPECT_EQ(outcome.report,
              "print 0 close first 0 close second 75 whole prefix; print 0 close first 0 close second 75 whole prefix; ");
}

// The exit's flush logs a failure while the log's stream is stuck (a full pipe): the
// program thread still writes through another number, since the log waits outside
// the buffers' lock.
TEST_F(BufferFailures, LoggingAtExitDoesNotHoldTheBuffersLock) {
    std::string report = in_child([&] {
        int p[2];
        if (pipe(p) != 0) return std::string("no pipe");
        fcntl(p[1], F_SETFL, O_NONBLOCK);
        char fill[4096] = {};
        while (write(p[1], fill, sizeof fill) > 0) {
        }
        std::string path = "/proc/self/fd/" + std::to_string(p[1]);
        setenv("ORVONX_LOG_HANDLERS", "file", 1);
        setenv("ORVONX_LOG_FILE_PATH", path.c_str(), 1);
        setenv("ORVONX_LOG_LEVEL", "ERROR", 1);
        libzv_log_reset_for_tests();
        libzv_log_init();
        dup2(::open("/dev/null", O_WRONLY), 2);  // the exit's line on standard error
        limit_file_size(1000);
        if (open("f", output_mode, 1) || open("g", output_mode, 2)) return std::string("open failed");
        print(1, std::string(2000, 'f'));
        std::thread([] { gfs_flush_at_exit(); }).detach();  // fails, and logs into the full pipe
        usleep(200000);
        return "print " + std::to_string(print(2, "g"));
    });
    EXPECT_EQ(report, "print 0");
}

}  // namespace
