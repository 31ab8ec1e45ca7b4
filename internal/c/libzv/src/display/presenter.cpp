// The display and idle callbacks: pacing, the hand-over of the newest frame, and the
// layers drawn in display order.
#include "display/presenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "clock/clock.h"
#include "core/statement_flags.h"
#include "display/display.h"
#include "display/display_frame.h"
#include "display/hardware_replay.h"
#include "display/presenter_environment.h"
#include "display/presenter_internal.h"
#include "display/renderer.h"
#include "draw/rounding.h"
#include "image/hardware_queue.h"
#include "platform/alert.h"
#include "platform/process_exit.h"

std::atomic<double> max_fps{60.0};
std::atomic<int32_t> requestedKeyboardOverlayImage{0};

namespace {

// Keeps the display callback from re-entering itself.
bool busy = false;
// The hardware image of the software frame shown, and the order of that frame.
int32_t screen_frame = 0;
int64_t screen_frame_order = 0;
// The 1 x 1 black image the letterbox bars are drawn with.
int32_t letterbox_image = 0;
// Pacing (nanoseconds of clock_ticks_ns). Presents keep to max_fps through an
// allowance: each period adds one present, each present takes one. allowance is what
// was left at allowance_mark; it starts full.
constexpr double full_allowance = std::numeric_limits<double>::infinity();
int64_t allowance_mark = 0;
double allowance = full_allowance;
// The moment of the next look for something new while nobody handed anything over,
// the last look, and the period the look was paced with.
int64_t look_due = 0;
int64_t look_last = 0;
int64_t look_period = 0;
// Whether a display callback is wanted (something was handed over, or the look is due).
bool display_wanted = true;
// When the display callback under way began (-1 outside one): a present is paced
// from its start, so that the time it takes to draw does not slow the pace.
int64_t display_started = -1;

// The words besides the frame that decide what a callback draws. A callback whose
// frame, hardware commands and these words are those of the picture on screen would
// draw that picture again, so it returns without drawing.
struct presenter_look {
    int32_t screen, hardware, hardware1, overlay;
    int32_t full_screen, fullscreen_smooth, resize_auto, resize_snapback;
    bool operator==(const presenter_look&) const = default;
};

presenter_look look_now() {
    return {displayorder_screen.load(relaxed),    displayorder_hardware.load(relaxed),
            displayorder_hardware1.load(relaxed), requestedKeyboardOverlayImage.load(relaxed),
            full_screen.load(),                   fullscreen_smooth.load(),
            resize_auto.load(),                   resize_snapback.load()};
}

// What the picture on screen was drawn from (window thread only).
presenter_look shown_look{};
// The picture shows hardware commands of its frame order, which a later order drops.
bool shown_hardware_draws = false;
// The last picture drawn was not swapped in (Pause held the program).
bool drawn_not_swapped = false;
// The window system lost the window's contents (an uncovered window).
bool exposed = false;

struct frame_choice {
    display_frame_record* current;
    display_frame_record* newest;
};

// The newest ready frame above the one shown becomes shown, older ready or shown
// frames free. The producer may take a ready slot back meanwhile: then choose again.
frame_choice take_newest_frame() {
    for (;;) {
        display_frame_record* current = nullptr;
        for (int32_t i = 0; i < display_frame_count; i++)
            if (display_frame_slot(i)->state.load(std::memory_order_acquire) == FRAME_SHOWN)
                current = display_frame_slot(i);
        int64_t floor = current ? current->order.load(relaxed) : 0;
        display_frame_record* newest = nullptr;
        int64_t newest_order = 0;
        for (int32_t i = 0; i < display_frame_count; i++) {
            display_frame_record* slot = display_frame_slot(i);
            if (slot->state.load(std::memory_order_acquire) != FRAME_READY) continue;
            int64_t order = slot->order.load(relaxed);
            if (order > floor && (!newest || order > newest_order)) {
                newest = slot;
                newest_order = order;
            }
        }
        if (!newest) return {current, current};
        if (!display_frame_transition(newest, FRAME_READY, FRAME_SHOWN)) continue;
        newest_order = newest->order.load(relaxed);
        for (int32_t i = 0; i < display_frame_count; i++) {
            display_frame_record* slot = display_frame_slot(i);
            if (slot == newest || slot->order.load(relaxed) >= newest_order) continue;
            if (display_frame_transition(slot, FRAME_READY, FRAME_FREE)) {
                // The producer may have refilled the slot with a newer frame between
                // the order read and the exchange: that frame goes back to ready.
                if (slot->order.load(relaxed) > newest_order) display_frame_transition(slot, FRAME_FREE, FRAME_READY);
            } else {
                display_frame_transition(slot, FRAME_SHOWN, FRAME_FREE);
            }
        }
        return {current, newest};
    }
}

// Returns whether the frame was drawn.
bool draw_software_screen(const display_frame_record* frame, int32_t layer) {
    int64_t order = frame->order.load(relaxed);
    // Rebuilt whenever the frame differs from the one the image was made from, also
    // after frames went by while the software layer was not drawn.
    if (screen_frame && screen_frame_order != order) {
        // A frame of the same size goes into the texture in place: no texture is
        // made and freed each frame, and the image keeps its index.
        const hardware_img_struct* hw = hardware_img_at(screen_frame);
        if (hw && hw->w == frame->w && hw->h == frame->h && hardware_img_update_texture(screen_frame, frame->pixels)) {
            screen_frame_order = order;
        } else {
            free_hardware_img(screen_frame);
            screen_frame = 0;
        }
    }
    if (!screen_frame) {
        int32_t index = new_hardware_img(frame->w, frame->h, frame->pixels, 0);
        if (!index) {
            gui_alert("Invalid software_screen_hardware_frame!!", "Error", "ok");
            return false;
        }
        if (!hardware_img_at(index)) {
            gui_alert("Invalid software_screen_hardware_frame!", "Error", "ok");
            return false;
        }
        screen_frame = index;
        screen_frame_order = order;
    }
    // Opaque at the bottom; blended by its alpha over earlier layers.
    hardware_img_put(0, 0, frame->w - 1, frame->h - 1, screen_frame, 0, 0, 0, frame->w - 1, frame->h - 1, layer > 1,
                     environment_2d__screen_smooth.load(relaxed));
    hardware_buffer_flush();
    return true;
}

// Whether the frame, drawn opaque, covers every pixel of the window (no letterbox,
// no border): then nothing of the last picture can show through, and the window
// needs no clear before it.
bool screen_covers_window(const display_frame_record* frame) {
    window_rect r = environment_2d__screen_to_window_rect(0, 0, frame->w - 1, frame->h - 1);
    return r.left <= 0 && r.top <= 0 && r.right >= environment__window_width.load(relaxed) - 1 &&
           r.bottom >= environment__window_height.load(relaxed) - 1;
}

void replay_layer(hardware_replay_callback& walk, int64_t frame_order, int32_t layer) {
    hardware_commands_replay(walk, frame_order, layer, renderer_command_executor());
    hardware_buffer_flush();
}

// Black over the window area outside the screen, drawn in screen coordinates.
void draw_letterbox(int32_t screen_width, int32_t screen_height) {
    int32_t kind = environment_2d__letterbox.load(relaxed);
    if (!kind) return;
    if (!letterbox_image || !hardware_img_at(letterbox_image)) {
        static const uint32_t black = 0;
        letterbox_image = new_hardware_img(1, 1, const_cast<uint32_t*>(&black), 0);
        if (!letterbox_image) return;
    }
    if (kind == 1) {
        float x1 = static_cast<float>(environment_2d__screen_x1.load(relaxed));
        float xs = environment_2d__screen_x_scale.load(relaxed);
        float w = static_cast<float>(environment__window_width.load(relaxed));
        int32_t left = truncate_float_to_int32(-x1 / xs - 1.0f);
        int32_t right = truncate_float_to_int32((w - x1 - 1.0f) / xs + 1.0f);
        hardware_img_put(left, 0, -1, screen_height - 1, letterbox_image, 0, 0, 0, 0, 0, 0, 0);
        hardware_img_put(screen_width, 0, right, screen_height - 1, letterbox_image, 0, 0, 0, 0, 0, 0, 0);
    } else {
        float y1 = static_cast<float>(environment_2d__screen_y1.load(relaxed));
        float ys = environment_2d__screen_y_scale.load(relaxed);
        float h = static_cast<float>(environment__window_height.load(relaxed));
        int32_t top = truncate_float_to_int32(-y1 / ys - 1.0f);
        int32_t bottom = truncate_float_to_int32((h - y1 - 1.0f) / ys + 1.0f);
        hardware_img_put(0, top, screen_width - 1, -1, letterbox_image, 0, 0, 0, 0, 0, 0, 0);
        hardware_img_put(0, screen_height, screen_width - 1, bottom, letterbox_image, 0, 0, 0, 0, 0, 0, 0);
    }
    hardware_buffer_flush();
}

void draw_overlay(int32_t screen_width, int32_t screen_height) {
    int32_t handle = requestedKeyboardOverlayImage.load(relaxed);
    if (!handle) return;
    hardware_img_struct* hw = get_hardware_img(handle);
    if (!hw) return;
    hardware_img_put(0, 0, screen_width - 1, screen_height - 1, get_hardware_img_index(handle), 0, 0, 0, hw->w - 1,
                     hw->h - 1, 1, 0);
    hardware_buffer_flush();
}

// Returns whether a hardware command of the frame order was drawn on screen.
bool draw_layers(const display_frame_record* frame, int64_t frame_order) {
    // One reading of the order serves the whole callback.
    int32_t screen = displayorder_screen.load(relaxed);
    int32_t hardware = displayorder_hardware.load(relaxed);
    int32_t hardware1 = displayorder_hardware1.load(relaxed);
    // The screen at the bottom is drawn opaque, before any other layer.
    bool covered = screen == 1 && screen_covers_window(frame);
    renderer_begin_window(!covered);
    hardware_replay_callback walk;
    for (int32_t layer = 1; layer <= 4; layer++) {
        // A frame that could not be drawn leaves the window to be cleared after all.
        if (screen == layer && !draw_software_screen(frame, layer) && covered) renderer_begin_window(true);
        if (hardware == layer) replay_layer(walk, frame_order, HARDWARE_LAYER_MAIN);
        if (hardware1 == layer) replay_layer(walk, frame_order, HARDWARE_LAYER_SECOND);
    }
    // Frees and work aimed at hardware images run even when no hardware layer is shown.
    if (!walk.layers_replayed) replay_layer(walk, frame_order, HARDWARE_LAYER_NONE);
    draw_letterbox(frame->w, frame->h);
    return walk.drew_on_screen;
}

// Step 5: something to show that the window does not show yet. A producer call
// that found the page unchanged still publishes a new order; that alone changes
// the picture only when hardware commands wait for it or the picture on screen
// holds hardware drawing of an older order.
bool something_new(bool new_frame, int64_t frame_order, const presenter_look& look) {
    if (new_frame || exposed || full_screen_set.load() != -1 || os_resize_event.load()) return true;
    if (drawn_not_swapped && !suspend_program.load(relaxed)) return true;
    if (!(look == shown_look)) return true;
    if (last_rendered_hardware_display_frame_order.load(std::memory_order_acquire) == frame_order) return false;
    return shown_hardware_draws || hardware_commands_waiting(frame_order);
}

// The window lost its contents and nothing else changed: the picture on screen,
// hardware drawing included, is the kept one.
bool only_uncovered(bool new_frame, int64_t frame_order, const presenter_look& look) {
    return exposed && shown_hardware_draws && !new_frame && full_screen_set.load() == -1 && !os_resize_event.load() &&
           !drawn_not_swapped && !suspend_program.load(relaxed) && look == shown_look &&
           last_rendered_hardware_display_frame_order.load(std::memory_order_acquire) == frame_order;
}

void present() {
    presenter_expire_resize();
    frame_choice frames = take_newest_frame();
    display_frame_record* newest = frames.newest;
    if (!newest) return;
    // The hardware commands replayed are those of this order, read once.
    int64_t frame_order = last_hardware_display_frame_order.load(std::memory_order_acquire);
    bool new_frame = newest != frames.current;
    // Read before drawing: a change made during the draw brings another callback.
    presenter_look look = look_now();
    if (!something_new(new_frame, frame_order, look)) return;
    if (only_uncovered(new_frame, frame_order, look) &&
        renderer_restore_window(display_x.load(), display_y.load())) {
        exposed = false;
        presenter_window().swap_buffers();
        presenter_presented();
        return;
    }
    exposed = false;

    int32_t fw = newest->w, fh = newest->h;
    environment_2d__screen_width.store(fw, relaxed);
    environment_2d__screen_height.store(fh, relaxed);
    os_resize_event.store(0);
    if (full_screen.load() == 0 && full_screen_set.load() == -1) presenter_follow_frame_size(fw, fh);
    presenter_full_screen_transition(fw, fh);

    int32_t window_width = display_x.load(), window_height = display_y.load();
    environment__window_width.store(window_width, relaxed);
    environment__window_height.store(window_height, relaxed);
    environment_2d_publish(prepare_environment_2d(window_width, window_height, fw, fh, full_screen.load(),
                                                  fullscreen_smooth.load(), resize_auto.load()));

    shown_hardware_draws = draw_layers(newest, frame_order);
    draw_overlay(fw, fh);
    // Hardware drawing cannot be replayed: the picture that holds some is kept.
    if (shown_hardware_draws)
        renderer_keep_window(window_width, window_height);
    else
        renderer_forget_kept_window();
    shown_look = look;
    last_rendered_hardware_display_frame_order.store(frame_order, std::memory_order_release);
    // While Pause holds the program the window keeps its last picture.
    drawn_not_swapped = suspend_program.load(relaxed) != 0;
    if (!drawn_not_swapped) presenter_window().swap_buffers();
    presenter_presented();
}

}  // namespace

int32_t software_screen_hardware_frame() { return screen_frame; }

void presenter_window_exposed() { exposed = true; }

void GLUT_DISPLAY_REQUEST() {
    if (busy) return;
    busy = true;
    display_started = clock_ticks_ns();
    present();
    display_started = -1;
    busy = false;
}

namespace {

// The frame period in nanoseconds.
int64_t pace_period() {
    double fps = max_fps.load(relaxed);
    if (!(fps > 0) || !std::isfinite(fps)) fps = 60.0;
    double period = 1e9 / fps;
    return period < 1e18 ? static_cast<int64_t>(period) : static_cast<int64_t>(1e18);
}

// The most presents the allowance holds: three, or more at high rates. _LIMIT keeps
// its schedule for a frame up to 32 ms late (and a millisecond more, as its clock
// counts whole ones), then hands over the frames it owes at once. A program paced by
// it at the window's rate never gets ahead afterwards, so the allowance must hold that
// backlog besides the present due, or the window would stay behind its frames for good.
double allowance_limit(int64_t period) { return std::max(3.0, 1.0 + 33e6 / static_cast<double>(period)); }

// The allowance now. It grows at the rate in force, so a new _FPS counts from the
// last present, not from a moment the old rate named.
double allowance_at(int64_t now, int64_t period) {
    double grown =
        allowance + static_cast<double>(std::max<int64_t>(now - allowance_mark, 0)) / static_cast<double>(period);
    return std::min(grown, allowance_limit(period));
}

// Allowed within a few nanoseconds of the moment the allowance reaches one present.
constexpr double whole_present = 1.0 - 1e-6;

// When the allowance reaches one present (now when it has).
int64_t present_allowed_at(int64_t now, int64_t period) {
    double left = allowance_at(now, period);
    if (left >= whole_present) return now;
    return now + static_cast<int64_t>(std::ceil((1.0 - left) * static_cast<double>(period)));
}

}  // namespace

void presenter_presented() {
    // The GL driver registers exit handlers of its own as it first draws; exit() must
    // still end the process before they tear down what this thread may be using.
    static bool exit_routed_after_driver = false;
    if (!exit_routed_after_driver) {
        exit_routed_after_driver = true;
        libzv_route_exit_again();
    }
    int64_t now = display_started >= 0 ? display_started : clock_ticks_ns();
    // A present the pace did not ask for (an expose, a resize) takes what is left: the
    // next one then waits a period at most.
    allowance = std::max(allowance_at(now, pace_period()) - 1.0, 0.0);
    allowance_mark = now;
}

void presenter_look_again() { display_wanted = true; }

int64_t GLUT_IDLEFUNC() {
    int64_t now = clock_ticks_ns(), period = pace_period();
    // A new rate counts from the last look, not from a moment the old rate named.
    if (period != look_period) {
        if (look_period) look_due = std::min(look_due, look_last + period);
        look_period = period;
    }
    // With nothing handed over, the window is still looked at once a period (a
    // request that changed the look, an exposure, a paused program let go).
    if (!display_wanted && now >= look_due) display_wanted = true;
    // Something handed over is shown as soon as the allowance has a present: a program
    // that hands frames over at the pace, whatever its phase, never waits for it.
    int64_t allowed_at = present_allowed_at(now, period);
    if (display_wanted && allowed_at <= now) {
        display_wanted = false;
        look_last = now;
        look_due = std::max(look_due + period, now + period / 2);
        presenter_window().post_redisplay();
        return 0;
    }
    int64_t until = display_wanted ? allowed_at : look_due;
    return std::max<int64_t>(until - now, 1);
}

void presenter_reset_for_tests() {
    presenter_window_reset();
    max_fps.store(60.0);
    requestedKeyboardOverlayImage.store(0);
    displayorder_screen.store(1);
    displayorder_hardware.store(2);
    displayorder_glrender.store(3);
    displayorder_hardware1.store(4);
    busy = false;
    screen_frame = 0;
    screen_frame_order = 0;
    letterbox_image = 0;
    allowance_mark = 0;
    allowance = full_allowance;
    look_due = 0;
    look_last = 0;
    look_period = 0;
    display_wanted = true;
    shown_look = {};
    shown_hardware_draws = false;
    drawn_not_swapped = false;
    exposed = false;
    environment_2d_reset();
    presenter_set_window_ops(nullptr);
}
