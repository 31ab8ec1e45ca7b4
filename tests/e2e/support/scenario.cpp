// Typing, pointing and reading a scenario program's output for window tests.
#include "support/scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "support/child.h"

void xdotool(std::vector<std::string> args) {
    // xdotool reads typed text in the locale's character set: with none set (or C) it
    // refuses any byte past ASCII, so it gets UTF-8 whatever the caller has.
    std::string what = args.empty() ? "" : args[0];
    args.insert(args.begin(), {"env", "LC_ALL=C.UTF-8", "xdotool"});
    auto tool = child_start(args);
    ASSERT_EQ(child_wait(tool, 5000), 0) << what;
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> wait_for_lines(const std::string& path, size_t count, int timeout_ms) {
    int64_t deadline = monotonic_ms() + timeout_ms;
    std::vector<std::string> lines = lines_of(path);
    while (lines.size() < count && monotonic_ms() < deadline) {
        usleep(20000);
        lines = lines_of(path);
    }
    return lines;
}

std::vector<std::string> wait_for_line(const std::string& path, const std::string& line, int timeout_ms) {
    int64_t deadline = monotonic_ms() + timeout_ms;
    std::vector<std::string> lines = lines_of(path);
    while (std::find(lines.begin(), lines.end(), line) == lines.end() && monotonic_ms() < deadline) {
        usleep(20000);
        lines = lines_of(path);
    }
    return lines;
}

bool eventually(const std::function<bool()>& condition, int timeout_ms) {
    int64_t deadline = monotonic_ms() + timeout_ms;
    for (;;) {
        if (condition()) return true;
        if (monotonic_ms() > deadline) return false;
        usleep(20000);
    }
}

std::string output_of(const std::vector<std::string>& args) {
    std::string command;
    for (const std::string& a : args) command += "'" + a + "' ";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

bool send_step(const std::string& folder, int n, const std::string& text) {
    std::string path = folder + "/command" + std::to_string(n), part = path + ".part";
    FILE* f = fopen(part.c_str(), "w");
    if (!f) return false;
    fprintf(f, "%s\n", text.c_str());
    fclose(f);
    return rename(part.c_str(), path.c_str()) == 0;
}
