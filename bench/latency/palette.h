// The colours the measured programs step through: each key press shows the next one,
// and in the pacing run each frame does. Neighbours always differ in every channel.
#pragma once
#include <cstdint>

constexpr uint32_t latency_colours[8] = {0xFF2040A0, 0xFFC08020, 0xFF20C060, 0xFFA02080,
                                         0xFF60A0E0, 0xFFE04040, 0xFF40E0A0, 0xFF8060C0};

inline uint32_t latency_colour(uint32_t n) { return latency_colours[n % 8]; }
