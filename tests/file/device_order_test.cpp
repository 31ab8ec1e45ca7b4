// Console PRINT beside PRINT # to /dev/stdout, with standard output on a pipe: the
// console's held text goes before each write through the device, so the lines keep
// the order they were printed in.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// The program's whole standard output (a pipe), its input and errors on /dev/null.
[[maybe_unused]] std::string output_of(const char* program) {
    int p[2];
    if (pipe(p) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        dup2(::open("/dev/null", O_RDONLY), 0);
        dup2(p[1], 1);
        dup2(::open("/dev/null", O_WRONLY), 2);
        close(p[0]);
        close(p[1]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(p[1]);
    std::string all;
    char buffer[256];
    ssize_t n;
    while ((n = read(p[0], buffer, sizeof buffer)) > 0) all.append(buffer, size_t(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return all;
}

TEST(DeviceOrder, ConsoleAndDevStdoutLeaveInOrder) {
#ifdef ZV_DEVICE_ORDER
    EXPECT_EQ(output_of(ZV_DEVICE_ORDER), "one\ntwo\r\nthree\nfour\r\nfive\n\nPress any key to continue");
#else
    GTEST_SKIP() << "the program is not built in this configuration";
#endif
}

}  // namespace
