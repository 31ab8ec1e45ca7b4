// Stops and continues of a program at its terminal. Before a stop (Ctrl+Z, or SIGTSTP
// from another process) the terminal is given back as the shell had it, then the
// process stops as it would have without the handler, so that the shell sees the job
// stopped; after the continue, in the foreground, the terminal shows the program's
// mode, mouse reports and cursor again (platform/console_terminal_restore.h). SIGSTOP
// cannot be caught: after it only the continue acts. SIGTTIN and SIGTTOU keep their
// default (platform/console_terminal_jobs.h).
#pragma once

// Installs the handlers of SIGTSTP and SIGCONT, each only where it is at its default
// at start-up: a handler or an ignore that the parent, the program or a sanitizer set
// stays theirs. Once per process.
void console_terminal_handle_stops();
