// BEEP through a sound server of the test's own: the tone recorded from its sink, the
// bell where no server plays it, a server that dies or stops answering mid-tone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "core/runtime_flags.h"
#include "dialog/beep_sound.h"
#include "fake_backend.h"
#include "log/log.h"
#include "support/scoped_env.h"
#include "support/sound_server.h"

namespace {

int64_t elapsed_ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// ms that one ndlg_beep takes.
int64_t timed_beep() {
    auto start = std::chrono::steady_clock::now();
    ndlg_beep();
    return elapsed_ms(start);
}

void expect_beep_tones(const std::vector<recorded_tone>& tones, size_t count) {
    ASSERT_EQ(tones.size(), count) << describe(tones);
    for (size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i));
        EXPECT_NEAR(tones[i].hz, 900.0, 18.0);
        EXPECT_NEAR(tones[i].length_ms, 500.0, 50.0);
        // Two tones at once would add up.
        EXPECT_LT(tones[i].peak, 10000);
    }
}

class BeepSound : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        beep_set_sound_player(beep_sound_play);
        beep_sound_reset_for_tests();
        server.use_here();
    }
    void TearDown() override {
        stop_program.store(0);
        server.stop();
        beep_sound_reset_for_tests();
        unsetenv("SSH_CLIENT");
        dialog_reset_for_tests();
    }
    // Starts the server and its recorder, or skips the test where none can start.
    bool start_server() {
        std::string why;
        if (!server.start(&why)) {
            skip_reason = why;
            return false;
        }
        return server.record();
    }

    sound_server server;
    std::string skip_reason;
};

#define START_SERVER_OR_SKIP()                                        \
    do {                                                              \
        if (!start_server()) {                                        \
            if (!skip_reason.empty()) GTEST_SKIP() << skip_reason;    \
            FAIL() << "the recorder did not start";                   \
        }                                                             \
    } while (0)

TEST_F(BeepSound, TonesInALoopPlayWholeAndBackToBackThroughTheServer) {
    START_SERVER_OR_SKIP();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("beep " + std::to_string(i));
        // It returns once the tone is over.
        EXPECT_GE(timed_beep(), 450);
    }
    std::vector<recorded_tone> tones = tones_in(server.stop_recording());
    expect_beep_tones(tones, 3);
    for (size_t i = 1; i < tones.size(); ++i) {
        double gap = tones[i].start_ms - (tones[i - 1].start_ms + tones[i - 1].length_ms);
        EXPECT_GT(gap, 0.0);
        // The server's latency and the scheduling of a loaded machine.
        EXPECT_LT(gap, 250.0);
    }
    EXPECT_EQ(fake_backend::beeps, 0);
}

struct fallback_case {
    const char* name;
    bool server_runs;
    std::function<void()> arrange;
};

TEST_F(BeepSound, TheBellRingsWhereNoServerPlaysAndNothingIsSaid) {
    const fallback_case cases[] = {
        {"library missing", true, [] { beep_sound_set_library_for_tests("libzv-no-such-sound.so.0"); }},
        {"no server running", false, [] {}},
        {"remote shell", true,
         [] {
             setenv("SSH_CLIENT", "10.0.0.1 50000 22", 1);
             dialog_reset_for_tests();
             fake_backend::install();
             beep_set_sound_player(beep_sound_play);
         }},
    };
    for (const fallback_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.server_runs && !start_server()) {
            if (!skip_reason.empty()) GTEST_SKIP() << skip_reason;
            FAIL() << "the recorder did not start";
        }
        fake_backend::beeps = 0;
        c.arrange();
        testing::internal::CaptureStderr();
        ndlg_beep();
        ndlg_beep();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(fake_backend::beeps, 2);
        if (c.server_runs) {
            std::vector<recorded_tone> tones = tones_in(server.stop_recording());
            EXPECT_TRUE(tones.empty()) << describe(tones);
        }
        server.stop();
        beep_sound_reset_for_tests();
        unsetenv("SSH_CLIENT");
    }
}

TEST_F(BeepSound, ARemoteShellThatNamesItsServerHearsTheTone) {
    START_SERVER_OR_SKIP();
    std::string socket;
    for (const auto& [name, value] : server.client_environment())
        if (name == "PULSE_RUNTIME_PATH") socket = "unix:" + value + "/native";
    setenv("SSH_CLIENT", "10.0.0.1 50000 22", 1);
    setenv("PULSE_SERVER", socket.c_str(), 1);
    dialog_reset_for_tests();
    fake_backend::install();
    beep_set_sound_player(beep_sound_play);
    ndlg_beep();
    unsetenv("PULSE_SERVER");
    expect_beep_tones(tones_in(server.stop_recording()), 1);
    EXPECT_EQ(fake_backend::beeps, 0);
}

TEST_F(BeepSound, WithLoggingOnTheAudioScopeSaysWhyTheBellRings) {
    scoped_env handlers("ORVONX_LOG_HANDLERS", "console");
    scoped_env scopes("ORVONX_LOG_SCOPES", "libzv-audio");
    scoped_env level("ORVONX_LOG_LEVEL", nullptr);
    libzv_log_init();
    beep_sound_set_library_for_tests("libzv-no-such-sound.so.0");
    testing::internal::CaptureStderr();
    ndlg_beep();
    std::string said = testing::internal::GetCapturedStderr();
    libzv_log_reset_for_tests();
    EXPECT_NE(said.find("WARN libzv-audio"), std::string::npos) << said;
    EXPECT_NE(said.find("BEEP rings the bell: libzv-no-such-sound.so.0"), std::string::npos) << said;
    EXPECT_EQ(fake_backend::beeps, 1);
}

TEST_F(BeepSound, AServerThatDiesMidToneLeavesTheBellAndOneBackPlaysAgain) {
    START_SERVER_OR_SKIP();
    ndlg_beep();
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server.stop();
    });
    EXPECT_LT(timed_beep(), 2000);
    killer.join();
    EXPECT_EQ(fake_backend::beeps, 1);
    // The kept connection is gone; the next tone connects to the new server.
    START_SERVER_OR_SKIP();
    ndlg_beep();
    expect_beep_tones(tones_in(server.stop_recording()), 1);
    EXPECT_EQ(fake_backend::beeps, 1);
}

TEST_F(BeepSound, AServerThatStopsAnsweringMidToneHoldsNoBeep) {
    START_SERVER_OR_SKIP();
    beep_sound_set_allowance_for_tests(500);
    ndlg_beep();
    server.freeze();
    // Stuck in the middle of a tone: the bell after the allowance ...
    int64_t stuck = timed_beep();
    EXPECT_GE(stuck, 900);
    EXPECT_LT(stuck, 3000);
    EXPECT_EQ(fake_backend::beeps, 1);
    // ... and at once while the player is still held.
    EXPECT_LT(timed_beep(), 400);
    EXPECT_EQ(fake_backend::beeps, 2);
    server.thaw();
    std::vector<recorded_tone> tones = tones_in(server.stop_recording());
    // The first tone whole (the stuck one goes on once the server answers again).
    ASSERT_GE(tones.size(), 1u);
    EXPECT_NEAR(tones[0].length_ms, 500.0, 50.0);
}

TEST_F(BeepSound, TheShutdownEndsTheWaitForAServerThatDoesNotAnswer) {
    START_SERVER_OR_SKIP();
    beep_sound_set_allowance_for_tests(20000);
    server.freeze();
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop_program.store(1);
    });
    int64_t waited = timed_beep();
    closer.join();
    EXPECT_LT(waited, 2000);
    // The program is ending: no bell either.
    EXPECT_EQ(fake_backend::beeps, 0);
    // The connection that comes through once the server answers plays nothing.
    server.thaw();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    std::vector<recorded_tone> tones = tones_in(server.stop_recording());
    EXPECT_TRUE(tones.empty()) << describe(tones);
}

}  // namespace
