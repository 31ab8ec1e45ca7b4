// PRINT # to OUTPUT and APPEND files and to the screen device.
#pragma once
#include <cstdint>

struct zvs;

// PRINT # of one piece of text: space writes one space after it, zone moves on to the
// next 14-column print zone (the comma), newline ends the line with CR LF. A negative
// number is ignored.
void sub_file_print(int32_t n, zvs* text, int32_t space, int32_t zone, int32_t newline);

// Tests: true sends every piece straight to the file with gfs_write and counts the
// print column byte by byte, the plain way that the quick one must match.
void print_file_set_plain_for_tests(bool plain);

// PRINT # USING's writer and TAB's print column in PRINT #, registered with the
// modules that ask for them.
void print_file_register();
