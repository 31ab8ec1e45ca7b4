// Raw pointer motion placed among the window's own pointer events in the order they
// happened. Raw events come on a connection of their own, which the X server may
// deliver ahead of or behind the window's; that connection also carries the raw
// button events, so that its stream shows where each button change fell among the
// motions. A raw motion is reported after the window's motion event of its time and
// before the window's button event that came after it, so that a button state is
// never given to motion that happened before the button changed.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

enum class pointer_kind : uint8_t { motion, press, release };

// One raw event as it came: a motion of (dx, dy), or a button going down or up. Time
// is the X server's, in milliseconds (it wraps after 49.7 days).
struct raw_pointer {
    uint32_t time;
    pointer_kind kind;
    int32_t dx, dy;
};

// Whether server time a is earlier than b (across the wrap).
inline bool server_time_before(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }

// The window's button event (press or release) at `time` is about to be reported: the
// raw motions that happened before it leave the front of held, in order, for out.
// True when every raw event before it has come: its own raw button event was met (and
// taken) or a later event was. The other raw button events up to its time are of other
// windows' clicks, or of events the window was given but not told of, and are dropped.
bool raw_motion_before_button(std::deque<raw_pointer>& held, pointer_kind button, uint32_t time,
                              std::vector<raw_pointer>& out);

// The window's motion event at `time` has been reported: the raw motions of its time
// and before go to out, up to a raw button event of that time (whose window event may
// come next); earlier raw button events are dropped.
void raw_motion_through_motion(std::deque<raw_pointer>& held, uint32_t time, std::vector<raw_pointer>& out);

// At rest: the raw motions up to the first raw button event, which stays at the front
// until its window event is reported or known not to come.
void raw_motion_until_button(std::deque<raw_pointer>& held, std::vector<raw_pointer>& out);
