// A hidden console program that writes a file with PRINT # and then sleeps, ends or
// fails in the way its scenario (ZV_SCENARIO) asks; what it does is reported on
// standard output. The file is "f" in the current folder.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zv.h"

namespace {

void say(const std::string& text) {
    printf("%s\n", text.c_str());
    fflush(stdout);
}

bool scenario(const char* name) {
    const char* s = getenv("ZV_SCENARIO");
    return s && strcmp(s, name) == 0;
}

zvs* text(const std::string& s) { return zvs_new_txt_len(s.data(), int32_t(s.size())); }

int* volatile nowhere = nullptr;

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string file_bytes() {
    std::string bytes;
    int fd = open("f", O_RDONLY);
    char buffer[4096];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
    if (fd >= 0) close(fd);
    return bytes;
}

// The error box: what the file holds while it is shown.
int32_t box_reads_the_file(const char*, const char*, const char*) {
    say("box saw [" + file_bytes() + "]");
    return 0;  // No: the program ends
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    gui_alert_set_backend(scenario("box") ? box_reads_the_file : gui_alert_to_stderr);
    ZV_STATEMENT(1, sub_open(text("f"), 4, 0, 0, 1, 0, 0));
    if (scenario("sleep")) {
        // Each line, then the moment it was printed; the program sleeps in between.
        for (int32_t i = 1; i <= 8; i++) {
            ZV_STATEMENT(2, sub_file_print(1, text("line " + std::to_string(i)), 0, 0, 1));
            say("printed " + std::to_string(i) + " " + std::to_string(now_ns()));
            ZV_STATEMENT(3, sub__delay(0.2));
        }
        return;
    }
    if (scenario("term")) {
        for (int32_t i = 1;; i++) {
            ZV_STATEMENT(4, sub_file_print(1, text("line " + std::to_string(i)), 0, 0, 1));
            ZV_RELEASE_TEMPORARIES();
            if (i % 2000 == 0) say("done " + std::to_string(i));
        }
    }
    ZV_STATEMENT(5, sub_file_print(1, text("hello"), 0, 0, 0));
    if (scenario("box")) ZV_STATEMENT(6, error(5));
    if (scenario("critical")) ZV_STATEMENT(7, error(300));
    if (scenario("segv")) {
        libzv_install_segv_handler();
        ZV_STATEMENT(11, *nowhere = 1);
    }
    if (scenario("run")) ZV_STATEMENT(8, sub_run(text("cat f")));
    if (scenario("shell")) ZV_STATEMENT(9, sub_shell(text("cat f"), 1));
    if (scenario("end")) ZV_STATEMENT(10, sub_end());
    say("end of program");
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
