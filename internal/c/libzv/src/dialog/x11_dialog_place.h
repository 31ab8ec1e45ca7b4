// Where a dialog's frame goes along one axis of the screen: arithmetic only. The
// point to centre on is given in half pixels (twice the coordinate), so that a centre
// between two pixels, as a window of odd size has, is kept exactly.
#pragma once
#include <cstdint>

// The frame's start: centred on the point (half a pixel before it when the sizes
// leave half a pixel over), and inside the area when it fits there; at the area's
// start when it is larger.
int32_t dx_frame_start(int32_t centre2, int32_t frame_size, int32_t area_start, int32_t area_size);

// Whether a frame at start stands where it should, as closely as a window manager
// that rounds otherwise can put it: its centre within a pixel of the point when it
// fits there centred, else exactly at dx_frame_start.
bool dx_frame_in_place(int32_t start, int32_t centre2, int32_t frame_size, int32_t area_start, int32_t area_size);

// The start that a window of centre gravity asks for so that its frame stands at
// frame_start: a window manager puts the frame's centre where the window's centre
// would be, whatever frame it adds.
int32_t dx_centred_window_start(int32_t frame_start, int32_t frame_size, int32_t window_size);
