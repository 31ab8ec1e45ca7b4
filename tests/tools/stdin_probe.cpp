// Stands for a unit-test binary in the check of make test's unit-binary stage at a
// terminal: it fails when its standard input is a terminal. A binary that the stage
// runs must never get the caller's terminal: timeout puts each binary in a process
// group of its own, a background group of that terminal, and the kernel stops such a
// process at its first flush or mode change of it.
#include <unistd.h>

#include <cstdio>

int main() {
    if (!isatty(STDIN_FILENO)) return 0;
    fprintf(stderr, "zv_stdin_probe: standard input is a terminal\n");
    return 1;
}
