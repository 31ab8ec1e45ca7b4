// The presenter's display callback against a producer thread: frames are taken in
// order, never torn, and the last frame made is the one finally shown. Hardware
// images made by the program thread while the presenter makes its own.
#include <atomic>
#include <thread>
#include <vector>

#include "display/presenter_fixture.h"
#include "image/image_statements.h"

namespace {

using PresenterRace = PresenterTest;

TEST_F(PresenterRace, FramesArriveInOrderAndTheLastOneIsShown) {
    constexpr int32_t frames = 3000;
    int32_t index = imgnew(16, 16, 32);
    set_display_page(index);
    set_write_page(index);
    img_struct* page = img_get(index);
    window_size(16, 16);

    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (uint32_t n = 1; n <= frames; n++) {
            for (int32_t p = 0; p < 256; p++) memcpy(page->pixels + p * 4, &n, 4);
            display();
        }
        done.store(true, std::memory_order_release);
    });
    int64_t out_of_order = 0, torn = 0;
    uint32_t last = 0;
    auto check = [&] {
        GLUT_DISPLAY_REQUEST();
        if (fake_gl::uploaded.empty()) return;
        uint32_t v = fake_gl::uploaded[0];
        for (uint32_t p : fake_gl::uploaded) torn += p != v;
        out_of_order += v < last;
        last = v;
    };
    while (!done.load(std::memory_order_acquire)) check();
    producer.join();
    check();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(out_of_order, 0);
    EXPECT_EQ(last, static_cast<uint32_t>(frames)) << "the last frame made was not shown";
}

}  // namespace

namespace {

// The program thread makes and frees hardware images (_COPYIMAGE 33, _FREEIMAGE)
// while the presenter makes a new screen image for every frame: both sides' images
// stay intact and apart, and the frees all run.
using HardwareImageRace = PresenterTest;

TEST_F(HardwareImageRace, ProgramAndPresenterMakeImagesTogether) {
    constexpr int32_t frames = 400, copies = 400;
    int32_t source = func__newimage(8, 8, 32, 3);
    ASSERT_LT(source, -1);
    window_size(16, 16);

    std::atomic<bool> done{false};
    std::vector<int32_t> bad;
    std::thread program([&] {
        for (int32_t n = 0; n < copies; n++) {
            int32_t handle = func__copyimage(source, 33, 3);
            const hardware_img_struct* hw = get_hardware_img(handle);
            if (!hw || hw->w != 8 || hw->h != 8) bad.push_back(handle);
            if (n % 2) sub__freeimage(handle, 1);
        }
        done.store(true, std::memory_order_release);
    });
    int64_t order = 1;
    auto show = [&] {
        produced(static_cast<int32_t>(order % 2), order, 16, 16);
        order++;
        GLUT_DISPLAY_REQUEST();
        fake_gl::calls.clear();
        fake_gl::drawn.clear();
    };
    for (int32_t n = 0; n < frames || !done.load(std::memory_order_acquire); n++) show();
    program.join();
    show();
    EXPECT_TRUE(bad.empty()) << "copies without their own record: " << bad.size();
    EXPECT_TRUE(alerts().empty()) << alerts().front();
    // The presenter's screen image is its own: no program handle names it.
    int32_t screen = software_screen_hardware_frame();
    ASSERT_NE(hardware_img_at(screen), nullptr);
    EXPECT_EQ(get_hardware_img(HARDWARE_IMG_HANDLE_OFFSET + screen), nullptr);
}

}  // namespace

namespace {

// A handle the program freed names a list index that the presenter takes again for its
// own screen image at every frame: a lookup of the stale handle on the program thread
// never finds that image (so _PUTIMAGE, _WIDTH or _FREEIMAGE of it give error 258),
// whatever moment of the reuse it meets. Run under ThreadSanitizer too.
TEST_F(HardwareImageRace, AFreedHandleNeverFindsThePresentersImage) {
    int32_t source = func__newimage(8, 8, 32, 3);
    int32_t handle = func__copyimage(source, 33, 3);
    int32_t index = get_hardware_img_index(handle);
    sub__freeimage(handle, 1);
    hardware_img_remove(index);  // the renderer's free, without its GL part
    window_size(16, 16);

    std::atomic<bool> done{false};
    std::atomic<int64_t> found{0}, lookups{0};
    std::thread program([&] {
        int64_t n = 0, wrong = 0;
        while (!done.load(std::memory_order_acquire)) {
            for (int32_t i = 0; i < 64; i++) wrong += get_hardware_img(handle) != nullptr;
            n += 64;
        }
        found.store(wrong);
        lookups.store(n);
    });
    int64_t order = 1, reused = 0;
    for (int32_t frame = 0; frame < 40000; frame++) {
        produced(static_cast<int32_t>(order % 2), order, 16, 16);
        order++;
        GLUT_DISPLAY_REQUEST();
        reused += software_screen_hardware_frame() == index;
        fake_gl::calls.clear();
        fake_gl::drawn.clear();
    }
    done.store(true, std::memory_order_release);
    program.join();
    EXPECT_GT(reused, 0) << "the presenter never took the freed index";
    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(found.load(), 0) << "of " << lookups.load() << " lookups";
}

}  // namespace
