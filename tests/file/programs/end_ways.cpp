// A hidden console program that writes the file "f" with PRINT # and ends in the way
// its scenario (ZV_SCENARIO) names; its tests (end_ways_test.cpp) check the exit
// status, standard error and what the file holds.
//
// "burst <way>": one PRINT # of burst_lines() (held behind), then at once:
//   signal <n>   kill of the process by itself, then a wait
//   segv         a null write on the program thread; segv_thread on a thread of its own
//   overflow     a stack overflow on the program thread
//   abort, throw (an uncaught C++ exception), quick_exit (code 5), exit (code 3)
//   pipe         its own printf to standard output, which the test closed
//   gone         PRINT to the console (standard output, gone) in a loop
// "loop": PRINT # of numbered lines (loop_line) for ever. The shared page in the file
// "progress" counts the statements that returned, says whether one is under way, and
// where #1's bytes stop after an error its ON ERROR handler took (the loop then waits);
// "ready <tid>" (the program thread's id) on standard output after 1,000 statements.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "end_ways.h"
#include "zv.h"

namespace {

zvs* text(const std::string& s) { return zvs_new_txt_len(s.data(), int32_t(s.size())); }

int* volatile nowhere = nullptr;
volatile bool raised = false;

// ON ERROR: noted, then RESUME NEXT.
void handler() {
    error_handling.store(1);
    raised = true;
    error_handling.store(0);
}

volatile int64_t deepest = -1;  // never reached: the stack runs out first

// Each level keeps a page of its own on the stack until the stack runs out.
__attribute__((noinline)) int64_t deeper(int64_t n) {
    if (n == deepest) return 0;
    volatile char page[4096];
    page[n % 4096] = char(n);
    return deeper(n + 1) + page[(n * 7) % 4096];
}

end_ways_progress* shared_progress() {
    int fd = ::open("progress", O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ftruncate(fd, sizeof(end_ways_progress)) != 0) exit(90);
    void* shared = mmap(nullptr, sizeof(end_ways_progress), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (shared == MAP_FAILED) exit(91);
    return static_cast<end_ways_progress*>(shared);
}

void say_ready() {
    printf("ready %ld\n", long(syscall(SYS_gettid)));
    fflush(stdout);
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    std::string scenario = getenv("ZV_SCENARIO") ? getenv("ZV_SCENARIO") : "";
    error_goto_line.store(1);
    ZV_STATEMENT(1, sub_open(text("f"), 4, 0, 0, 1, 0, 0); ZV_RELEASE_TEMPORARIES());
    if (scenario == "loop") {
        end_ways_progress* page = shared_progress();
        for (int64_t i = 1;; i++) {
            page->in_statement = 1;
            ZV_STATEMENT(2, sub_file_print(1, text(loop_line(i)), 0, 0, 1); ZV_RELEASE_TEMPORARIES());
            if (raised) {
                page->seek = func_seek(1);
                page->in_statement = 0;
                if (i <= 1000) say_ready();
                for (;;) pause();
            }
            page->done = i;
            page->in_statement = 0;
            if (i == 1000) say_ready();
            if (i % 1000 == 0) usleep(2000);  // a file of a few megabytes a second
        }
    }
    ZV_STATEMENT(3, sub_file_print(1, text(burst_lines()), 0, 0, 0); ZV_RELEASE_TEMPORARIES());
    std::string way = scenario.substr(scenario.find(' ') + 1);
    if (way.rfind("signal ", 0) == 0) {
        kill(getpid(), atoi(way.c_str() + 7));
        for (;;) pause();
    }
    if (way == "segv") *nowhere = 1;
    if (way == "segv_thread") std::thread([] { *nowhere = 1; }).join();
    if (way == "overflow") printf("%ld\n", long(deeper(0)));
    if (way == "abort") abort();
    if (way == "throw") throw std::runtime_error("thrown by the program");
    if (way == "quick_exit") quick_exit(5);
    if (way == "exit") exit(3);
    if (way == "pipe")
        for (;;) {
            printf("output to nobody\n");
            fflush(stdout);
        }
    if (way == "gone") {
        ZV_STATEMENT(4, sub__dest(func__console()));
        for (;;) ZV_STATEMENT(5, zvs_print(zvs_new_txt("output to nobody"), 1); ZV_RELEASE_TEMPORARIES());
    }
    exit(92);  // a way this program does not know
}

void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}

}  // namespace

ZV_PROGRAM_WITH_ERROR_HANDLER(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0, handler);
