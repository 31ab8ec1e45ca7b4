// How a program that never closes its file ends under a file-size limit of 1,000
// bytes, after 4,040 bytes of PRINT # held behind: the statements that end it or move
// on from it (END, SYSTEM, CHAIN, RUN, CLEAR, running off the end) raise the error
// that its handler or its error box shows; an end that is no statement (the close
// button, an ending signal) tells the file and the bytes missing on one line of
// standard error. The file always holds the first 1,000 bytes of what was printed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file/file_fixture.h"

namespace {

constexpr rlim_t limit = 1000;

std::string printed() {
    std::string bytes;
    for (int i = 0; i < 40; i++) bytes += std::string(99, char('A' + i % 26)) + "\r\n";
    return bytes;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

class Ending : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
#ifdef ZV_ENDING
        std::filesystem::copy_file(ZV_ENDING, "program");
#else
        GTEST_SKIP() << "the program is not built in this configuration";
#endif
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {out_, err_, log_})
            if (fd >= 0) close(fd);
        FileTest::TearDown();
    }

    // Starts the program under the limit, with SIGXFSZ ignored as the limit's tests
    // need (a write past it then fails instead of ending the process).
    void start(const std::string& scenario, bool handler, bool logging = false) {
        unlink("f");
        int out[2], err[2], log[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(err), 0);
        ASSERT_EQ(pipe(log), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            setenv("ZV_SCENARIO", scenario.c_str(), 1);
            if (handler) setenv("ZV_HANDLER", "1", 1);
            unsetenv("ORVONX_LOG_HANDLERS");
            if (logging) {
                setenv("ORVONX_LOG_HANDLERS", "file", 1);
                setenv("ORVONX_LOG_LEVEL", "ERROR", 1);
                setenv("ORVONX_LOG_SCOPES", "all", 1);
                setenv("ORVONX_LOG_FILE_PATH", "/dev/fd/3", 1);
            }
            unsetenv("DISPLAY");
            signal(SIGXFSZ, SIG_IGN);
            rlimit r{limit, limit};
            setrlimit(RLIMIT_FSIZE, &r);
            dup2(::open("/dev/null", O_RDONLY), 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            dup2(log[1], 3);
            execl("./program", "./program", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        close(log[1]);
        out_ = out[0];
        err_ = err[0];
        log_ = log[0];
    }
    std::string next_line() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    static std::string rest(int fd) {
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, size_t(n));
        return all;
    }
    // The exit status, or -1 when the program has not ended within 5 s.
    int wait_status() {
        for (int i = 0; i < 500; i++) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            usleep(10000);
        }
        return -1;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1, log_ = -1;
};

// END, SYSTEM, CHAIN, RUN (with a file and without), CLEAR and running off the end
// raise error 75 (the limit), with and without ON ERROR; the program then goes on
// with the next statement, and ends with code 0.
TEST_F(Ending, TheEndingStatementsRaiseTheFailedFlush) {
    const std::string prefix = printed().substr(0, limit);
    for (const char* scenario : {"end", "system", "chain", "run", "run_init", "clear", "fall_through"}) {
        for (bool handler : {false, true}) {
            SCOPED_TRACE(std::string(scenario) + (handler ? " with a handler" : " without a handler"));
            start(scenario, handler);
            std::string out = rest(out_);
            std::string err = rest(err_);
            int status = wait_status();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(out.rfind("printed\n", 0), 0u) << out;
            if (handler) {
                EXPECT_EQ(count_of(out, "handler 75\n"), 1) << out;
                EXPECT_EQ(count_of(err, "Unhandled Error"), 0) << err;
            } else {
                EXPECT_EQ(count_of(out, "handler"), 0) << out;
                EXPECT_EQ(count_of(err, "Unhandled Error #75"), 1) << err;
                EXPECT_EQ(count_of(err, "Path/File access error"), 1) << err;
            }
            // Where there is a next statement, the program goes on with it.
            EXPECT_EQ(count_of(out, "after the statement\n"), 1) << out;
            if (std::string(scenario) != "fall_through") {
                EXPECT_EQ(count_of(out, "SEEK 1001\n"), 1) << out;
            }
            EXPECT_EQ(count_of(err, "did not reach"), 0) << err;  // told once, by the statement
            EXPECT_EQ(read_file("f"), prefix);
            for (int* fd : {&out_, &err_, &log_}) close(*fd), *fd = -1;
        }
    }
}

// The close button, the exit after an error box (No, or a critical error's OK) and
// the ending signals: no statement is left, so one line on standard error names the
// file and the 3,040 bytes that did not reach it, with logging off or on; a signal still ends the process when another thread is stuck in
// a stdio call on standard output.
TEST_F(Ending, AnEndThatIsNoStatementTellsTheFileOnStandardError) {
    struct Row {
        const char* scenario;
        int signal;  // 0: the program ends by itself (exit code 0)
        bool logging;
    } rows[] = {
        {"close", 0, false},        {"close", 0, true},        {"box_no", 0, false},
        {"critical", 0, false},     {"signal", SIGTERM, false}, {"signal", SIGINT, false},
        {"signal", SIGHUP, true},   {"signal_stdout_held", SIGTERM, false},
    };
    const std::string line = "3040 bytes written to " + std::filesystem::current_path().string() +
                              "/f did not reach the file\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.scenario) + " " + std::to_string(row.signal) + (row.logging ? " logging" : ""));
        start(row.scenario, false, row.logging);
        ASSERT_EQ(next_line(), "printed");
        if (row.signal) {
            ASSERT_EQ(next_line(), "waiting");
            if (std::string(row.scenario) == "signal_stdout_held") {
                ASSERT_EQ(next_line(), "stdout held");
            }
            kill(pid_, row.signal);
        }
        int status = wait_status();
        if (row.signal) {
            EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
        } else {
            EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        if (status == -1) continue;  // TearDown ends it
        std::string err = rest(err_);
        EXPECT_EQ(err, line);
        if (row.logging && !row.signal) {  // nothing is logged from a signal handler
            EXPECT_EQ(count_of(rest(log_), "did not reach the file"), 1);
        }
        EXPECT_EQ(read_file("f"), printed().substr(0, limit));
        for (int* fd : {&out_, &err_, &log_}) close(*fd), *fd = -1;
    }
}

}  // namespace
