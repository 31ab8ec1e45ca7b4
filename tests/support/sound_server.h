// A sound server of the test's own and what its recordings hold.
//
// The server is PulseAudio (whose protocol PipeWire's desktops serve too) with one null
// sink and the native protocol on a private runtime folder, no X11 or D-Bus modules and
// no exit when idle. A recorder takes the sink's monitor with a low latency, as a
// desktop's sound card runs, and tones_in() finds the tones in what it recorded. The
// folder also holds a client configuration without autospawn, so that a client pointed
// at it starts no server of its own where none runs. Works as root and as a user.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

constexpr int32_t sound_rate = 48000;

// One tone found in a recording: where it starts and how long it lasts (ms), its
// frequency (Hz, from zero crossings between its fades) and its peak.
struct recorded_tone {
    double start_ms, length_ms, hz;
    int32_t peak;
};

// Spans where the 1 ms peak stays above a tenth of the tone's level (8192).
inline std::vector<recorded_tone> tones_in(const std::vector<int16_t>& samples) {
    constexpr size_t block = sound_rate / 1000;
    std::vector<recorded_tone> tones;
    size_t start = 0;
    bool in_tone = false;
    auto finish = [&](size_t end) {
        recorded_tone t{1000.0 * double(start) / sound_rate, 1000.0 * double(end - start) / sound_rate, 0, 0};
        size_t skip = 20 * block, crossings = 0;
        size_t from = start + skip, to = end > skip ? end - skip : end;
        for (size_t i = from + 1; i < to; ++i)
            if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
        if (to > from + 1) t.hz = double(crossings) * sound_rate / double(to - from);
        for (size_t i = start; i < end; ++i) t.peak = std::max<int32_t>(t.peak, std::abs(int32_t(samples[i])));
        tones.push_back(t);
    };
    for (size_t at = 0; at + block <= samples.size(); at += block) {
        int32_t peak = 0;
        for (size_t i = at; i < at + block; ++i) peak = std::max<int32_t>(peak, std::abs(int32_t(samples[i])));
        bool loud = peak > 800;
        if (loud && !in_tone) start = at;
        if (!loud && in_tone) finish(at);
        in_tone = loud;
    }
    if (in_tone) finish(samples.size() / block * block);
    return tones;
}

// The tones for a failure message: "start+length ms at hz (peak)" each.
inline std::string describe(const std::vector<recorded_tone>& tones) {
    std::string text = "tones:";
    for (const recorded_tone& t : tones)
        text += " " + std::to_string(int(t.start_ms)) + "+" + std::to_string(int(t.length_ms)) + " ms at " +
                std::to_string(int(t.hz)) + " Hz (" + std::to_string(t.peak) + ")";
    return text;
}

class sound_server {
public:
    // Makes the private folder; the server itself starts with start().
    sound_server() {
        char name[] = "/tmp/zv_sound_XXXXXX";
        if (mkdtemp(name)) dir_ = name;
        std::ofstream(dir_ + "/client.conf") << "autospawn = no\n";
    }
    ~sound_server() {
        stop_recording();
        stop();
        if (!dir_.empty()) {
            std::string command = "rm -rf '" + dir_ + "'";
            if (system(command.c_str()) != 0) {
            }
        }
    }
    sound_server(const sound_server&) = delete;
    sound_server& operator=(const sound_server&) = delete;

    // The variables that lead a client to this folder's server (or to none before
    // start()), as NAME=VALUE; applied to this process by use_here().
    std::vector<std::pair<std::string, std::string>> client_environment() const {
        return {{"XDG_RUNTIME_DIR", dir_},
                {"PULSE_RUNTIME_PATH", dir_ + "/pulse"},
                {"PULSE_CLIENTCONFIG", dir_ + "/client.conf"}};
    }
    void use_here() const {
        for (const auto& [name, value] : client_environment()) setenv(name.c_str(), value.c_str(), 1);
        unsetenv("PULSE_SERVER");
    }

    // Starts the server; false (with the reason) where it cannot start here.
    bool start(std::string* why) {
        std::string log = dir_ + "/server.log";
        server_ = spawn({"pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
                         "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
                         "--load=module-null-sink sink_name=zv_null rate=48000",
                         "--load=module-native-protocol-unix auth-anonymous=1"},
                        log);
        for (int i = 0; i < 200; ++i) {
            if (run({"pactl", "info"})) return true;
            int status = 0;
            if (server_ > 0 && waitpid(server_, &status, WNOHANG) == server_) {
                server_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream in(log);
        *why = "no sound server starts here (pulseaudio and pactl from pulseaudio, pulseaudio-utils): " +
               std::string(std::istreambuf_iterator<char>(in), {});
        stop();
        return false;
    }
    // Ends the server: SIGKILL, as a server that dies.
    void stop() {
        if (server_ <= 0) return;
        kill(server_, SIGCONT);
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
        server_ = -1;
    }
    // A server that stops answering, and again.
    void freeze() { kill(server_, SIGSTOP); }
    void thaw() { kill(server_, SIGCONT); }

    // Records the sink's monitor until stop_recording(); false when the recorder does
    // not start within 10 s.
    bool record() {
        recording_ = dir_ + "/recording.raw";
        recorder_ = spawn({"parec", "-d", "zv_null.monitor", "--format=s16le", "--rate=48000", "--channels=1",
                           "--latency-msec=10", "--raw", recording_},
                          dir_ + "/recorder.log");
        for (int i = 0; i < 200; ++i) {
            struct stat st{};
            if (stat(recording_.c_str(), &st) == 0 && st.st_size > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The samples recorded so far; the recorder ends.
    std::vector<int16_t> stop_recording() {
        if (recorder_ <= 0) return {};
        // What the server has rendered reaches the recorder after its latency.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(recorder_, SIGINT);
        waitpid(recorder_, nullptr, 0);
        recorder_ = -1;
        std::ifstream in(recording_, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> samples(bytes.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
        return samples;
    }

    const std::string& dir() const { return dir_; }

private:
    // Starts a tool of the server's with this folder's environment and its output in log.
    pid_t spawn(const std::vector<std::string>& argv, const std::string& log) const {
        pid_t pid = fork();
        if (pid != 0) return pid;
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        setenv("HOME", dir_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        for (const auto& [name, value] : client_environment()) setenv(name.c_str(), value.c_str(), 1);
        unsetenv("PULSE_SERVER");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    bool run(const std::vector<std::string>& argv) const {
        pid_t pid = spawn(argv, dir_ + "/tool.log");
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string dir_, recording_;
    pid_t server_ = -1, recorder_ = -1;
};
