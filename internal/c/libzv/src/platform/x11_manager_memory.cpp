// What window managers have shown of their frames, for the life of the process.
#include "platform/x11_manager_memory.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/x11_error_trap.h"
#include "platform/x11_frame.h"

namespace {

struct entry {
    x11_manager_key key;
    x11_manager_memory memory;
};

std::mutex& memory_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// A handful at most: one per manager the program has met.
std::vector<entry>& entries() {
    static auto* list = new std::vector<entry>;
    return *list;
}

x11_manager_memory& memory_of(const x11_manager_key& key) {
    for (entry& e : entries())
        if (e.key == key) return e.memory;
    entries().push_back({key, {}});
    return entries().back().memory;
}

}  // namespace

x11_manager_key x11_manager_now(Display* display) {
    x11_manager_key key;
    Window root = DefaultRootWindow(display);
    Atom name = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    std::vector<unsigned long> named = x11_property_items(display, root, name, XA_WINDOW, 1);
    // The check window names itself while its manager runs; one left behind by a manager
    // gone (or gone meanwhile) names nothing.
    if (named.size() == 1) {
        std::vector<unsigned long> own = x11_property_items(display, Window(named[0]), name, XA_WINDOW, 1);
        if (own.size() == 1 && own[0] == named[0]) key.check = named[0];
    }
    XWindowAttributes a;
    key.managed = XGetWindowAttributes(display, root, &a) && (a.all_event_masks & SubstructureRedirectMask);
    return key;
}

x11_manager_memory x11_manager_recall(const x11_manager_key& key) {
    std::lock_guard<std::mutex> hold(memory_lock());
    return memory_of(key);
}

void x11_manager_note_unanswered(const x11_manager_key& key) {
    std::lock_guard<std::mutex> hold(memory_lock());
    memory_of(key).request_unanswered = true;
}

void x11_manager_note_dialog_extents(const x11_manager_key& key, const int32_t extents[4]) {
    std::lock_guard<std::mutex> hold(memory_lock());
    x11_manager_memory& m = memory_of(key);
    for (int i = 0; i < 4; i++) m.dialog_extents[i] = extents[i];
    m.dialog_extents_known = true;
}

void x11_manager_note_window_extents(const x11_manager_key& key, const int32_t extents[4]) {
    std::lock_guard<std::mutex> hold(memory_lock());
    x11_manager_memory& m = memory_of(key);
    for (int i = 0; i < 4; i++) m.window_extents[i] = extents[i];
    m.window_extents_known = true;
}

void x11_manager_note_move_offset(const x11_manager_key& key, int32_t dx, int32_t dy) {
    if (std::abs(dx) > x11_most_move_offset || std::abs(dy) > x11_most_move_offset) return;
    std::lock_guard<std::mutex> hold(memory_lock());
    x11_manager_memory& m = memory_of(key);
    m.move_offset[0] = dx;
    m.move_offset[1] = dy;
    m.move_offset_known = true;
}
