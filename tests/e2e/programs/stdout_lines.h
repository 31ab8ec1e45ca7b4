// What the stdout_lines program prints, for the program and its tests alike.
#pragma once
#include <string>

// Line i (PRINT ends it with a line feed).
inline std::string stdout_line(int i) { return "line " + std::to_string(i) + " " + std::string(size_t(i % 37), '.'); }
