// The one owner of the process's ending: the signals whose default action ends the
// process, and the exit (process_exit.h), which both end through the same flushes.
//
// Every such signal (SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
// SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
// SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS) that is still at its default when the
// guard is installed gets one handler: it runs the registered signal flushes in turn,
// each under a time limit, and then the same signal at its default, so that the exit
// status and any core dump are the system's. A crash in the program's code, abort() and
// an uncaught C++ exception (SIGABRT) end this way too. A handler or an ignore that the
// program, its parent or a sanitizer set stays theirs.
//
// The first end (a signal, or an exit) claims the process. While its flushes run:
// - the ending signals are blocked on its thread; a second one on another thread is
//   let go (the end under way ends the process), so nothing cuts the flushes short;
// - a fault inside them ends the process at once, with the first signal (an exit's
//   code); a fault on another thread parks that thread until the end;
// - each flush keeps a time limit (a disk that never answers): when it is up, the
//   flush's give-up names what it could not finish, and the next flush runs.
// SIGSEGV and SIGBUS are taken on an alternate stack, so that a stack overflow is
// flushed too: the runtime's threads get one each (libzv_signal_stack_for_thread).
#pragma once

#include <cstdint>

// Installs the guard for the signals at their default (the first call only; later
// calls give the calling thread its alternate stack, nothing else).
void libzv_guard_ending_signals();

// A flush that an ending signal runs, in the order registered; give_up (may be null)
// runs when the flush's time is up and names what did not reach its place. Both must be
// safe in a signal handler on any thread, and may run on a thread the signal stopped
// anywhere.
void libzv_register_signal_flush(void (*flush)(), void (*give_up)() = nullptr);

// The calling thread gets an alternate signal stack, kept until it ends (none when it
// has one already, e.g. the sanitizer's).
void libzv_signal_stack_for_thread();

// How long each flush of an end may take: 5 s, unless a test shortened it (one whose
// flushes are stuck for good on purpose; 0 gives the 5 s back).
int32_t libzv_end_flush_limit_ms();
void libzv_set_end_flush_limit_for_tests(int32_t ms);

// The signal that ends the process (0 for an exit, or when no end is under way), for
// flushes that act on how it ends.
int libzv_end_signal();

// Whether the end under way ends the process for good: a flush that finds it so lets
// nothing that comes after it succeed (its locks are kept). False only for an exit a
// test's hook takes over.
bool libzv_end_is_final();
// Whether an end is under way on the calling thread (its flushes run here).
bool libzv_end_here();

// The exit's side (process_exit.cpp): claims the process for an exit (false when another
// end holds it; the caller then waits for that end), runs one step of it under the
// time limit, and gives the claim back when a test's hook takes the exit over.
bool libzv_end_begin_exit(int32_t code, bool final);
void libzv_end_step(void (*step)(), void (*give_up)());
void libzv_end_abandon();
// Another end holds the process: this thread waits for it to end the process (or,
// when called from inside that end's own flushes, ends it at once).
[[noreturn]] void libzv_end_wait();
