// X11 extras of the window that freeglut does not deliver: the native window, its
// close request, the keyboard focus, a window destroyed by another client, the
// native key stream (Pause, Break, Scroll Lock, the keyboard device). The window's
// place and mode are x11_place's.
//
// Moves, resizes, maps, reparenting and frame-extent changes tell the request queue
// that the cached window metrics may have changed.
//
// The focus is asked of the server whenever it may have changed (focus, crossing,
// map and unmap events): while the focus follows the pointer no focus event says
// that another window now takes the keys.
//
// Xlib converts incoming events with hooks on freeglut's display; the hooks only
// copy events into a window-thread queue (no Xlib call may run inside them). The
// queue is drained in order at the start of each keyboard callback and in the idle
// callback, and hands each event to the window hooks; pointer events keep only their
// server times, for the raw motion. A key event that the library
// reports is handled in its own callback, so that each report meets the event it
// came from.
#pragma once
#include <cstdint>

#include "platform/x11_typing.h"

// Window thread, right after the window is created with its GL context current:
// takes the native window, installs the hooks, adds focus, crossing and structure
// changes to the window's events, and reads the initial focus and place.
void x11_window_attach();

// The native window id (0 before the window exists).
unsigned long x11_window_id();

// The native event behind a keyboard callback.
struct x11_key_event {
    bool found;           // a key event was drained
    int32_t evdev_code;   // its evdev code (X keycode - 8)
    bool return_key;      // Return or keypad Enter
    typed_keys typed{};   // what a press types on the current layout, composed
};

// Window thread, idle callback: handles queued native events in order, up to the
// first key event that the library has yet to report through a keyboard callback
// (once the window is destroyed the library reports none: all of them).
void x11_window_drain_events();
// Window thread, in a keyboard callback for a character (special -1) or a special
// key (character -1): handles queued native events in order through the key event
// being reported, and returns it. Every key press goes through the window's compose
// state in that order, once (an unreported one types through keyboard_typed_keys).
x11_key_event x11_window_key_reported(bool down, int32_t character, int32_t special);

// Window thread, in the mouse callbacks: relative motion (raw pointer motion on a
// connection of its own) reported in the order it happened among the window's pointer
// events (glut/pointer_order.h). Before a button's report (press, release, wheel):
// the raw motion that came before it. After a motion's report: the raw motion of its
// time.
void x11_window_pointer_button(bool press, int32_t x, int32_t y);
void x11_window_pointer_moved(int32_t x, int32_t y);

// True once another client destroyed the window.
bool x11_window_destroyed();

// Window thread, idle callback, with the native queue drained: waits at most
// timeout_ns for input on the display connection or the raw motion connection, or a
// wake from another thread (thread/window_wake.h); returns at once when Xlib already
// holds events on either. True when another thread woke it.
bool x11_window_wait(int64_t timeout_ns);
