// What the end_ways program writes, for the program and its tests alike.
#pragma once
#include <cstdint>
#include <string>

// The page the loop shares through the file "progress".
struct end_ways_progress {
    int64_t done;          // statements that returned
    int64_t seek;          // SEEK(1) after the error the handler took (0: none)
    int32_t in_statement;  // a statement is under way
};

// The burst: 300 lines of 100 bytes, one PRINT # (held behind: under one block).
inline std::string burst_lines() {
    std::string bytes;
    for (int i = 0; i < 300; i++) bytes += std::string(98, char('a' + i % 26)) + "\r\n";
    return bytes;
}

// Line i of the loop (PRINT # adds CR LF).
inline std::string loop_line(int64_t i) { return "line " + std::to_string(i) + " " + std::string(size_t(i * 37 % 41), '.'); }
