// The one owner of standard output's failures. Every write of the console's text (PRINT,
// _ECHO, COLOR's sequences, the housekeeping flush, the end's flush) goes through
// output_write. A write that fails for good (any error but EINTR and EAGAIN: a full
// disk, a quota, a file-size limit, a closed pipe with SIGPIPE ignored, a hung-up
// terminal) has lost bytes, so nothing is written to the output after it (a later byte
// after a lost one would be a hole), one line on standard error names standard output
// and the system's reason, and the program ends as command-line tools do: the files'
// bytes sent or named, exit code 1.
#pragma once
#include <cstddef>
#include <cstdint>

// All of bytes to fd (the console's output): retried on EINTR, and after a wait for
// the descriptor on EAGAIN. False once the output failed for good (now or before):
// then nothing was written and the line is out. Safe in a signal handler.
// An ending signal's flush passes pipe_unsaid: a reader that left (EPIPE) ends the
// output without the line, as the signal ends a tool whose reader left.
bool output_write(int fd, const void* bytes, size_t length, bool pipe_unsaid = false);
// Whether a write failed for good.
bool output_failed();
// Once the output failed: libzv_process_exit(1), after the line is out whichever thread
// wrote it. Call it holding no lock; it costs one load otherwise. Does nothing on the
// thread of an end under way (that end's code is settled by output_exit_code).
void output_end_if_gone();
// The code an end leaves with once its last flush of the output is done: a normal end
// (0) becomes 1 when the output failed, as tools that check their output at exit do.
// The line is out before this returns.
int32_t output_exit_code(int32_t code);
// Tests: the output works again (its line unsaid).
void output_reset_for_tests();
