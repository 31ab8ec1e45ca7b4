// BEEP's tone through the sound server's client library (its simple interface),
// loaded with dlopen at the first tone, played by a player thread of its own.
//
// The library's calls block without a time limit (a server that stops answering holds
// a write for ever), so they run on the player thread and the caller waits for its
// answer with a limit and with the shutdown in view: a program never hangs in BEEP.
#include "dialog/beep_sound.h"

#include <dlfcn.h>
#include <errno.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "core/runtime_flags.h"
#include "log/log.h"

namespace {

// The few parts of the library's documented interface that the tone needs.
struct pa_simple;
struct sound_sample_spec {
    int32_t format;  // 3: signed 16-bit little-endian
    uint32_t rate;
    uint8_t channels;
};
struct sound_buffer_attr {
    uint32_t maxlength, tlength, prebuf, minreq, fragsize;  // bytes; ~0u: the server's choice
};
constexpr int32_t sample_s16le = 3;
constexpr int32_t direction_playback = 1;
using simple_new_fn = pa_simple* (*)(const char* server, const char* name, int32_t direction, const char* device,
                                     const char* stream_name, const sound_sample_spec* spec, const void* channel_map,
                                     const sound_buffer_attr* attr, int* error);
using simple_write_fn = int (*)(pa_simple* s, const void* data, size_t bytes, int* error);
using simple_drain_fn = int (*)(pa_simple* s, int* error);
using simple_free_fn = void (*)(pa_simple* s);
using strerror_fn = const char* (*)(int error);

constexpr uint32_t rate = 48000;
constexpr int32_t fade_ms = 5;
// The server holds the whole tone before it starts it (one write, and the start waits
// for the tone's bytes): a player held back by a loaded machine can leave no gap in it.
// The buffer's length does not delay the start: the tone starts once it is written.
constexpr uint32_t tone_bytes = rate * sizeof(int16_t) * beep_tone_ms / 1000;
constexpr uint32_t buffer_bytes = rate * sizeof(int16_t) * (beep_tone_ms + 100) / 1000;

struct sound_library {
    simple_new_fn connect = nullptr;
    simple_write_fn write = nullptr;
    simple_drain_fn drain = nullptr;
    simple_free_fn close = nullptr;
    strerror_fn error_text = nullptr;
};

enum class load_state : uint8_t { untried, loaded, missing };

// Shared by the callers and the player thread. Never destroyed: the detached player
// may still wait on it while the process ends.
struct sound_state {
    std::mutex lock;
    std::condition_variable wake;
    const char* library_name = "libpulse-simple.so.0";
    load_state load = load_state::untried;
    sound_library lib;
    bool player_started = false;
    // Requests numbered from 1: the player answers each in turn. A caller that stopped
    // waiting marks its request abandoned, so that a late connection plays nothing.
    uint64_t asked = 0, answered = 0, abandoned = 0;
    bool disconnect = false;  // the request is to close the connection (tests)
    bool played = false;      // the answer to the last request
    int32_t allowance_ms = 2500;
    // The player's own.
    pa_simple* connection = nullptr;
    std::vector<int16_t> tone;
};

sound_state& state() {
    static auto* s = new sound_state;
    return *s;
}

// One 500 ms sine at 900 Hz, a quarter of full scale, with raised-cosine fades.
std::vector<int16_t> make_tone() {
    const size_t count = size_t(rate) * beep_tone_ms / 1000, fade = size_t(rate) * fade_ms / 1000;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        double gain = 1.0;
        size_t edge = std::min(i, count - 1 - i);
        if (edge < fade) gain = 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(fade));
        double phase = 2.0 * std::numbers::pi * beep_tone_hz * double(i) / rate;
        samples[i] = int16_t(std::lrint(8192.0 * gain * std::sin(phase)));
    }
    return samples;
}

// Under the lock. The library and its functions, once per process (or per test reset).
bool load_library(sound_state& s) {
    if (s.load != load_state::untried) return s.load == load_state::loaded;
    s.load = load_state::missing;
    void* handle = dlopen(s.library_name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        libzv_log_warn(LOGSCOPE_LIBZV_AUDIO, "BEEP rings the bell: %s", why ? why : s.library_name);
        return false;
    }
    sound_library lib;
    lib.connect = reinterpret_cast<simple_new_fn>(dlsym(handle, "pa_simple_new"));
    lib.write = reinterpret_cast<simple_write_fn>(dlsym(handle, "pa_simple_write"));
    lib.drain = reinterpret_cast<simple_drain_fn>(dlsym(handle, "pa_simple_drain"));
    lib.close = reinterpret_cast<simple_free_fn>(dlsym(handle, "pa_simple_free"));
    lib.error_text = reinterpret_cast<strerror_fn>(dlsym(handle, "pa_strerror"));
    if (!lib.connect || !lib.write || !lib.drain || !lib.close) {
        libzv_log_warn(LOGSCOPE_LIBZV_AUDIO, "BEEP rings the bell: %s lacks the calls it needs", s.library_name);
        return false;
    }
    s.lib = lib;
    s.load = load_state::loaded;
    return true;
}

const char* error_text(const sound_library& lib, int error) {
    const char* text = lib.error_text ? lib.error_text(error) : nullptr;
    return text ? text : "unknown error";
}

pa_simple* open_connection(const sound_library& lib) {
    sound_sample_spec spec{sample_s16le, rate, 1};
    sound_buffer_attr attr{~0u, buffer_bytes, tone_bytes, ~0u, ~0u};
    int error = 0;
    pa_simple* c =
        lib.connect(nullptr, program_invocation_short_name, direction_playback, nullptr, "BEEP", &spec, nullptr,
                    &attr, &error);
    if (c)
        libzv_log_info(LOGSCOPE_LIBZV_AUDIO, "BEEP plays through the sound server");
    else
        libzv_log_warn(LOGSCOPE_LIBZV_AUDIO, "BEEP rings the bell: no sound server (%s)", error_text(lib, error));
    return c;
}

// On the player thread: request n. A connection kept from an earlier tone may have
// been closed by a server restarted since; it is then opened again once.
bool play(sound_state& s, const sound_library& lib, uint64_t n) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool fresh = !s.connection;
        if (fresh && !(s.connection = open_connection(lib))) return false;
        {
            std::lock_guard<std::mutex> hold(s.lock);
            if (s.abandoned >= n) return false;
        }
        int error = 0;
        if (lib.write(s.connection, s.tone.data(), s.tone.size() * sizeof(int16_t), &error) >= 0 &&
            lib.drain(s.connection, &error) >= 0)
            return true;
        libzv_log_warn(LOGSCOPE_LIBZV_AUDIO, "BEEP lost the sound server: %s", error_text(lib, error));
        lib.close(s.connection);
        s.connection = nullptr;
        if (fresh) return false;
    }
    return false;
}

void player() {
    sound_state& s = state();
    std::unique_lock<std::mutex> hold(s.lock);
    for (;;) {
        s.wake.wait(hold, [&] { return s.asked != s.answered; });
        uint64_t n = s.asked;
        bool disconnect = s.disconnect;
        sound_library lib = s.lib;
        hold.unlock();
        bool played = false;
        if (disconnect) {
            if (s.connection) lib.close(s.connection);
            s.connection = nullptr;
        } else {
            played = play(s, lib, n);
        }
        hold.lock();
        s.answered = n;
        s.played = played;
        s.wake.notify_all();
    }
}

// Under the lock: hands request n to the player, starting it on the first one.
uint64_t ask(sound_state& s, bool disconnect) {
    if (!s.player_started) {
        s.tone = make_tone();
        s.player_started = true;
        std::thread(player).detach();
    }
    s.disconnect = disconnect;
    uint64_t n = ++s.asked;
    s.wake.notify_all();
    return n;
}

}  // namespace

bool beep_sound_play() {
    sound_state& s = state();
    std::unique_lock<std::mutex> hold(s.lock);
    if (!load_library(s)) return false;
    // The player is still held by a server that does not answer.
    if (s.asked != s.answered) return false;
    uint64_t n = ask(s, false);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(beep_tone_ms + s.allowance_ms);
    while (s.answered < n) {
        if (stop_program.load(std::memory_order_relaxed)) {
            s.abandoned = n;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            s.abandoned = n;
            libzv_log_warn(LOGSCOPE_LIBZV_AUDIO, "BEEP rings the bell: the sound server does not answer");
            return false;
        }
        s.wake.wait_for(hold, std::chrono::milliseconds(10));
    }
    return s.played;
}

void beep_sound_set_library_for_tests(const char* name) {
    std::lock_guard<std::mutex> hold(state().lock);
    state().library_name = name;
}

void beep_sound_set_allowance_for_tests(int32_t ms) {
    std::lock_guard<std::mutex> hold(state().lock);
    state().allowance_ms = ms;
}

void beep_sound_reset_for_tests() {
    sound_state& s = state();
    std::unique_lock<std::mutex> hold(s.lock);
    if (s.player_started) {
        s.wake.wait(hold, [&] { return s.asked == s.answered; });
        uint64_t n = ask(s, true);
        s.wake.wait(hold, [&] { return s.answered >= n; });
    }
    s.library_name = "libpulse-simple.so.0";
    s.load = load_state::untried;
    s.allowance_ms = 2500;
}
