// The one way the process ends: flush what is buffered, then leave with the code.
#pragma once
#include <cstdint>

[[noreturn]] void libzv_process_exit(int32_t code);

// Tests replace the final step: the hook records the code; when it returns, the
// calling thread is parked for good. nullptr restores _exit.
using process_exit_fn = void (*)(int32_t code);
void libzv_set_process_exit_hook(process_exit_fn hook);

// Programs: exit() called by any code on any thread (the program's own C++, a library
// it calls) ends the process as libzv_process_exit does, with exit's code, before any
// other exit handler runs: freeglut's would tear the window down under the window
// thread, and nothing else is meant to run at exit. Exit handlers run in the reverse
// order of their registration, so the route goes in first at start-up and again, in
// front of them, once others have registered theirs (the window set-up after freeglut
// and the GL driver); the second call does nothing where the route was never taken
// (tests, whose own exit must stay theirs).
void libzv_route_exit();
void libzv_route_exit_again();

// Called by modules that buffer output (the log file) before the process ends.
void libzv_register_exit_flush(void (*flush)());

// A signal that ends the process by default (SIGINT, SIGTERM, SIGHUP, SIGQUIT) would
// lose what is buffered: the first call installs one guard for those still at their
// default, which runs the signal flushes in the order they were registered and then
// lets the signal end the process. Handlers set by others stay. Each flush must be
// safe to run from a signal handler on any thread.
void libzv_guard_ending_signals();
void libzv_register_signal_flush(void (*flush)());
