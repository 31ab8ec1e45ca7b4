// Standard output that fails for good, for a console program and for a window program
// with a console: a full tmpfs (at the first write, and at the end's last flush of a
// program that ends normally), a tmpfs that fills and then gets room again while the
// program waits, a file-size limit, and a pipe whose reader left while SIGPIPE is
// ignored. The program ends with 1 and one line on standard error naming standard
// output and the system's reason, and what reached standard output is a prefix of
// what it printed: never a later line after a lost one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "programs/stdout_lines.h"
#include "support/child.h"

namespace {

struct failure_case {
    const char* name;
    int lines;
    int pause_ms;
    // The bash script: $P the program, $L and $W its arguments, $D a folder for the
    // mount; it leaves what reached standard output in "out" and the program's exit
    // code in "code".
    const char* script;
    const char* reason;
    bool needs_mount;
};

// A tmpfs of its own in a mount namespace of its own, as root of a user namespace of
// its own (so no privilege is needed), so nothing leaks.
constexpr const char* full_tmpfs =
    "mount -t tmpfs -o size=64k tmpfs \"$D\" || exit 90\n"
    "head -c 1M /dev/zero > \"$D/filler\" 2>/dev/null\n"
    "\"$P\" $L $W > \"$D/out\"; echo $? > code; cp \"$D/out\" out\n";

// The program's first flush fails part-way (56 KiB of room, 64 KiB at once); the filler
// goes once the file has grown, while the program waits before its next lines.
constexpr const char* filling_tmpfs =
    "mount -t tmpfs -o size=256k tmpfs \"$D\" || exit 90\n"
    "head -c 200k /dev/zero > \"$D/filler\"\n"
    "\"$P\" $L $W > \"$D/out\" & program=$!\n"
    "while [ \"$(stat -c %s \"$D/out\" 2>/dev/null || echo 0)\" -lt 40000 ] && kill -0 $program 2>/dev/null; do sleep 0.01; done\n"
    "sleep 0.05; rm -f \"$D/filler\"\n"
    "wait $program; echo $? > code; cp \"$D/out\" out\n";

constexpr const char* size_limit = "trap '' XFSZ; ulimit -f 40; \"$P\" $L $W > out; echo $? > code\n";

constexpr const char* reader_gone = "trap '' PIPE; \"$P\" $L $W | head -c 1000 > out; echo ${PIPESTATUS[0]} > code\n";

const failure_case failure_cases[] = {
    {"a full tmpfs", 40000, 0, full_tmpfs, "No space left on device", true},
    {"a full tmpfs at the end's flush", 10, 0, full_tmpfs, "No space left on device", true},
    {"a tmpfs that fills, then gets room", 40000, 1500, filling_tmpfs, "No space left on device", true},
    {"a file-size limit", 40000, 0, size_limit, "File too large", false},
    {"a closed pipe, SIGPIPE ignored", 40000, 0, reader_gone, "Broken pipe", false},
};

bool can_mount() { return system("unshare -r -m true > /dev/null 2>&1") == 0; }

std::string printed(int lines) {
    std::string text;
    for (int i = 1; i <= lines; i++) text += stdout_line(i) + "\n";
    return text;
}

TEST(StdoutFailure, EndsWithOneAndTheReasonLeavingAPrefix) {
    const bool mount_ok = can_mount();
    struct program {
        const char* kind;
        const char* path;
        const char* name;
    };
    const program programs[] = {{"console program", ZV_E2E_STDOUT_CONSOLE, "e2e_stdout_console"},
                                {"window program with a console", ZV_E2E_STDOUT_WINDOW, "e2e_stdout_window"}};
    for (const program& p : programs) {
        for (const failure_case& c : failure_cases) {
            SCOPED_TRACE(std::string(p.kind) + ", " + c.name);
            if (c.needs_mount && !mount_ok) continue;
            char folder[] = "/tmp/zv_stdout_XXXXXX";
            ASSERT_NE(mkdtemp(folder), nullptr);
            std::string base = folder;
            ASSERT_EQ(mkdir((base + "/mount").c_str(), 0755), 0);
            std::string wrapper = c.needs_mount ? "unshare -r -m " : "";
            // The script has quotes of its own: it goes through the environment.
            setenv("ZV_STDOUT_SCRIPT", c.script, 1);
            std::string command = "cd '" + base + "' && export P='" + p.path + "' L=" + std::to_string(c.lines) + " W=" +
                      (c.pause_ms ? std::to_string(c.pause_ms) : std::string()) + " D=mount && " + wrapper +
                      "bash -c \"$ZV_STDOUT_SCRIPT\" 2> err";
            child_process shell = child_start({"sh", "-c", command});
            ASSERT_GT(shell.pid, 0);
            std::optional<int> status = child_wait(shell, 60000);
            ASSERT_TRUE(status.has_value()) << "still running after 60 s";
            ASSERT_EQ(*status, 0) << file_text(base + "/err");
            std::string code = file_text(base + "/code"), err = file_text(base + "/err");
            std::string out = file_text(base + "/out"), all = printed(c.lines);
            EXPECT_EQ(code, "1\n");
            EXPECT_EQ(err, std::string(p.name) + ": standard output: " + c.reason + "\n");
            ASSERT_LE(out.size(), all.size());
            EXPECT_TRUE(out == all.substr(0, out.size())) << "not a prefix: " << out.size() << " bytes";
            EXPECT_LT(out.size(), all.size()) << "every line reached standard output";
            std::string clean = "rm -rf '" + base + "'";
            EXPECT_EQ(system(clean.c_str()), 0);
        }
    }
    // As the file tests do where a tmpfs of their own cannot be mounted (a container):
    // the rows that need none ran above.
    if (!mount_ok && !HasFailure())
        GTEST_SKIP() << "no small tmpfs here: no user and mount namespaces (unshare -r -m) for the tmpfs rows";
}

}  // namespace
