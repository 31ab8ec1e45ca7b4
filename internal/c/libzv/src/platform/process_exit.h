// The one way the process ends: flush what is buffered, then leave with the code.
#pragma once
#include <cstdint>

#include "platform/signals.h"

// The registered exit flushes and stdio, each under the end's time limit
// (platform/signals.h), then _exit with the code. Called while another end holds the
// process (an ending signal's flushes, another thread's exit), it waits for that end.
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
// (tests, whose own exit must stay theirs). quick_exit() runs the same flushes before
// it ends the process with its code.
void libzv_route_exit();
void libzv_route_exit_again();

// Called by modules that buffer output (the files, the console) before the process
// ends; give_up (may be null) names what did not reach its place when the flush's time
// is up.
void libzv_register_exit_flush(void (*flush)(), void (*give_up)() = nullptr);
