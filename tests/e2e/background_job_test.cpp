// A program started as a job of a terminal, as `./game &` starts it: in the background
// nothing it does to the terminal stops it, and typed input stays for the foreground
// program; in the foreground it flushes and sets the terminal as before. A console
// program that must read the terminal stops for input in the background, as any
// reader does, and goes on once it is brought to the foreground (or takes the end of
// input when the terminal refuses the read).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scenario.h"
#include "support/x11_probe.h"

namespace {

// zv_pty_job running one program as a job; its report (what became of the job) is read
// from its standard output.
class pty_job {
public:
    pty_job(const char* program, const char* scenario, const std::vector<std::string>& options,
            const std::vector<std::pair<std::string, std::string>>& env = {}, bool display = true) {
        int p[2];
        if (pipe(p) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            setenv("ZV_SCENARIO", scenario, 1);
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            if (!display) unsetenv("DISPLAY");
            dup2(p[1], 1);
            close(p[0]);
            close(p[1]);
            std::vector<char*> argv{const_cast<char*>(ZV_PTY_JOB)};
            for (const std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
            argv.push_back(const_cast<char*>("--"));
            argv.push_back(const_cast<char*>(program));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(p[1]);
        report_fd_ = p[0];
    }
    ~pty_job() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (report_fd_ >= 0) close(report_fd_);
    }
    pty_job(const pty_job&) = delete;
    pty_job& operator=(const pty_job&) = delete;

    // The whole report and the runner's exit code; nothing when it did not end in time.
    std::optional<int> finish(int timeout_ms) {
        int64_t deadline = monotonic_ms() + timeout_ms;
        for (;;) {
            int64_t left = deadline - monotonic_ms();
            if (left <= 0) return std::nullopt;
            pollfd p{report_fd_, POLLIN, 0};
            if (poll(&p, 1, int(left)) <= 0) continue;
            char buffer[256];
            ssize_t n = read(report_fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            report.append(buffer, size_t(n));
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string report;

private:
    pid_t pid_ = -1;
    int report_fd_ = -1;
};

struct job_case {
    const char* name;
    const char* program;
    const char* scenario;
    std::vector<std::string> options;
    bool display;
    const char* report;  // what zv_pty_job tells of the job
    int code;
};

void PrintTo(const job_case& c, std::ostream* out) { *out << c.name; }

class TerminalJob : public ::testing::TestWithParam<job_case> {};

TEST_P(TerminalJob, RunsToItsEnd) {
    const job_case& c = GetParam();
    pty_job job(c.program, c.scenario, c.options, {}, c.display);
    std::optional<int> code = job.finish(30000);
    ASSERT_TRUE(code.has_value()) << "the runner did not end; report so far:\n" << job.report;
    EXPECT_EQ(job.report, c.report);
    EXPECT_EQ(*code, c.code);
}

// "abc\n" typed before the job starts is still there when it ends (pending 4) unless
// the job, in the foreground, flushed it with _KEYCLEAR.
const job_case cases[] = {
    {"WindowCallsInTheBackground", ZV_E2E_BACKGROUND_WINDOW, "calls", {"--type", "abc\\n"}, true,
     "exited 7\npending 4\n", 7},
    {"WindowCallsInTheForeground", ZV_E2E_BACKGROUND_WINDOW, "calls", {"--foreground", "--type", "abc\\n"}, true,
     "exited 7\npending 0\n", 7},
    {"ConsoleCallsInTheBackground", ZV_E2E_BACKGROUND_CONSOLE, "calls", {"--type", "abc\\n"}, true,
     "exited 7\npending 4\n", 7},
    {"ConsoleCallsInTheForeground", ZV_E2E_BACKGROUND_CONSOLE, "calls", {"--foreground", "--type", "abc\\n"}, true,
     "exited 7\npending 0\n", 7},
    {"ConsoleInputInTheForeground", ZV_E2E_BACKGROUND_CONSOLE, "input", {"--foreground", "--type", "hello\\n"}, true,
     "exited 7\npending 0\n", 7},
    {"ConsoleInputStopsForInputInTheBackground", ZV_E2E_BACKGROUND_CONSOLE, "input", {"--answer", "hello\\n"}, true,
     "stopped SIGTTIN\nexited 7\npending 0\n", 7},
    {"ConsoleInputRefusedInTheBackgroundIsTheEndOfInput", ZV_E2E_BACKGROUND_CONSOLE, "input", {"--ignore-ttin"},
     true, "exited 9\npending 0\n", 9},
    {"ConsoleEndWaitStopsForInputInTheBackground", ZV_E2E_BACKGROUND_CONSOLE, "end", {"--answer", "x"}, true,
     "stopped SIGTTIN\nexited 0\npending 0\n", 0},
    {"ConsoleEndWaitRefusedInTheBackgroundEnds", ZV_E2E_BACKGROUND_CONSOLE, "end", {"--ignore-ttin"}, true,
     "exited 0\npending 0\n", 0},
    // A wait for a key does not stop; its key mode waits for the foreground, where a
    // key without Enter ends it.
    {"ConsoleSleepWaitsInTheBackgroundAndTakesItsKeyInTheForeground", ZV_E2E_BACKGROUND_CONSOLE, "sleep",
     {"--fg-when", "sleeping", "--answer", "x"}, true, "exited 7\npending 0\n", 7},
    {"ConsoleQuestionStopsForInputInTheBackground", ZV_E2E_BACKGROUND_CONSOLE, "question", {"--answer", "y"}, false,
     "stopped SIGTTIN\nexited 7\npending 0\n", 7},
};

INSTANTIATE_TEST_SUITE_P(Jobs, TerminalJob, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<job_case>& info) { return std::string(info.param.name); });

TEST(TerminalJobWindow, EndWaitsForAKeyInTheWindowInTheBackground) {
    std::string mark = ::testing::TempDir() + "background_mark" + std::to_string(getpid());
    unlink(mark.c_str());
    pty_job job(ZV_E2E_BACKGROUND_WINDOW, "end", {}, {{"ZV_BACKGROUND_MARK", mark}});
    auto window = x11_wait_for_window("background", 10000);
    ASSERT_NE(window.id, 0u);
    ASSERT_TRUE(eventually([&] { return lines_of(mark).size() == 1; }, 10000));
    xdotool({"windowfocus", "--sync", std::to_string(window.id)});
    // A key pressed before the wait began does not end it: keys until one does.
    std::optional<int> code;
    for (int i = 0; i < 20 && !code; i++) {
        xdotool({"key", "a"});
        code = job.finish(500);
    }
    ASSERT_TRUE(code.has_value()) << "the runner did not end; report so far:\n" << job.report;
    EXPECT_EQ(job.report, "exited 0\npending 0\n");
    unlink(mark.c_str());
}

}  // namespace
