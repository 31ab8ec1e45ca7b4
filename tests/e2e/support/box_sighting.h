// What shows of a dialog box from its first appearance on, read from the X server
// every 2 ms: where its frame and its window stand, and whether its text is drawn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/x11_probe.h"

// What shows of a box at one moment: its frame (the top-level window that holds it, a
// window manager's frame window with its X border, or the box itself), the box's own
// window, and whether anything is drawn in the box beyond its window's plain face.
struct sighting {
    int64_t ms = 0;  // since the frame first showed
    screen_rect frame, client;
    bool drawn = false;
};

// Waits up to 10 s for the box of that title to show, then records what shows of it
// every 2 ms for half a second; empty when it did not show. *first_ms, when given, is
// the monotonic time (support/child.h) of the first sighting. The box and its frames
// may go while they are read: the caller's X error handler lets such errors pass.
std::vector<sighting> box_first_appearance(const std::string& title, int64_t* first_ms = nullptr);

// The places the box took in turn: each with the time it was first seen there.
std::vector<sighting> box_places(const std::vector<sighting>& seen);
// The places, one a line, for a failure's message.
std::string box_places_shown(const std::vector<sighting>& places);

// Where a frame of that size belongs along one axis of the screen (0 to size):
// centred on the point when it fits there (within a pixel), else against the nearer
// edge.
bool box_in_place(int start, int size, double centre, int screen);
