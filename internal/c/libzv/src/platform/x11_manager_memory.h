// What the running window manager has shown of how it frames and places windows, kept
// for the rest of the program so that each new window (a dialog, the program's window
// moved or covering the screen) stands at its place from its first appearance instead
// of being measured and moved again. A window manager is known by its check window
// (_NET_SUPPORTING_WM_CHECK), or by its absence and whether anything manages the
// root's children at all (twm names no check window): another one, a replacement
// included, starts with nothing known. Any thread; each call takes one lock.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

struct x11_manager_key {
    unsigned long check = 0;  // the live check window, 0 when there is none
    bool managed = false;     // a client redirects the root's children
    bool operator==(const x11_manager_key&) const = default;
};
// The manager running now, asked of the server on the caller's connection.
x11_manager_key x11_manager_now(Display* display);

struct x11_manager_memory {
    // It lists _NET_REQUEST_FRAME_EXTENTS but left a request unanswered: it is not asked again.
    bool request_unanswered = false;
    // The frame's extents (left, right, top, bottom) around a dialog, as it told them,
    // declared them or as they were measured.
    bool dialog_extents_known = false;
    int32_t dialog_extents[4] = {0, 0, 0, 0};
    // Where the outer corner of a framed window's frame lands, less the place that a move
    // of the window (north-west gravity) asked for: 0 for a manager that follows the
    // conventions, the frame's own border backwards for twm, which takes the place as the
    // frame's inside corner.
    bool move_offset_known = false;
    int32_t move_offset[2] = {0, 0};
    // The frame's extents around the program's own window as it first showed framed:
    // a guess for a dialog's frame where the manager tells none (twm gives every window
    // the same frame), which the dialog's check confirms or corrects.
    bool window_extents_known = false;
    int32_t window_extents[4] = {0, 0, 0, 0};
};
x11_manager_memory x11_manager_recall(const x11_manager_key& key);

void x11_manager_note_unanswered(const x11_manager_key& key);
void x11_manager_note_dialog_extents(const x11_manager_key& key, const int32_t extents[4]);
void x11_manager_note_window_extents(const x11_manager_key& key, const int32_t extents[4]);
void x11_manager_note_move_offset(const x11_manager_key& key, int32_t dx, int32_t dy);

// An offset seen after a move is believed only this small: a manager that keeps a frame
// on the screen, or one that places it anew, shows a larger one that is no offset.
constexpr int32_t x11_most_move_offset = 32;
