// Where a dialog's frame goes along one axis.
#include "dialog/x11_dialog_place.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Half of v, rounded down also below zero (a monitor left of or above the origin).
int32_t floor_half(int64_t v) { return int32_t(v >= 0 ? v / 2 : -((-v + 1) / 2)); }

}  // namespace

int32_t dx_frame_start(int32_t centre2, int32_t frame_size, int32_t area_start, int32_t area_size) {
    int32_t centred = floor_half(int64_t(centre2) - frame_size);
    return std::max(area_start, std::min(centred, int32_t(int64_t(area_start) + area_size - frame_size)));
}

bool dx_frame_in_place(int32_t start, int32_t centre2, int32_t frame_size, int32_t area_start, int32_t area_size) {
    int32_t wanted = dx_frame_start(centre2, frame_size, area_start, area_size);
    if (wanted != floor_half(int64_t(centre2) - frame_size)) return start == wanted;
    return std::llabs(2 * int64_t(start) + frame_size - centre2) <= 2;
}

int32_t dx_centred_window_start(int32_t frame_start, int32_t frame_size, int32_t window_size) {
    return int32_t(frame_start + floor_half(int64_t(frame_size) - window_size));
}
