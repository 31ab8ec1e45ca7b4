// Traps for X errors about windows that other clients own: a window gone is an answer,
// on any thread and connection, and a trap takes only its own connection's errors.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would hit.
#include <X11/Xlib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/x11_error_trap.h"
#include "platform/x11_frame.h"

namespace {

// A window that existed and is gone, as a frame destroyed by its window manager.
Window gone_window(Display* d) {
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, w);
    XSync(d, False);
    return w;
}

TEST(X11ErrorTrap, AWindowGoneIsAnAnswerOnEveryThreadAndConnection) {
    XInitThreads();
    constexpr int threads = 4, rounds = 300;
    Display* shared = XOpenDisplay(nullptr);
    ASSERT_NE(shared, nullptr);
    std::atomic<int> wrong{0};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; t++) {
        running.emplace_back([&, t] {
            // Half the threads on connections of their own, half on one they share.
            Display* own = t % 2 ? XOpenDisplay(nullptr) : shared;
            if (!own) {
                wrong++;
                return;
            }
            Window gone = gone_window(own);
            Window root = DefaultRootWindow(own);
            for (int i = 0; i < rounds; i++) {
                {
                    x11_error_trap trap(own);
                    XSelectInput(own, gone, StructureNotifyMask);  // no reply: the error comes later
                    if (!trap.failed()) wrong++;
                }
                if (x11_top_level_of(own, gone) != None) wrong++;
                x11_frame_place place;
                if (x11_frame_of(own, gone, &place)) wrong++;
                // A window that exists gives its answer, and the trap records nothing.
                if (x11_top_level_of(own, root) != root) wrong++;
                if (t % 2) {
                    x11_error_trap trap(own);
                    XWindowAttributes a;
                    if (!XGetWindowAttributes(own, root, &a) || trap.failed()) wrong++;
                }
            }
            if (own != shared) XCloseDisplay(own);
        });
    }
    for (std::thread& t : running) t.join();
    XCloseDisplay(shared);
    EXPECT_EQ(wrong.load(), 0);
}

// An error on another connection while a trap stands is not the trap's.
TEST(X11ErrorTrap, ATrapTakesOnlyItsOwnConnectionsErrors) {
    XInitThreads();
    Display* a = XOpenDisplay(nullptr);
    Display* b = XOpenDisplay(nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Window gone = gone_window(b);
    {
        x11_error_trap on_a(a);
        x11_error_trap on_b(b);
        XMapWindow(b, gone);
        EXPECT_TRUE(on_b.failed());
        EXPECT_FALSE(on_a.failed());
    }
    XCloseDisplay(a);
    XCloseDisplay(b);
}

}  // namespace
