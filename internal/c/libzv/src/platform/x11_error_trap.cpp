// Scoped traps for X errors about windows the runtime does not own.
#include "platform/x11_error_trap.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::mutex& traps_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}
// The traps standing now, guarded by traps_lock.
std::vector<x11_error_trap*>& standing() {
    static auto* traps = new std::vector<x11_error_trap*>;
    return *traps;
}
// Set once, as the handler goes in; an error on another thread may come meanwhile.
std::atomic<XErrorHandler> next_handler{nullptr};
std::once_flag installed;

bool trappable(unsigned char code) { return code == BadWindow || code == BadDrawable || code == BadMatch; }

}  // namespace

// Xlib calls it on whichever thread reads the error, with the connection unlocked.
int x11_error_trap_handler(Display* display, XErrorEvent* error) {
    if (trappable(error->error_code)) {
        std::lock_guard<std::mutex> hold(traps_lock());
        for (x11_error_trap* trap : standing())
            if (trap->display_ == display && error->serial >= trap->first_serial_) {
                trap->caught_ = true;
                return 0;
            }
    }
    XErrorHandler next = next_handler.load();
    return next ? next(display, error) : 0;
}

void x11_error_trap_global_init() {
    std::call_once(installed, [] { next_handler = XSetErrorHandler(x11_error_trap_handler); });
}

x11_error_trap::x11_error_trap(Display* display) : display_(display) {
    x11_error_trap_global_init();
    // The connection is this thread's until the trap ends, so that every request in
    // its range is this thread's. Its lock comes before the traps' (the handler runs
    // under the first).
    XLockDisplay(display);
    first_serial_ = NextRequest(display);
    std::lock_guard<std::mutex> hold(traps_lock());
    standing().push_back(this);
}

x11_error_trap::~x11_error_trap() {
    XSync(display_, False);
    {
        std::lock_guard<std::mutex> hold(traps_lock());
        auto& traps = standing();
        traps.erase(std::find(traps.begin(), traps.end(), this));
    }
    XUnlockDisplay(display_);
}

bool x11_error_trap::failed() {
    XSync(display_, False);
    std::lock_guard<std::mutex> hold(traps_lock());
    return caught_;
}
