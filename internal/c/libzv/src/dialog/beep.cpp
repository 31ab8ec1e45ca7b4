// ndlg_beep: the tone through the desktop's sound server; where none plays it, the X
// bell at 900 Hz for 500 ms on the dialogs' connection (or the terminal's bell without
// a display), then a wait for the tone's length once the dialog lock is released.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dialog/beep_sound.h"
#include "dialog/dialog_layer.h"
#include "dialog/ndlg.h"
#include "dialog/x11_backend.h"
#include "dialog/x11_dialog.h"

namespace {

// The sound server's player; none in tests until they ask for it.
std::atomic<bool (*)()> sound_player{nullptr};

// Without a display: the terminal's bell, when standard output is one.
int32_t console_beep() {
    if (isatty(1) && write(1, "\a", 1) < 0) {
    }
    return beep_tone_ms;
}

}  // namespace

void beep_set_sound_player(bool (*play)()) { sound_player.store(play); }

int32_t x11_beep() {
    if (!dx_ring_bell(beep_tone_hz, beep_tone_ms)) return console_beep();
    return beep_tone_ms;
}

extern "C" void ndlg_beep() {
    // Over a remote shell the server's speakers are not the user's: the bell reaches them.
    bool (*play)() = sound_player.load();
    if (play && !dialog_remote_session() && play()) return;
    int32_t wait_ms;
    {
        std::lock_guard<std::recursive_mutex> hold(dialog_lock());
        const dialog_backend& b = dialog_backend_of(dialog_choose_route());
        wait_ms = b.beep ? b.beep() : console_beep();
    }
    if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
}
