// A program without a window (CONSOLE HIDDEN, or HIDDEN and never shown) does not
// depend on the X server behind DISPLAY: killed or stopped before the program starts,
// while it runs (asking the desktop and the lock keys at every pass), while its
// question shows in a dialog, or as it ends with SYSTEM, the program goes on, asks its
// question on the terminal and ends with its own code in time, saying nothing of X. A
// window program still ends with 1 when its server dies. Each test runs a server of
// its own, which it kills or stops.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scenario.h"
#include "support/x11_probe.h"
#include "support/xephyr.h"

extern char** environ;

namespace {

struct private_server {
    child_process process;
    std::string display;  // ":n"; empty when the server did not start
};

// Xvfb on a display number of its own choosing; returns once it takes clients.
private_server server_start() {
    private_server server;
    int fds[2];
    if (pipe(fds) != 0) return server;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    server.process = child_start({"Xvfb", "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24", "-displayfd",
                                  std::to_string(fds[1])});
    close(fds[1]);
    server.display = x_server_display(server.process, fds[0]);
    return server;
}

void server_end(private_server& server) {
    if (server.process.pid <= 0) return;
    kill(server.process.pid, SIGKILL);
    kill(server.process.pid, SIGCONT);
    child_wait(server.process, 5000);
}

enum class fate { killed, stopped };
enum class moment { at_start, while_running, during_question, at_system };

struct outlive_case {
    const char* name;
    const char* program;
    fate server;
    moment when;
};

void PrintTo(const outlive_case& c, std::ostream* out) { *out << c.name; }

// The program with its standard input, output and error in files.
child_process start_program(const char* path, const std::string& in, const std::string& out, const std::string& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(path), nullptr};
    child_process child;
    if (posix_spawn(&child.pid, path, &actions, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

class ServerGoes : public ::testing::Test {
protected:
    private_server server;
    child_process program;
    std::string saved_display;
    std::string base = ::testing::TempDir() + "outlive_" + std::to_string(getpid());
    std::string in = base + "_in", out = base + "_out", err = base + "_err", stop = base + "_stop";

    void SetUp() override {
        if (const char* d = getenv("DISPLAY")) saved_display = d;
        server = server_start();
        ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
        // The program and the test's own probes reach the private server.
        setenv("DISPLAY", server.display.c_str(), 1);
        setenv("ZV_STOP_FILE", stop.c_str(), 1);
        setenv("ZV_ASK", "1", 1);
        unlink(stop.c_str());
        // The answer to the question on the terminal: yes.
        int fd = open(in.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "y\n", 2), 2);
        close(fd);
    }
    void TearDown() override {
        if (program.pid > 0) child_wait(program, 0);
        server_end(server);
        setenv("DISPLAY", saved_display.c_str(), 1);
        unsetenv("ZV_STOP_FILE");
        unsetenv("ZV_ASK");
        for (const std::string& path : {in, out, err, stop}) unlink(path.c_str());
    }

    void strike(fate how) {
        kill(server.process.pid, how == fate::killed ? SIGKILL : SIGSTOP);
        if (how == fate::killed) child_wait(server.process, 5000);
    }
    void ask_stop() {
        int fd = open(stop.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
};

class ProgramWithoutWindow : public ServerGoes, public ::testing::WithParamInterface<outlive_case> {};

TEST_P(ProgramWithoutWindow, GoesOnAndEndsWithItsOwnCode) {
    const outlive_case& c = GetParam();
    if (c.when == moment::at_start) strike(c.server);
    program = start_program(c.program, in, out, err);
    ASSERT_GT(program.pid, 0);
    // Started within the server's deadline (3 s) and more, whatever the server does.
    std::vector<std::string> lines;
    ASSERT_TRUE(eventually(
        [&] {
            lines = lines_of(out);
            return has_line_starting(lines, "pass 3 ");
        },
        15000))
        << "the program did not start: " << file_text(err);
    if (c.when != moment::at_start) {
        // The desktop answered while the server stood.
        EXPECT_TRUE(has_line_starting(lines, "pass 0 width 640 ")) << lines.front();
    }
    if (c.when == moment::while_running || c.when == moment::at_system) strike(c.server);
    if (c.when == moment::while_running) {
        // The passes go on, the first of them after a stopped server's deadline.
        size_t before = lines.size();
        EXPECT_TRUE(eventually([&] { return lines_of(out).size() >= before + 20; }, 15000))
            << "the program stopped running";
    }
    int64_t asked = monotonic_ms();
    ask_stop();
    if (c.when == moment::during_question) {
        // The question shows in a dialog on the server, whose end closes it; the
        // program asks again on the terminal.
        ASSERT_TRUE(eventually(
            [] { return !output_of({"timeout", "5", "xdotool", "search", "--name", "^outlive$"}).empty(); }, 15000))
            << "the dialog did not show";
        asked = monotonic_ms();
        strike(c.server);
    }
    std::optional<int> code = child_wait(program, 20000);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
    // A stopped server may hold one request for its deadline; nothing waits longer.
    EXPECT_LT(monotonic_ms() - asked, 10000);
    lines = lines_of(out);
    // Asked on the terminal, and answered yes there.
    EXPECT_TRUE(has_line_starting(lines, "answer 1")) << file_text(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ending");
    EXPECT_EQ(file_text(err).find("X connection"), std::string::npos) << file_text(err);
    EXPECT_EQ(file_text(err).find("XIO"), std::string::npos) << file_text(err);
}

INSTANTIATE_TEST_SUITE_P(
    ServerGoes, ProgramWithoutWindow,
    ::testing::Values(
        outlive_case{"KilledAtStart", ZV_E2E_OUTLIVE_SERVER, fate::killed, moment::at_start},
        outlive_case{"KilledWhileRunning", ZV_E2E_OUTLIVE_SERVER, fate::killed, moment::while_running},
        outlive_case{"KilledDuringQuestion", ZV_E2E_OUTLIVE_SERVER, fate::killed, moment::during_question},
        outlive_case{"KilledAtSystem", ZV_E2E_OUTLIVE_SERVER, fate::killed, moment::at_system},
        outlive_case{"StoppedAtStart", ZV_E2E_OUTLIVE_SERVER, fate::stopped, moment::at_start},
        outlive_case{"StoppedWhileRunning", ZV_E2E_OUTLIVE_SERVER, fate::stopped, moment::while_running},
        outlive_case{"StoppedDuringQuestion", ZV_E2E_OUTLIVE_SERVER, fate::stopped, moment::during_question},
        outlive_case{"StoppedAtSystem", ZV_E2E_OUTLIVE_SERVER, fate::stopped, moment::at_system},
        // A program whose screen starts hidden and is never shown has no window either.
        outlive_case{"HiddenKilledWhileRunning", ZV_E2E_OUTLIVE_SERVER_HIDDEN, fate::killed, moment::while_running},
        outlive_case{"HiddenStoppedAtStart", ZV_E2E_OUTLIVE_SERVER_HIDDEN, fate::stopped, moment::at_start},
        outlive_case{"HiddenStoppedDuringQuestion", ZV_E2E_OUTLIVE_SERVER_HIDDEN, fate::stopped,
                     moment::during_question}),
    [](const auto& info) { return std::string(info.param.name); });

// A window program lives and dies with its server, as X clients do.
TEST_F(ServerGoes, WindowProgramEndsWithOneWhenItsServerIsKilled) {
    program = start_program(ZV_E2E_WAIT, in, out, err);
    ASSERT_GT(program.pid, 0);
    ASSERT_NE(x11_wait_for_window("Untitled", 15000).id, 0u) << "no window appeared";
    strike(fate::killed);
    std::optional<int> code = child_wait(program, 20000);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 1);
    // Xlib's line names the server ("X connection to :n broken", or "XIO: fatal IO
    // error ... on X server ":n"", as the death reaches it).
    EXPECT_NE(file_text(err).find(server.display), std::string::npos) << file_text(err);
}

}  // namespace
