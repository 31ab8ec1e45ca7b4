// Written-behind bytes when a flush cannot go the usual way: the block's hand-over
// word is held (a signal stopped the thread adding bytes, or another thread's flush
// is stuck in its write), the buffers' lock is held by a stuck flush, a second ending
// signal comes during the first one's flush, the end comes on another thread. Each
// case is forced in a forked child, with the disk full after 1,000 bytes and with
// room, and checked for both promises: the file holds a prefix of what its number
// wrote, and the bytes missing from it were raised as an error or named on one line
// of standard error. No byte goes through a descriptor that another OPEN was given.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "file/file_fixture.h"
#include "file/full_disk.h"
#include "file/gfs_buffer.h"
#include "file/print_file.h"
#include "platform/signals.h"

namespace {

constexpr rlim_t full_at = 1000;

// 15 lines of 100 bytes: what #1 writes in each case.
std::string held_lines() {
    std::string bytes;
    for (int i = 0; i < 15; i++) bytes += std::string(98, char('a' + i)) + "\r\n";
    return bytes;
}

// What a forked child left: its end, the file "f" and its lines on standard error.
struct outcome {
    int status = -1;
    std::string file;
    std::string err;
};

// A page the child and the test share (the child's moments, its flags).
struct shared_page {
    std::atomic<int64_t> first{0};
    std::atomic<int> step{0};
};

class BufferFallbacks : public BufferedFileTest {
protected:
    void SetUp() override {
        BufferedFileTest::SetUp();
        void* page = mmap(nullptr, sizeof(shared_page), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(page, MAP_FAILED);
        shared_ = new (page) shared_page;
    }
    void TearDown() override {
        gfs_buffers_set_write_for_tests(nullptr);
        munmap(shared_, sizeof(shared_page));
        BufferedFileTest::TearDown();
    }

    static int32_t print(int32_t n, const std::string& s) {
        sub_file_print(n, text(s), 0, 0, 0);
        return take_error();
    }

    // Runs body in a forked child with standard error in "err" and the ending signals
    // guarded; the body ends the process. Exit 90 and up: the child could not set up.
    outcome in_child(bool full, const std::function<void()>& body) {
        unlink("f");
        unlink("err");
        pid_t child = fork();
        if (child == 0) {
            ready_ending_child();
            if (full) limit_file_size(full_at);
            if (open("f", output_mode, 1) != 0 || print(1, held_lines()) != 0) _exit(92);
            body();
            _exit(93);
        }
        outcome o;
        waitpid(child, &o.status, 0);
        o.file = read_file("f");
        o.err = read_file("err");
        return o;
    }

    // Both promises: "f" holds a prefix of the 1,500 bytes, and the bytes missing are
    // named on exactly one line (or, when raised to a statement, on none).
    void expect_promises_kept(const outcome& o, bool raised = false) {
        const std::string all = held_lines();
        ASSERT_LE(o.file.size(), all.size());
        EXPECT_EQ(o.file, all.substr(0, o.file.size())) << "not a prefix";
        size_t missing = all.size() - o.file.size();
        std::string line = std::to_string(missing) + " bytes written to " + std::filesystem::current_path().string() +
                           "/f did not reach the file\n";
        if (missing == 0 || raised) {
            EXPECT_EQ(o.err, "");
        } else {
            EXPECT_EQ(o.err, line);
        }
    }

    shared_page* shared_ = nullptr;
};

gfs_buffer* block_of(int32_t n) { return gfs_file_of_number(n)->buffer; }

// The program thread holds the block's word: it is adding bytes (claimed, not yet
// committed), as when a signal stops it there.
void hold_word_adding() {
    gfs_file_struct* f = gfs_file_of_number(1);
    if (!gfs_buffer_claim(f->buffer, f->position, 10)) _exit(94);
}

// Another thread stuck in a flush: it holds the buffers' lock, the block's word
// (as a flush writing it), or both, for good.
void stuck_thread(bool lock, bool word) {
    std::atomic<bool> ready{false};
    gfs_buffer* b = block_of(1);
    std::thread([&ready, lock, word, b] {
        if (lock) gfs_buffers_lock_for_tests(true);
        if (word) b->owner.store(2);
        ready.store(true);
        for (;;) pause();
    }).detach();
    while (!ready.load()) usleep(100);
}

enum class word_state { free, adding_here, adding_elsewhere, flushing_elsewhere };
enum class end_kind { signal_here, signal_elsewhere, exit_here, exit_elsewhere };

// The end, on this thread or another; a thread adding "elsewhere" is this one, which
// then waits for good while the other ends the process.
void end_process(end_kind end) {
    auto finish = [end] {
        if (end == end_kind::signal_here || end == end_kind::signal_elsewhere) {
            raise(SIGTERM);
        } else {
            gfs_flush_at_exit();
            _exit(0);
        }
    };
    if (end == end_kind::signal_here || end == end_kind::exit_here) {
        finish();
    } else {
        std::thread(finish).detach();
        for (;;) pause();
    }
}

TEST_F(BufferFallbacks, EveryEndKeepsAPrefixAndNamesWhatIsMissing) {
    struct Row {
        const char* what;
        word_state word;
        bool lock_stuck;
        end_kind end;
    } rows[] = {
        {"a signal stops the program thread while it adds bytes", word_state::adding_here, false, end_kind::signal_here},
        {"the same with the lock held by a stuck flush", word_state::adding_here, true, end_kind::signal_here},
        {"a signal while a stuck flush holds the lock", word_state::free, true, end_kind::signal_here},
        {"a signal while a stuck flush holds the lock and the block", word_state::flushing_elsewhere, true,
         end_kind::signal_here},
        {"a signal while another thread's flush holds the block", word_state::flushing_elsewhere, false,
         end_kind::signal_here},
        {"a signal on another thread", word_state::free, false, end_kind::signal_elsewhere},
        {"a signal on another thread with the lock held by a stuck flush", word_state::free, true,
         end_kind::signal_elsewhere},
        {"a signal on another thread while the program thread, stopped, adds bytes", word_state::adding_elsewhere,
         false, end_kind::signal_elsewhere},
        {"the exit on the program thread while it adds bytes", word_state::adding_here, false, end_kind::exit_here},
        {"the exit on another thread with the lock held by a stuck flush", word_state::free, true,
         end_kind::exit_elsewhere},
        {"the exit on another thread while the program thread, stopped, adds bytes", word_state::adding_elsewhere,
         false, end_kind::exit_elsewhere},
    };
    for (const Row& row : rows) {
        for (bool full : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (full ? ", disk full" : ", room"));
            outcome o = in_child(full, [&] {
                // The holders here are stuck for good: each end waits out its whole
                // limit, so a shorter one (its margin for the give-up's line kept).
                libzv_set_end_flush_limit_for_tests(1500);
                bool word_stuck = row.word == word_state::flushing_elsewhere;
                if (row.lock_stuck || word_stuck) stuck_thread(row.lock_stuck, word_stuck);
                if (row.word == word_state::adding_here || row.word == word_state::adding_elsewhere) hold_word_adding();
                end_process(row.end);
            });
            bool by_signal = row.end == end_kind::signal_here || row.end == end_kind::signal_elsewhere;
            if (by_signal) {
                EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGTERM) << o.status;
            } else {
                EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.status;
            }
            expect_promises_kept(o);
            if (full) {
                EXPECT_LE(o.file.size(), full_at);
            }
        }
    }
}

// A second ending signal arrives while the first one's flush writes the block (on the
// same thread, which holds the lock and the block's word): it waits, the flush writes
// the block to its end once, and the process ends with the first signal.
shared_page* nested_page = nullptr;

ssize_t write_with_second_signal(int fd, const void* bytes, size_t count, off_t position) {
    if (nested_page->step.fetch_add(1) == 0) raise(SIGINT);
    return ::pwrite(fd, bytes, count, position);
}

TEST_F(BufferFallbacks, ASecondSignalDuringTheFlushWaitsForIt) {
    nested_page = shared_;
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "disk full" : "room");
        shared_->step.store(0);
        outcome o = in_child(full, [] {
            gfs_buffers_set_write_for_tests(write_with_second_signal);
            raise(SIGTERM);
        });
        EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGTERM) << o.status;
        expect_promises_kept(o);
        EXPECT_EQ(shared_->step.load(), full ? 2 : 1) << "the block was not written once, to its end";
    }
}

// A failed flush taken by a statement that a signal stops before it raises the error
// (the layer answered the code; no error is pending): the bytes are named. Raised, they
// are not named again.
TEST_F(BufferFallbacks, AFailureTakenButNotRaisedIsNamed) {
    for (bool raised : {false, true}) {
        SCOPED_TRACE(raised ? "raised" : "taken only");
        outcome o = in_child(true, [raised] {
            gfs_flush_all();  // fails at 1,000 bytes: kept for #1's next statement
            int32_t index = gfs_get_fileno(1);
            if (raised) {
                sub_file_print(1, text("x"), 0, 0, 0);
                if (new_error.load() != 75) _exit(95);
            } else if (gfs_write_behind(index, reinterpret_cast<const uint8_t*>("x"), 1) >= 0) {
                _exit(95);
            }
            raise(SIGTERM);
        });
        EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGTERM) << o.status;
        EXPECT_EQ(o.file.size(), full_at);
        expect_promises_kept(o, raised);
    }
}

// CLOSE while another thread's flush holds the block for 300 ms: CLOSE waits for it,
// then writes the block, and a failure is its error.
TEST_F(BufferFallbacks, CloseWaitsForAFlushHoldingTheBlock) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "disk full" : "room");
        shared_page* page = shared_;
        outcome o = in_child(full, [page] {
            gfs_buffer* b = block_of(1);
            std::atomic<bool> held{false};
            std::thread holder([b, &held] {
                b->owner.store(2);
                held.store(true);
                usleep(300000);
                b->owner.store(0);
            });
            while (!held.load()) usleep(100);
            sub_close(1, 1);
            page->step.store(take_error());
            holder.join();
            _exit(0);
        });
        EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.status;
        EXPECT_EQ(shared_->step.load(), full ? 75 : 0);
        expect_promises_kept(o, true);
        EXPECT_EQ(o.file.size(), full ? full_at : held_lines().size());
    }
}

// A signal on another thread while a stuck flush holds the lock: its flush goes on
// without the lock, and while it writes #1's block the program thread closes #1 and
// opens "g" (the lowest descriptor free, so #1's number if it was given up). Not a
// byte of #1 may reach "g".
shared_page* reuse_page = nullptr;

ssize_t stalling_write(int fd, const void* bytes, size_t count, off_t position) {
    if (reuse_page->step.fetch_add(1) == 0) {
        reuse_page->first.store(1);
        usleep(300000);  // time for the program thread to close #1 and open "g"
    }
    return ::pwrite(fd, bytes, count, position);
}

TEST_F(BufferFallbacks, NoByteGoesThroughADescriptorGivenToAnotherOpen) {
    reuse_page = shared_;
    unlink("g");
    outcome o = in_child(false, [this] {
        gfs_buffers_set_write_for_tests(stalling_write);
        std::atomic<bool> release{false}, ready{false};
        std::thread stuck([&] {
            gfs_buffers_lock_for_tests(true);
            ready.store(true);
            while (!release.load()) usleep(100);
            gfs_buffers_lock_for_tests(false);
            for (;;) pause();
        });
        stuck.detach();
        while (!ready.load()) usleep(100);
        std::thread([] { raise(SIGTERM); }).detach();
        while (shared_->first.load() == 0) usleep(100);  // the flush without the lock writes #1's block
        release.store(true);
        sub_close(1, 1);
        take_error();
        if (open("g", output_mode, 2) == 0) print(2, "g's own bytes");
        gfs_flush_all();
        for (;;) pause();
    });
    EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGTERM) << o.status;
    expect_promises_kept(o);
    std::string g = read_file("g");
    EXPECT_EQ(g, std::string("g's own bytes").substr(0, g.size())) << "bytes of #1 went to g";
}

}  // namespace
