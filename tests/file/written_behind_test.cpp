// A running program's PRINT # lines as another process sees them: while the program
// sleeps, after an ending signal, and at the statements that end the program or hand
// the file to another program.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "file/file_fixture.h"

namespace {

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class WrittenBehind : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
#ifdef ZV_WRITTEN_BEHIND
        // The program works in its own folder: a copy of it here keeps tests apart.
        std::filesystem::copy_file(ZV_WRITTEN_BEHIND, "program");
#else
        GTEST_SKIP() << "the program is not built in this configuration";
#endif
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        FileTest::TearDown();
    }

    void start(const char* scenario) {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            setenv("ZV_SCENARIO", scenario, 1);
            dup2(::open("/dev/null", O_RDONLY), 0);
            dup2(p[1], 1);
            dup2(::open("/dev/null", O_WRONLY), 2);
            close(p[0]);
            execl("./program", "./program", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(p[1]);
        out_ = p[0];
    }
    // The next line of the program's standard output ("" at its end).
    std::string next_line() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    std::string rest_of_output() {
        std::string all;
        for (std::string line = next_line(); !line.empty(); line = next_line()) all += line + "\n";
        return all;
    }
    int wait_status() {
        int status = -1;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int out_ = -1;
};

// Each line printed before a 200 ms sleep is in the file within 20 ms (the median; one
// late pass on a loaded machine is allowed up to 200 ms).
TEST_F(WrittenBehind, LinesReachTheFileWhileTheProgramSleeps) {
    start("sleep");
    std::vector<double> delays_ms;
    std::string expected;
    for (int i = 1; i <= 8; i++) {
        std::string line = next_line();
        ASSERT_EQ(line.rfind("printed " + std::to_string(i) + " ", 0), 0u) << line;
        int64_t printed = std::stoll(line.substr(line.rfind(' ') + 1));
        expected += "line " + std::to_string(i) + "\r\n";
        int64_t seen = 0;
        while (!seen && now_ns() - printed < 2000000000) {
            if (read_file("f") == expected)
                seen = now_ns();
            else
                usleep(500);
        }
        ASSERT_NE(seen, 0) << "line " << i << " never reached the file while the program slept";
        delays_ms.push_back(double(seen - printed) / 1e6);
    }
    wait_status();
    std::string all;
    for (double d : delays_ms) all += std::to_string(int(d)) + " ";
    RecordProperty("delays_ms", all);
    std::sort(delays_ms.begin(), delays_ms.end());
    RecordProperty("median_delay_ms", std::to_string(delays_ms[delays_ms.size() / 2]));
    RecordProperty("longest_delay_ms", std::to_string(delays_ms.back()));
    EXPECT_LE(delays_ms[delays_ms.size() / 2], 20.0);
    EXPECT_LE(delays_ms.back(), 200.0);
}

TEST_F(WrittenBehind, SigtermDuringAPrintLoopKeepsEveryCompletedLine) {
    start("term");
    ASSERT_EQ(next_line(), "done 2000");
    kill(pid_, SIGTERM);
    int status = wait_status();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    std::string bytes = read_file("f");
    // Lines 1, 2, ... in order, at least through 2000; only the last may be cut.
    size_t at = 0;
    int lines = 0;
    for (;;) {
        std::string line = "line " + std::to_string(lines + 1) + "\r\n";
        if (bytes.compare(at, line.size(), line) != 0) break;
        at += line.size();
        lines++;
    }
    EXPECT_GE(lines, 2000);
    EXPECT_LE(bytes.size() - at, std::string("line 123456789\r").size());
}

// The statements that end the program or start another find the printed bytes there.
TEST_F(WrittenBehind, ProgramEndsAndHandOvers) {
    struct Row {
        const char* scenario;
        std::string output;  // what standard output holds (besides the check of "f")
    } rows[] = {
        {"box", "box saw [hello]\n"},  // the error box, shown before the program ends
        {"critical", ""},              // a critical error: its box, then the process exit
        {"segv", ""},                  // a crash: the process exit of the SIGSEGV handler
        {"run", "hello"},              // RUN: the next program reads the file
        {"shell", "hello"},            // SHELL: the command reads the file
        {"end", ""},                   // END
        {"fall_through", "end of program\n"},  // the program's last statement
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scenario);
        unlink("f");
        start(row.scenario);
        std::string output = rest_of_output();
        wait_status();
        close(out_);
        out_ = -1;
        EXPECT_EQ(output.substr(0, row.output.size()), row.output);
        EXPECT_EQ(read_file("f"), "hello");
    }
}

}  // namespace
