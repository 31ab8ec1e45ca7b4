// BEEP's tone through the desktop's sound server: the client library that PulseAudio
// and PipeWire both serve, loaded at the first tone and never at start-up.
#pragma once
#include <cstdint>

// The tone: 900 Hz for 500 ms, with short fades so that it does not click.
constexpr int32_t beep_tone_hz = 900;
constexpr int32_t beep_tone_ms = 500;

// Plays the tone and returns once the server has played it (true), or false when no
// server plays it: the library is missing, no server answers, the server went away or
// stopped answering, or an earlier tone is still stuck in a server that does not
// answer. Then the caller rings the bell instead. A shutdown ends the wait (true: the
// program is ending, nothing more to ring). The connection and its player thread are
// made at the first call and kept for the next tones, so that tones in a loop follow
// one another with no more than the server's latency between them.
bool beep_sound_play();

// Tests: the library to load (one that does not exist forces that path) and how long
// a tone may take before the server counts as not answering. The reset waits for the
// player to finish what it plays, closes the connection and forgets the library, so
// that the next tone loads and connects again.
void beep_sound_set_library_for_tests(const char* name);
void beep_sound_set_allowance_for_tests(int32_t ms);
void beep_sound_reset_for_tests();
