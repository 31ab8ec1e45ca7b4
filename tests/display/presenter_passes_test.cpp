// The passes a picture needs: a colour clear only where the screen does not cover the
// window opaque, the window's depth cleared only before a draw that tests it, and
// opaque puts drawn without multisampling on a multisampled window.
#include "display/presenter_fixture.h"

namespace {

const std::string colour_clear = fake_gl::call("clear", {GL_COLOR_BUFFER_BIT});
const std::string depth_clear = fake_gl::call("clear", {GL_DEPTH_BUFFER_BIT});

// A window, a frame and a display order, and whether the picture starts with a clear.
struct cover_case {
    const char* name;
    int32_t window_w, window_h, frame_w, frame_h;
    int32_t full;       // full_screen: 0 windowed, 1 stretched, 2 square pixels
    int32_t order[4];   // _DISPLAYORDER codes
    bool cleared;
};
class ScreenCover : public PresenterTest, public testing::WithParamInterface<cover_case> {};

TEST_P(ScreenCover, TheWindowIsClearedUnlessTheScreenCoversItFirst) {
    const cover_case& c = GetParam();
    window_size(c.window_w, c.window_h);
    resize_pending = 0;
    full_screen = c.full;
    sub__displayorder(c.order[0], c.order[1], c.order[2], c.order[3]);
    produced(2, 1, c.frame_w, c.frame_h);
    GLUT_DISPLAY_REQUEST();
    ASSERT_EQ(fake_window::swaps, 1);
    EXPECT_EQ(fake_gl::count(colour_clear), c.cleared ? 1 : 0);
    int64_t first_draw = position(fake_gl::call("draw_arrays", {0, 6}));
    if (c.cleared && first_draw >= 0) {
        EXPECT_LT(position(colour_clear), first_draw);
    }
    EXPECT_EQ(fake_gl::count(depth_clear), 0) << "nothing tested depth";
    EXPECT_EQ(fake_gl::count(fake_gl::call("clear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT})), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenCover,
    testing::Values(cover_case{"FrameOfTheWindowSize", 640, 400, 640, 400, 0, {1, 2, 3, 4}, false},
                    cover_case{"StretchedOverTheWholeWindow", 800, 600, 320, 200, 1, {1, 2, 3, 4}, false},
                    cover_case{"SmallerFrameTopLeft", 640, 400, 320, 200, 0, {1, 2, 3, 4}, true},
                    cover_case{"Letterboxed", 800, 400, 320, 200, 2, {1, 2, 3, 4}, true},
                    cover_case{"ScreenAboveTheHardwareLayer", 640, 400, 640, 400, 0, {2, 1, 0, 0}, true},
                    cover_case{"NoScreenLayer", 640, 400, 640, 400, 0, {2, 0, 0, 0}, true}),
    [](const testing::TestParamInfo<cover_case>& info) { return std::string(info.param.name); });

using RendererPasses = RendererTest;

void triangle(int32_t source, int32_t dest, int32_t depth_mode) {
    hardware_img_tri3d(0, 0, -1, 1, 0, -1, 0, 1, -1, source, dest, 0, 0, 3, 0, 0, 3, 0, 0, 0, depth_mode);
}

TEST_F(RendererPasses, TheWindowDepthIsClearedOnceAPictureBeforeTheFirstDrawThatTestsIt) {
    environment(640, 400, 640, 400);
    int32_t a = image(4, 4);
    renderer_begin_window(true);
    triangle(a, 0, 0);
    EXPECT_EQ(fake_gl::count(depth_clear), 0);
    triangle(a, 0, 1);
    triangle(a, 0, 2);
    triangle(a, 0, 1);
    hardware_buffer_flush();
    ASSERT_EQ(fake_gl::count(depth_clear), 1);
    // After the triangle that tests nothing is drawn, before the first that does.
    int64_t first_draw = position(fake_gl::call("draw_arrays", {0, 3}));
    int64_t clear = position(depth_clear);
    EXPECT_LT(first_draw, clear);
    EXPECT_GE(position(fake_gl::call("draw_arrays", {0, 3}), static_cast<size_t>(clear)), 0);

    // The next picture clears again, though the depth mode in force did not change.
    renderer_begin_window(true);
    triangle(a, 0, 1);
    EXPECT_EQ(fake_gl::count(depth_clear), 2);
    // A clear the program asked for serves the picture.
    renderer_begin_window(true);
    clear_depthbuffer(0);
    triangle(a, 0, 1);
    EXPECT_EQ(fake_gl::count(depth_clear), 3);
    // Depth tested on an image clears the image's depth texture once, not the window's.
    int32_t target = image(8, 8);
    renderer_begin_window(true);
    triangle(a, target, 1);
    triangle(a, target, 1);
    EXPECT_EQ(fake_gl::count(depth_clear), 4);
    triangle(a, 0, 2);
    EXPECT_EQ(fake_gl::count(depth_clear), 5);
    // Locked depth writes: the clear still writes.
    hardware_buffer_flush();
    size_t before = fake_gl::calls.size();
    renderer_begin_window(true);
    triangle(a, 0, 2);
    std::vector<std::string> made(fake_gl::calls.begin() + static_cast<int64_t>(before), fake_gl::calls.end());
    EXPECT_EQ(made, (std::vector<std::string>{colour_clear, fake_gl::call("depth_mask", {1}), depth_clear,
                                              fake_gl::call("depth_mask", {0})}));
}

TEST_F(RendererPasses, OpaqueOneToOnePutsAloneDrawWithoutMultisampling) {
    for (GLint samples : {1, 0}) {
        SCOPED_TRACE(samples);
        renderer_reset_for_tests();
        fake_gl::calls.clear();
        fake_gl::sample_buffers = samples;
        renderer_window_start();
        environment(640, 400, 640, 400);
        int32_t a = image(4, 4);
        const std::string off = fake_gl::call("disable", {GL_MULTISAMPLE});
        const std::string on = fake_gl::call("enable", {GL_MULTISAMPLE});
        hardware_img_put(0, 0, 3, 3, a, 0, 0, 0, 3, 3, 0, 0);
        hardware_img_put(10, 0, 13, 3, a, 0, 0, 0, 3, 3, 0, 0);
        EXPECT_EQ(fake_gl::count(off), samples);
        EXPECT_EQ(renderer_batch_vertex_floats(), 24) << "opaque puts share a draw";
        hardware_img_put(20, 0, 23, 3, a, 0, 0, 0, 3, 3, 1, 0);  // blended
        hardware_img_tri2d(0, 0, 3, 0, 0, 3, a, 0, 0, 0, 3, 0, 0, 3, 1, 0);
        triangle(a, 0, 0);
        hardware_img_put(33, 3, 30, 0, a, 0, 0, 0, 3, 3, 0, 0);  // mirrored both ways
        hardware_buffer_flush();
        EXPECT_EQ(fake_gl::count(off), 2 * samples);
        EXPECT_EQ(fake_gl::count(on), samples);
        if (samples) {
            // The opaque puts are drawn before multisampling comes back on.
            EXPECT_LT(position(fake_gl::call("draw_arrays", {0, 12})), position(on));
        }
        // Scaled or smoothed, a put keeps the samples.
        hardware_img_put(40, 0, 47, 3, a, 0, 0, 0, 3, 3, 0, 0);
        hardware_img_put(50, 0, 53, 3, a, 0, 0, 0, 3, 3, 0, 1);
        hardware_buffer_flush();
        EXPECT_EQ(fake_gl::count(on), 2 * samples);
        EXPECT_EQ(fake_gl::count(off), 2 * samples);
    }
}

// Every draw is white: texels replace the colour rather than being multiplied by it.
TEST_F(RendererPasses, TexelsReplaceTheWhiteColourTheyWouldBeMultipliedBy) {
    environment(640, 400, 640, 400);
    set_render_dest(0);
    set_view(1);
    set_view(2);
    EXPECT_EQ(fake_gl::count(fake_gl::call("tex_envi", {GL_TEXTURE_ENV_MODE, GL_REPLACE})), 1);
    EXPECT_EQ(fake_gl::count(fake_gl::call("color4f", {1, 1, 1, 1})), 1);
    renderer_every_pass_for_tests(true);
    set_view(1);
    EXPECT_EQ(fake_gl::count(fake_gl::call("tex_envi", {GL_TEXTURE_ENV_MODE, GL_MODULATE})), 1);
    renderer_every_pass_for_tests(false);
}

}  // namespace
