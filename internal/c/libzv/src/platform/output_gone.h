// Standard output that is gone: a write fails with EPIPE (its reader closed a pipe while
// SIGPIPE is ignored) or EIO (its terminal hung up while SIGHUP is ignored). Every
// later write would fail as well, so the program ends as command-line tools do: one
// line on standard error, then the exit's flushes (the files' bytes sent or named)
// and exit code 1.
#pragma once

// A write to the console's stream failed with error (errno): noted when it says the
// output is gone. Callable under the console's lock.
void output_write_failed(int error);
// Once the output is gone: the line, then libzv_process_exit(1). Call it holding no
// lock; it costs one load otherwise.
void output_end_if_gone();
