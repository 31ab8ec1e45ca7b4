// The trimmed passes of a present against the plain ones, through the real GL on a
// window of the runtime's display mode (four samples, depth): random frames, window
// placements, display orders and hardware drawing, each picture drawn both ways over
// what the last one left and read back from the back buffer before the swap.
#include <gtest/gtest.h>
// After gtest: Xlib defines None.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "clock/clock.h"
#include "display/display.h"
#include "display/presenter.h"
#include "display/renderer.h"
#include "glut/glut_queue.h"
#include "image/hardware_queue.h"
#include "image/image_modes.h"
#include "image/image_table.h"
#include "palette/palette.h"

namespace {

constexpr int32_t window_w = 320, window_h = 240;

std::vector<uint32_t> captured;
int32_t swaps = 0;

void capture_and_swap() {
    captured.assign(static_cast<size_t>(window_w) * window_h, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, window_w, window_h, GL_BGRA, GL_UNSIGNED_BYTE, captured.data());
    glutSwapBuffers();
    swaps++;
}

const presenter_window_ops window_ops{[](int32_t, int32_t) {}, [] {}, [] {}, capture_and_swap};

// The runtime's modules the presenter draws from, and its window; false without one.
bool set_up() {
    XInitThreads();
    glut_queue_global_init();
    clock_init();
    palette_global_init();
    image_table_global_init();
    hardware_images_global_init();
    display_global_init();
    int argc = 1;
    char name[] = "present_passes";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(window_w, window_h);
    glutCreateWindow("present passes");
    glutDisplayFunc([] {});
    if (glewInit() != GLEW_OK) return false;
    framebufferobjects_supported.store(glewIsSupported("GL_EXT_framebuffer_object"));
    renderer_window_start();
    presenter_set_window_ops(&window_ops);
    GLUT_RESHAPE_FUNC(window_w, window_h);
    resize_snapback.store(0);
    return true;
}

std::mt19937 random_source(64);

int32_t pick(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(random_source() % static_cast<uint32_t>(high - low + 1));
}
float coordinate(int32_t low, int32_t high) { return static_cast<float>(pick(low, high)); }

// Puts (scaled and mirrored, opaque and blended), 2D triangles, 3D triangles with
// every depth mode and now and then a depth clear: one picture's hardware layers.
std::vector<hardware_graphics_command> random_commands(const std::vector<int32_t>& sprites, int32_t frame_w,
                                                       int32_t frame_h) {
    std::vector<hardware_graphics_command> made(static_cast<size_t>(pick(0, 12)));
    for (hardware_graphics_command& c : made) {
        c = {};
        int32_t kind = pick(0, 7);
        c.command = kind < 4   ? HARDWARE_COMMAND_PUT
                    : kind < 5 ? HARDWARE_COMMAND_TRIANGLE_2D
                    : kind < 7 ? HARDWARE_COMMAND_TRIANGLE_3D
                               : HARDWARE_COMMAND_CLEAR_DEPTHBUFFER;
        c.src_img = sprites[static_cast<size_t>(pick(0, static_cast<int32_t>(sprites.size()) - 1))];
        c.dst_img = pick(0, 2) ? 0 : -1;
        c.use_alpha = pick(0, 1);
        c.smooth = pick(0, 1);
        c.src_x1 = coordinate(0, 7), c.src_y1 = coordinate(0, 7);
        c.src_x2 = coordinate(0, 7), c.src_y2 = coordinate(0, 7);
        c.src_x3 = coordinate(0, 7), c.src_y3 = coordinate(0, 7);
        if (c.command == HARDWARE_COMMAND_TRIANGLE_3D) {
            float d = coordinate(2, 20);
            c.dst_x1 = coordinate(-10, 10), c.dst_y1 = coordinate(-10, 10), c.dst_z1 = -d;
            c.dst_x2 = coordinate(-10, 10), c.dst_y2 = coordinate(-10, 10), c.dst_z2 = -d - coordinate(-2, 2);
            c.dst_x3 = coordinate(-10, 10), c.dst_y3 = coordinate(-10, 10), c.dst_z3 = -d;
            c.depthbuffer_mode = pick(0, 2);
        } else {
            c.dst_x1 = coordinate(-20, frame_w), c.dst_y1 = coordinate(-20, frame_h);
            c.dst_x2 = coordinate(-20, frame_w), c.dst_y2 = coordinate(-20, frame_h);
            c.dst_x3 = coordinate(-20, frame_w), c.dst_y3 = coordinate(-20, frame_h);
            // Half the puts copy a texel to a pixel, mirrored or not.
            if (c.command == HARDWARE_COMMAND_PUT && pick(0, 1)) {
                c.dst_x2 = c.dst_x1 + (c.src_x2 - c.src_x1) * (pick(0, 1) ? 1.0f : -1.0f);
                c.dst_y2 = c.dst_y1 + (c.src_y2 - c.src_y1) * (pick(0, 1) ? 1.0f : -1.0f);
                c.smooth = pick(0, 3) == 0;
                c.use_alpha = pick(0, 3) == 0;
            }
        }
    }
    return made;
}

// The commands stamped with the next frame order, the page handed over, and the
// picture drawn; the window counts as uncovered, so that it is drawn whole even when
// neither the page nor the commands are new.
std::vector<uint32_t> present_picture(const std::vector<hardware_graphics_command>& commands) {
    for (const hardware_graphics_command& c : commands) {
        int32_t h = hardware_command_new();
        *hardware_command_at(h) = c;
        hardware_command_queue(h);
    }
    display();
    presenter_window_exposed();
    int32_t before = swaps;
    GLUT_DISPLAY_REQUEST();
    return swaps == before + 1 ? captured : std::vector<uint32_t>{};
}

TEST(PresentPasses, TrimmedPassesDrawWhatThePlainPassesDraw) {
    ASSERT_TRUE(set_up());
    GLint sample_buffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    ASSERT_EQ(sample_buffers, 1) << "the window has no samples: nothing of the trimmed passes is tried";
    for (int32_t i = 0; i < 20; i++) glutMainLoopEvent();

    // Sprites of random pixels, alpha included.
    std::vector<int32_t> sprites;
    for (int32_t i = 0; i < 3; i++) {
        std::vector<uint32_t> pixels(64);
        for (uint32_t& p : pixels) p = static_cast<uint32_t>(random_source());
        sprites.push_back(new_hardware_img(8, 8, pixels.data(), 0));
    }
    const int32_t sizes[][2] = {{window_w, window_h}, {160, 120}, {200, 150}, {320, 200}, {400, 300}};
    const int32_t orders[][4] = {{1, 2, 3, 4}, {2, 1, 0, 4}, {1, 0, 0, 0}, {3, 1, 2, 0}, {2, 0, 0, 0}};
    int32_t uncleared = 0;
    for (int32_t round = 0; round < 60; round++) {
        const int32_t* size = pick(0, 1) ? sizes[0] : sizes[pick(1, 4)];
        const int32_t* order = orders[pick(0, 4)];
        int32_t full = pick(0, 2);
        SCOPED_TRACE(testing::Message() << "round " << round << ": frame " << size[0] << " x " << size[1]
                                        << ", full screen " << full << ", display order " << order[0] << order[1]
                                        << order[2] << order[3]);
        int32_t page = imgnew(size[0], size[1], 32);
        img_struct* im = img_get(page);
        for (size_t p = 0; p < size_t(size[0]) * size[1]; p++) {
            uint32_t v = static_cast<uint32_t>(random_source());
            memcpy(im->pixels + p * 4, &v, 4);
        }
        set_display_page(page);
        full_screen.store(full);
        displayorder_screen.store(order[0]);
        displayorder_hardware.store(order[1]);
        displayorder_hardware1.store(order[2]);
        displayorder_glrender.store(order[3]);
        std::vector<hardware_graphics_command> commands = random_commands(sprites, size[0], size[1]);

        // Trimmed first, over the last round's picture and depth; then plain.
        renderer_every_pass_for_tests(false);
        std::vector<uint32_t> trimmed = present_picture(commands);
        renderer_every_pass_for_tests(true);
        std::vector<uint32_t> plain = present_picture(commands);
        ASSERT_EQ(trimmed.size(), size_t(window_w) * window_h);
        ASSERT_EQ(plain.size(), trimmed.size());
        for (size_t p = 0; p < plain.size(); p++)
            ASSERT_EQ(trimmed[p], plain[p]) << "pixel (" << p % window_w << ", " << window_h - 1 - p / window_w
                                            << ")";
        uncleared += order[0] == 1 && (full == 1 || (size[0] == window_w && size[1] == window_h));
    }
    renderer_every_pass_for_tests(false);
    EXPECT_GT(uncleared, 10) << "too few pictures went without a clear";
}

}  // namespace
