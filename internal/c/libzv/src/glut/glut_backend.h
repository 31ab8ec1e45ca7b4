// The windowing-library calls that queued window requests make. Production uses
// freeglut; tests install a fake so the queue runs without a display.
#pragma once
#include <cstdint>

struct glut_backend {
    void (*set_cursor)(int32_t id);
    void (*warp_pointer)(int32_t x, int32_t y);
    int32_t (*get)(int32_t id);
    void (*iconify_window)();
    void (*position_window)(int32_t x, int32_t y);
    void (*show_window)();
    void (*hide_window)();
    void (*set_window_title)(const char* title);
    // The title as UTF-8 for window managers that read it so (none: nothing to post).
    void (*set_window_names)(const char* shown) = nullptr;
    // The window's x, y, border width and header height (ids 100, 101, 506, 507) read
    // in one go (none: each through get).
    void (*get_place)(int32_t place[4]) = nullptr;
};

const glut_backend& glut_current_backend();
// nullptr restores freeglut.
void glut_set_backend(const glut_backend* backend);
