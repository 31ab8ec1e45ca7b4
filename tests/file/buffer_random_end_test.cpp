// SIGTERM at random moments while PRINT # meets a full disk (a file-size limit), a few
// hundred runs in forked children that go on after each error as ON ERROR RESUME NEXT
// does. Half the runs signal the program thread, stopped wherever it is (adding bytes
// to its block, flushing it, taking a failure); the other half signal a housekeeping
// thread whose flushes are slow, while the program thread waits between statements.
// Every run is checked for both promises: the file holds a prefix of what #1 wrote,
// and the bytes missing from it were raised as errors or named on standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "file/file_fixture.h"
#include "file/full_disk.h"
#include "file/file_queries.h"
#include "file/gfs_buffer.h"
#include "file/print_file.h"

namespace {

constexpr int64_t most_statements = 1 << 19;

// What the child's program thread did, statement by statement: -1 when it ended
// without an error, else where the record's bytes stop after it (SEEK - 1).
struct run_page {
    std::atomic<int> ready{0};
    std::atomic<int64_t> finished{0};
    std::atomic<int> in_statement{0};
    std::atomic<int> may_take{0};  // the running statement may take a failed flush
    std::atomic<int> pause{0};
    std::atomic<int> paused{0};
    int64_t results[most_statements];
};

std::string line_of(int64_t i) { return "line " + std::to_string(i) + " " + std::string(size_t(i * 37 % 41), '.'); }

// The housekeeping thread's writes take up to 300 µs, so that a signal often finds it
// in the middle of one.
ssize_t slow_write(int fd, const void* bytes, size_t count, off_t position) {
    usleep(useconds_t(position % 300));
    return ::pwrite(fd, bytes, count, position);
}

// Whether adding count bytes at the position cannot simply follow what the block holds
// (the statement then takes the slow way, where it flushes and may take a failure).
bool takes_the_slow_way(const gfs_file_struct* f, int64_t count) {
    const gfs_buffer* b = f->buffer;
    int64_t length = b->behind_length.load();
    return b->pending.load() != 0 || length == 0 || f->position != b->behind_start.load() + length ||
           length + count > b->behind_room;
}

class BufferEndings : public BufferedFileTest {
protected:
    void SetUp() override {
        BufferedFileTest::SetUp();
        void* page = mmap(nullptr, sizeof(run_page), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(page, MAP_FAILED);
        page_ = static_cast<run_page*>(page);
    }
    void TearDown() override {
        munmap(page_, sizeof(run_page));
        BufferedFileTest::TearDown();
    }

    // The child: #1 on "f" under the limit, PRINT # of numbered lines until the signal.
    [[noreturn]] void child(rlim_t limit, bool signal_housekeeping) {
        ready_ending_child();
        limit_file_size(limit);
        sub_open(text("f"), output_mode, 0, 0, 1, 0, 0);
        if (take_error()) _exit(92);
        if (signal_housekeeping) {
            gfs_buffers_set_write_for_tests(slow_write);
            std::thread([] {
                for (;;) {
                    gfs_flush_all();
                    usleep(500);
                }
            }).detach();
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            pthread_sigmask(SIG_BLOCK, &term, nullptr);
        }
        const gfs_file_struct* f = gfs_file_of_number(1);
        uint32_t mark = zvs_tmp_list_nexti();
        page_->ready.store(1);
        for (int64_t i = 1; i <= most_statements; i++) {
            if (page_->pause.load()) break;
            std::string line = line_of(i);
            page_->may_take.store(takes_the_slow_way(f, int64_t(line.size()) + 2));
            page_->in_statement.store(1);
            sub_file_print(1, text(line), 0, 0, 1);
            page_->results[i - 1] = take_error() ? func_seek(1) - 1 : -1;  // ON ERROR RESUME NEXT
            page_->finished.store(i);
            page_->in_statement.store(0);
            zvs_tmp_release_to(mark, 0);
        }
        page_->paused.store(1);
        for (;;) pause();
    }

    run_page* page_ = nullptr;
};

TEST_F(BufferEndings, SigtermAtRandomMomentsWhilePrintMeetsAFullDisk) {
    constexpr int runs = 300;
    std::mt19937 rng(5609);
    const std::string name = std::filesystem::current_path().string() + "/f";
    int reached_limit = 0, named = 0, stopped_taking = 0;
    for (int run = 0; run < runs; run++) {
        bool housekeeping = run % 2 == 1;
        rlim_t limit = 16384 + rng() % 200000;
        int delay_us = int(rng() % 8000);
        int pause_us = int(rng() % 1500);
        SCOPED_TRACE("run " + std::to_string(run) + ", limit " + std::to_string(limit) + ", signal after " +
                     std::to_string(delay_us) + " µs" +
                     (housekeeping ? " to the housekeeping thread, " + std::to_string(pause_us) + " µs after the pause"
                                   : " to the program thread"));
        unlink("f");
        page_->ready.store(0);
        page_->finished.store(0);
        page_->in_statement.store(0);
        page_->pause.store(0);
        page_->paused.store(0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) child(limit, housekeeping);
        int status = 0;
        bool ended = false;
        auto wait_for = [&](const std::atomic<int>& flag) {
            while (!flag.load() && !ended) {
                ended = waitpid(pid, &status, WNOHANG) == pid;
                usleep(50);
            }
        };
        wait_for(page_->ready);
        usleep(useconds_t(delay_us));
        if (housekeeping) {
            page_->pause.store(1);
            wait_for(page_->paused);
            usleep(useconds_t(pause_us));
        }
        if (!ended) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

        // What #1 wrote, with each error taken as its statement left it.
        std::string kept;
        int64_t finished = page_->finished.load();
        for (int64_t i = 1; i <= finished; i++) {
            int64_t result = page_->results[i - 1];
            if (result < 0)
                kept += line_of(i) + "\r\n";
            else
                kept.resize(size_t(result));
        }
        // A statement stopped after it handed its bytes to the block, before it ended.
        std::string next = page_->in_statement.load() ? line_of(finished + 1) + "\r\n" : "";
        std::string file = read_file("f");
        std::string could_be = kept + next;
        ASSERT_LE(file.size(), could_be.size());
        ASSERT_EQ(file, could_be.substr(0, file.size())) << "not a prefix";
        if (file.size() + 100 >= limit) reached_limit++;

        std::string err = read_file("err");
        int64_t told = 0;
        if (!err.empty()) {
            named++;
            std::string tail = " bytes written to " + name + " did not reach the file\n";
            size_t digits = err.find(' ');
            ASSERT_TRUE(digits != std::string::npos && err.compare(digits, std::string::npos, tail) == 0) << err;
            told = std::stoll(err.substr(0, digits));
        }
        int64_t missing = int64_t(kept.size()) - int64_t(file.size());
        // Stopped in a statement that may have taken a failure and raised it: what it
        // raised is unknown here.
        if (page_->in_statement.load() && page_->may_take.load()) {
            stopped_taking++;
            continue;
        }
        if (missing > 0) {
            EXPECT_GE(told, missing) << "bytes missing from the file were not told";
        }
        // Beyond them, at most the stopped statement's bytes and one failure already
        // raised (a signal just after its statement may name it again).
        EXPECT_LE(told, std::max<int64_t>(missing, 0) + int64_t(next.size()) + gfs_buffer_size);
    }
    RecordProperty("runs_that_reached_the_limit", reached_limit);
    RecordProperty("runs_that_named_bytes", named);
    RecordProperty("runs_stopped_while_taking", stopped_taking);
}

}  // namespace
