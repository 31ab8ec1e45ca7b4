// Shared state of the console terminal layer's two files (output and input).
#pragma once
#include <cstdio>

// Standard input's descriptor and the output stream in use.
int console_terminal_in_fd();
FILE* console_terminal_out();
// The program's mode on the terminal now, when the process owns the terminal (in the
// background it waits for the next call in the foreground), shown again where a
// shell that stopped the program took it away.
void console_terminal_show_mode();
// The modes forgotten: the saved one in force, the terminal the program's (attach).
void console_modes_attach();
// The text flushed and the terminal's restore run by every ending signal (once).
void console_terminal_guard_ending_signals();
