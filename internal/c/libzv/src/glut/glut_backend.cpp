// freeglut behind the window-request seam. Its hide, move and show tell the X
// layer first, so that a hidden window keeps its place and mode; the window's place
// is read from its frame on the server.
#include "glut/glut_backend.h"

#include <GL/freeglut.h>

#include <atomic>

#include "glut/x11_place.h"
#include "glut/x11_title.h"

namespace {

const glut_backend freeglut_backend{
    [](int32_t id) { glutSetCursor(id); },
    [](int32_t x, int32_t y) { glutWarpPointer(x, y); },
    [](int32_t id) -> int32_t { return glutGet(GLenum(id)); },
    [] { x11_place_iconify(); },
    [](int32_t x, int32_t y) {
        x11_point asked = x11_place_moving(x, y);
        glutPositionWindow(asked.x, asked.y);
    },
    [] {
        x11_place_showing();
        glutShowWindow();
    },
    [] {
        x11_place_hiding();
        glutHideWindow();
    },
    [](const char* title) { x11_window_set_title(title); },
    [](const char* shown) { x11_window_set_names(shown); },
    x11_place_metrics,
};

std::atomic<const glut_backend*> current{&freeglut_backend};

}  // namespace

const glut_backend& glut_current_backend() { return *current.load(std::memory_order_acquire); }

void glut_set_backend(const glut_backend* b) {
    current.store(b ? b : &freeglut_backend, std::memory_order_release);
}
