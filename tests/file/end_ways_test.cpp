// Every way a running program ends, against a disk with room, a full one (a file-size
// limit of 1,000 bytes, SIGXFSZ ignored), one that answers slowly (each write within
// 30 ms, or within 400 ms) and one that never answers (a preloaded pwrite that waits):
// each signal whose default ends the process, a crash (a null write on the program
// thread or a thread of its own, a stack overflow), abort, an uncaught exception,
// quick_exit, exit, its own output to a closed pipe, signals from outside while PRINT #
// runs on the program thread (to the process, to that thread, a second one during the
// flush, two senders at once, a storm of 50, `timeout 2`), SIGXFSZ at its default
// under the limit, and standard output gone. Each run checks the exit status (the
// signal's own where the default is kept), standard error, and both promises of the
// file: it holds a prefix of what #1 wrote, and every byte missing from it was raised
// to a statement or named on one line of standard error; where the disk takes every
// write within the end's limit, every statement that returned is in it and nothing is
// named.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file/file_fixture.h"
#include "file/programs/end_ways.h"
#include "platform/signals.h"

namespace {

enum class disk { room, full, slow, slower, silent };

const char* disk_name(disk d) {
    switch (d) {
        case disk::room: return "room";
        case disk::full: return "full";
        case disk::slow: return "slow";
        case disk::slower: return "slower";
        case disk::silent: return "never answers";
    }
    return "?";
}

// What the test does once the program is ready.
enum class act { none, kill_process, kill_thread, two_signals, two_senders, storm, timeout };

// One way to end.
struct way {
    way(std::string scenario_, int signal_, int code_ = 0, act action_ = act::none, std::string noise_ = "",
        bool reader_gone_ = false, bool ignore_sigpipe_ = false)
        : scenario(std::move(scenario_)), signal(signal_), code(code_), action(action_), noise(std::move(noise_)),
          reader_gone(reader_gone_), ignore_sigpipe(ignore_sigpipe_) {}
    std::string scenario;
    int signal;  // the status: ended by this signal; 0: exited with code
    int code;
    act action;
    std::string noise;  // what standard error holds before the file's line
    bool reader_gone;   // standard output: a pipe whose reader is gone (else the test's)
    bool ignore_sigpipe;
    bool xfsz_default = false;  // under the limit, SIGXFSZ left at its default
};

// A program started in a folder of its own.
struct way_run {
    way_run(const way& w_, disk d_) : w(w_), d(d_) {}
    way w;
    disk d;
    std::string folder;
    pid_t pid = -1;
    int out = -1;  // its standard output
    int status = -1;
    bool ended = false;
};

constexpr rlim_t disk_full_at = 1000;
constexpr int slow_ms = 30;
constexpr int slower_ms = 400;

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class EndWays : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
#if !defined(ZV_END_WAYS) || !defined(ZV_SLOW_DISK)
        GTEST_SKIP() << "the program is not built in this configuration";
#endif
    }
    void TearDown() override {
        for (way_run& r : runs_) {
            if (!r.ended && r.pid > 0) {
                kill(r.pid, SIGKILL);
                waitpid(r.pid, nullptr, 0);
            }
            if (r.out >= 0) close(r.out);
        }
        FileTest::TearDown();
    }

    void start(way_run& r) {
#if defined(ZV_END_WAYS) && defined(ZV_SLOW_DISK)
        r.folder = folder_ + "/" + std::to_string(runs_started_++);
        std::filesystem::create_directory(r.folder);
        std::filesystem::copy_file(ZV_END_WAYS, r.folder + "/program");
        if (r.w.scenario == "loop") {
            // No statement returned, as found when the program ends before its loop
            // (a timeout that comes while a busy machine still starts it).
            int fd = ::open((r.folder + "/progress").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            end_ways_progress none{};
            ASSERT_EQ(write(fd, &none, sizeof none), ssize_t(sizeof none));
            close(fd);
        }
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        r.pid = fork();
        ASSERT_GE(r.pid, 0);
        if (r.pid == 0) {
            if (chdir(r.folder.c_str()) != 0) _exit(120);
            setenv("ZV_SCENARIO", r.w.scenario.c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("ORVONX_LOG_HANDLERS");
            rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            if (r.d == disk::full) {
                if (!r.w.xfsz_default) signal(SIGXFSZ, SIG_IGN);
                rlimit limit{disk_full_at, disk_full_at};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (r.d == disk::slow || r.d == disk::slower || r.d == disk::silent) {
                int ms = r.d == disk::slow ? slow_ms : r.d == disk::slower ? slower_ms : 3600000;
                setenv("LD_PRELOAD", ZV_SLOW_DISK, 1);
                setenv("ZV_SLOW_WRITE_MS", std::to_string(ms).c_str(), 1);
            }
            if (r.w.ignore_sigpipe) signal(SIGPIPE, SIG_IGN);
            dup2(::open("/dev/null", O_RDONLY), 0);
            dup2(p[1], 1);
            dup2(::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            close(p[0]);
            close(p[1]);
            if (r.w.action == act::timeout)
                execlp("timeout", "timeout", "2", "./program", static_cast<char*>(nullptr));
            else
                execl("./program", "./program", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(p[1]);
        r.out = p[0];
        if (r.w.reader_gone) {
            close(r.out);  // the reader is gone before the program writes
            r.out = -1;
        }
#else
        (void)r;
#endif
    }

    // "ready <tid>" from the loop (0 when the program ended first).
    static long ready(way_run& r) {
        std::string line;
        char c;
        while (read(r.out, &c, 1) == 1 && c != '\n') line += c;
        return line.rfind("ready ", 0) == 0 ? std::stol(line.substr(6)) : 0;
    }

    void act_on(way_run& r) {
        if (r.w.action == act::none || r.w.action == act::timeout) return;
        long tid = ready(r);
        ASSERT_NE(tid, 0) << "the program was never ready";
        if (r.w.action == act::kill_thread) {
            syscall(SYS_tgkill, r.pid, pid_t(tid), SIGTERM);
        } else if (r.w.action == act::two_senders) {
            pid_t pid = r.pid;
            std::thread other([pid] { kill(pid, SIGTERM); });
            kill(pid, SIGTERM);
            other.join();
        } else if (r.w.action == act::storm) {
            for (int i = 0; i < 50; i++) kill(r.pid, SIGTERM);
        } else {
            kill(r.pid, SIGTERM);
        }
        if (r.w.action == act::two_signals) {
            usleep(useconds_t(slow_ms / 2 * 1000));
            kill(r.pid, SIGINT);
        }
    }

    // Waits for the runs from first on, up to deadline_ms in all.
    void wait_all(size_t first, int64_t deadline_ms) {
        int64_t until = now_ms() + deadline_ms;
        for (size_t i = first; i < runs_.size(); i++) {
            way_run& r = runs_[i];
            while (!r.ended && now_ms() < until) {
                if (waitpid(r.pid, &r.status, WNOHANG) == r.pid)
                    r.ended = true;
                else
                    usleep(2000);
            }
        }
    }

    // Starts the runs a few at a time (each acts once ready), then checks them all.
    void run_all(const std::vector<way>& ways, disk d, int64_t deadline_ms = 20000) {
        size_t begin = runs_.size();
        for (const way& w : ways) runs_.emplace_back(w, d);
        constexpr size_t at_once = 6;
        for (size_t first = begin; first < runs_.size(); first += at_once) {
            size_t last = std::min(runs_.size(), first + at_once);
            for (size_t i = first; i < last; i++) start(runs_[i]);
            for (size_t i = first; i < last; i++) act_on(runs_[i]);
        }
        wait_all(begin, deadline_ms);
        for (size_t i = begin; i < runs_.size(); i++) check(runs_[i]);
    }

    void check(const way_run& r) {
        SCOPED_TRACE(r.w.scenario + ", disk " + disk_name(r.d));
        ASSERT_TRUE(r.ended) << "still running after the deadline";
        if (r.w.signal) {
            // Two signals that are both pending when the program next runs come in the
            // order of their numbers: SIGINT first.
            bool second_first = r.w.action == act::two_signals && WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGINT;
            EXPECT_TRUE(WIFSIGNALED(r.status) && (WTERMSIG(r.status) == r.w.signal || second_first))
                << "status " << r.status;
        } else {
            EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == r.w.code) << "status " << r.status;
        }
        std::string file = read_file(r.folder + "/f");
        std::string err = read_file(r.folder + "/err");
        // Standard error: the way's own lines, then at most one naming the file.
        ASSERT_EQ(err.substr(0, r.w.noise.size()), r.w.noise) << err;
        std::string named = err.substr(r.w.noise.size());
        int64_t told = 0;
        if (!named.empty()) {
            std::string tail = " bytes written to " + r.folder + "/f did not reach the file\n";
            size_t digits = named.find(' ');
            ASSERT_TRUE(digits != std::string::npos && named.compare(digits, std::string::npos, tail) == 0) << err;
            told = std::stoll(named.substr(0, digits));
        }
        if (r.d == disk::full) {
            EXPECT_LE(file.size(), disk_full_at);
        }
        if (r.w.scenario != "loop") {
            const std::string written = burst_lines();
            ASSERT_LE(file.size(), written.size());
            EXPECT_EQ(file, written.substr(0, file.size())) << "not a prefix";
            EXPECT_EQ(told, int64_t(written.size() - file.size())) << err;
            return;
        }
        // The loop: what #1 wrote, as far as its statements returned, and the one under
        // way (its bytes may or may not be in the block).
        end_ways_progress progress{};
        int fd = ::open((r.folder + "/progress").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(read(fd, &progress, sizeof progress), ssize_t(sizeof progress));
        close(fd);
        std::string kept;
        for (int64_t i = 1; i <= progress.done; i++) kept += loop_line(i) + "\r\n";
        std::string next = progress.in_statement ? loop_line(progress.done + 1) + "\r\n" : "";
        if (progress.seek > 0) {
            // An error raised: the bytes from where #1's bytes stop were told by it.
            kept.resize(size_t(progress.seek - 1));
            next.clear();
        }
        std::string could_be = kept + next;
        ASSERT_LE(file.size(), could_be.size());
        EXPECT_EQ(file, could_be.substr(0, file.size())) << "not a prefix";
        int64_t missing = int64_t(kept.size()) - int64_t(file.size());
        if (r.d != disk::full && progress.seek == 0) {
            // The disk takes every write: each statement that returned is in the file,
            // and nothing is named.
            EXPECT_GE(file.size(), kept.size()) << "statements that returned are missing";
            EXPECT_EQ(told, 0) << err;
            return;
        }
        if (missing > 0) {
            EXPECT_GE(told, missing) << "bytes missing from the file were not named";
        }
        // Beyond them, at most the statement under way and a failure raised already.
        EXPECT_LE(told, std::max<int64_t>(missing, 0) + int64_t(next.size()) + 65536);
    }

    std::vector<way_run> runs_;
    int runs_started_ = 0;
};

// Each signal sent by the program to itself right after one PRINT # of 30,000 bytes,
// and the program's own ways to end or crash.
std::vector<way> burst_ways(disk d) {
    std::vector<way> ways;
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                  SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS}) {
        if (s == SIGXFSZ && d == disk::full) continue;  // ignored there, as the limit's tests need
        // SIGFPE is the program's: its prologue makes it error 11, fatal (exit code 0).
        ways.push_back({"burst signal " + std::to_string(s), s == SIGFPE ? 0 : s});
    }
    ways.push_back({"burst segv", SIGSEGV});
    ways.push_back({"burst segv_thread", SIGSEGV});
    ways.push_back({"burst overflow", SIGSEGV});
    ways.push_back({"burst abort", SIGABRT});
    ways.push_back({"burst throw", SIGABRT, 0, act::none,
                    "terminate called after throwing an instance of 'std::runtime_error'\n"
                    "  what():  thrown by the program\n"});
    ways.push_back({"burst quick_exit", 0, 5});
    ways.push_back({"burst exit", 0, 3});
    ways.push_back({"burst pipe", SIGPIPE, 0, act::none, "", true});
    // The pipe's reader gone while SIGPIPE is ignored: the console's PRINT ends the program.
    ways.push_back({"burst gone", 0, 1, act::none, "program: standard output: Broken pipe\n", true, true});
    return ways;
}

// Signals from outside while PRINT # runs on the program thread.
std::vector<way> loop_ways() {
    return {
        {"loop", SIGTERM, 0, act::kill_process},
        {"loop", SIGTERM, 0, act::kill_thread},
        {"loop", SIGTERM, 0, act::two_signals},
        {"loop", SIGTERM, 0, act::two_senders},
        {"loop", SIGTERM, 0, act::storm},
        {"loop", 0, 124, act::timeout},  // timeout's own status when it ended the program
    };
}

TEST_F(EndWays, ByItselfOnADiskWithRoom) { run_all(burst_ways(disk::room), disk::room); }
TEST_F(EndWays, ByItselfOnAFullDisk) { run_all(burst_ways(disk::full), disk::full); }
TEST_F(EndWays, ByItselfOnASlowDisk) { run_all(burst_ways(disk::slow), disk::slow); }

TEST_F(EndWays, FromOutsideWhilePrintRuns) {
    for (disk d : {disk::room, disk::full}) run_all(loop_ways(), d);
    // On the slow disk the program thread waits for the flush's lock in most runs: the
    // statement it is in must not return once the flush is done (a narrow race when
    // it would: more runs).
    std::vector<way> slow = loop_ways();
    for (int i = 0; i < 10; i++) slow.push_back({"loop", SIGTERM, 0, act::kill_process});
    run_all(slow, disk::slow);
}

// A disk that takes each write within 400 ms: the end waits for the block another
// thread is writing and for the buffers' lock, so a signal, two senders or a storm of
// them lose nothing (the end's steps allow 5 s each).
TEST_F(EndWays, FromOutsideOnADiskThatAnswersWithinASecond) {
    std::vector<way> ways = loop_ways();
    for (int i = 0; i < 3; i++) ways.push_back({"loop", SIGTERM, 0, act::kill_process});
    run_all(ways, disk::slower, 30000);
}

// SIGXFSZ at its default: the write past the limit ends the program through the flush.
TEST_F(EndWays, AFileSizeLimitWithSigxfszAtItsDefault) {
    way w{"loop", SIGXFSZ};
    w.xfsz_default = true;
    run_all({w}, disk::full);
}

// A disk that never answers: each flush gives up after its time limit and names what it
// held; the process still ends as it would have.
TEST_F(EndWays, ADiskThatNeverAnswers) {
    int64_t started = now_ms();
    run_all({{"burst signal " + std::to_string(SIGTERM), SIGTERM},
             {"burst segv", SIGSEGV},
             {"burst exit", 0, 3},
             {"burst quick_exit", 0, 5}},
            disk::silent);
    EXPECT_LT(now_ms() - started, 3 * int64_t(libzv_end_flush_limit_ms()));
}

// A hung-up terminal as standard output (EIO) while SIGHUP is ignored: the program ends
// as on a closed pipe.
TEST_F(EndWays, StandardOutputOnAHungUpTerminal) {
#if defined(ZV_END_WAYS)
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::filesystem::copy_file(ZV_END_WAYS, "program");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("ZV_SCENARIO", "burst gone", 1);
        unsetenv("DISPLAY");
        signal(SIGHUP, SIG_IGN);
        dup2(::open("/dev/null", O_RDONLY), 0);
        dup2(slave, 1);
        dup2(::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        close(master);
        close(slave);
        execl("./program", "./program", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    char buffer[256];
    ASSERT_GT(read(master, buffer, sizeof buffer), 0);  // it writes: then the terminal hangs up
    close(master);
    int status = -1;
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) != pid; i++) usleep(10000);
    if (!(WIFEXITED(status) || WIFSIGNALED(status))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(read_file("err"), "program: standard output: Input/output error\n");
    EXPECT_EQ(read_file("f"), burst_lines());
#endif
}

}  // namespace
