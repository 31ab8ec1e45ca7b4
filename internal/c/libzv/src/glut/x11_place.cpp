// The window's place and mode on the X server.
#include "glut/x11_place.h"

#include <GL/freeglut.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <vector>

#include "clock/clock.h"
#include "display/presenter.h"
#include "glut/glut_queue.h"
#include "platform/x11_desktop.h"
#include "platform/x11_error_trap.h"
#include "platform/x11_frame.h"
#include "platform/x11_manager_memory.h"

namespace {

struct place {
    int32_t x = 0, y = 0;
    bool operator==(const place&) const = default;
};

Display* display = nullptr;
Window ours = None;
std::atomic<unsigned long> frame_window{0};
// A window the place code selects events on, which may be destroyed meanwhile.
std::atomic<unsigned long> selecting{0};
Atom net_wm_state = None, net_wm_state_fullscreen = None, net_supported = None, net_supporting_wm_check = None;

// Full screen as this layer made it, and the frame's corner from before. Without a
// window manager's full-screen state the window covers the monitor itself: the client
// window stands on the monitor's area (its frame's edges past it), and its place is
// the area's corner.
bool full = false;
bool covering = false;
x11_rect covered;
// Where the frame's corner stood from the client's while it covered the monitor.
place cover_offset;
place windowed;
// A hidden window: its frame's corner.
bool hidden = false;
place hidden_corner;
// A corner the frame must reach once the window manager has placed the window (or an
// area the client must cover): it is checked once the window's geometry has been
// still for a moment (a window manager leaving full screen may put back a place of its
// own after the window asked for one), and corrected by a move or two at most. A few
// seconds on, or after a move of the program's own, it is no longer pursued.
//
// A window manager may read a move otherwise than as the frame's new corner (twm takes
// it as the frame's inside corner): the difference that a move of this layer's left is
// kept for the manager (platform/x11_manager_memory.h, which the dialogs share), and
// every later move asks for the place less it.
struct target_state {
    bool active = false;
    bool cover = false;  // the client covers the monitor (covered), not a corner
    place corner;
    place asked;         // what the last move asked for
    bool moved = false;  // the window stands where that move put it (not a map's place)
    // A move of the program's own: corrected only for a manager that reads moves
    // otherwise; where another keeps the window elsewhere (on the screen), it stays.
    bool own = false;
    int moves = 0;
    int64_t check_at = 0, until = 0;  // milliseconds
};
constexpr int64_t settle_ms = 120, pursue_ms = 3000;
target_state target;
// Shown again in full screen: the state written on the withdrawn window may still be
// taken off by a window manager that finishes the withdrawal late (metacity, when the
// show follows the hide at once); it is asked for again once the window shows without it.
bool full_state_owed = false;
int64_t full_state_until = 0;

// The frame the window manager gives the window, noted for the manager once the
// window first stands framed and still (and again under a manager that frames it
// anew): the dialogs take it as their frame where the manager tells them none.
bool frame_noted = false;
int64_t note_frame_at = 0;

bool frame_corner(place* at) {
    x11_frame_place p;
    if (!x11_frame_of(display, ours, &p)) return false;
    *at = {p.frame.x, p.frame.y};
    return true;
}

bool viewable() {
    XWindowAttributes a;
    return XGetWindowAttributes(display, ours, &a) && a.map_state == IsViewable;
}

std::vector<Atom> atom_list(Window window, Atom property) {
    std::vector<unsigned long> items = x11_property_items(display, window, property, XA_ATOM, 1024);
    return {items.begin(), items.end()};
}

Window window_property(Window window, Atom property) {
    std::vector<unsigned long> items = x11_property_items(display, window, property, XA_WINDOW, 1);
    return items.size() == 1 ? items[0] : None;
}

// A window manager runs that offers the full-screen state: the root names its check
// window, which names itself, and lists the state among those it supports.
bool manager_offers_full_screen() {
    Window root = DefaultRootWindow(display);
    Window check = window_property(root, net_supporting_wm_check);
    if (check == None) return false;
    selecting.store(check);
    bool alive = window_property(check, net_supporting_wm_check) == check;
    XSync(display, False);
    selecting.store(0);
    if (!alive) return false;
    for (Atom a : atom_list(root, net_supported))
        if (a == net_wm_state_fullscreen) return true;
    return false;
}

// The state of a mapped window changes by asking the window manager; that of a
// withdrawn one is written on the window, for the window manager to read at the map.
void set_full_screen_state(bool on) {
    if (hidden) {
        std::vector<Atom> states = atom_list(ours, net_wm_state), kept;
        for (Atom a : states)
            if (a != net_wm_state_fullscreen) kept.push_back(a);
        if (on) kept.push_back(net_wm_state_fullscreen);
        XChangeProperty(display, ours, net_wm_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(kept.data()), int(kept.size()));
        return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = ours;
    e.xclient.message_type = net_wm_state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // add, remove
    e.xclient.data.l[1] = long(net_wm_state_fullscreen);
    e.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// The offset by which the running window manager reads a move (0 until it showed one).
place move_offset() {
    x11_manager_memory known = x11_manager_recall(x11_manager_now(display));
    return {known.move_offset[0], known.move_offset[1]};
}

void start_target(bool cover, place corner, place asked, bool moved, bool own = false) {
    int64_t now = GetTicks();
    target = {true, cover, corner, asked, moved, own, 0, now + settle_ms, now + pursue_ms};
}

// The frame's corner to the place, by a move of the mapped window.
void aim_at(place corner) {
    place d = move_offset();
    place asked{corner.x - d.x, corner.y - d.y};
    start_target(false, corner, asked, true);
    XMoveWindow(display, ours, asked.x, asked.y);
}

// The client over the area, by a move of the mapped window: the frame's corner stands
// where it stands from the client now.
void cover(const x11_rect& area) {
    x11_frame_place p{};
    if (x11_frame_of(display, ours, &p)) cover_offset = {p.frame.x - p.client.x, p.frame.y - p.client.y};
    place d = move_offset();
    place asked{area.x + cover_offset.x - d.x, area.y + cover_offset.y - d.y};
    start_target(true, {area.x, area.y}, asked, true);
    XMoveResizeWindow(display, ours, asked.x, asked.y, unsigned(area.width), unsigned(area.height));
    XRaiseWindow(display, ours);
}

bool shown_full_screen() {
    for (Atom a : atom_list(ours, net_wm_state))
        if (a == net_wm_state_fullscreen) return true;
    return false;
}

// Whether the frame's place after a move of this layer's shows how the window manager
// reads a move: a manager that declares its frames' extents follows the conventions
// (as every one met does), and one that places it anew or keeps it on the screen
// (leaving full screen, at an edge) shows nothing of it. What a manager without
// declared extents shows of a frame wholly on the screen, or of the client over the
// monitor, is its reading of the move.
bool reads_moves_otherwise(const x11_frame_place& p) {
    int32_t extents[4];
    if (x11_frame_extents(display, ours, extents)) return false;
    if (target.cover) return true;
    int screen = DefaultScreen(display);
    return target.corner.x >= 0 && target.corner.y >= 0 &&
           target.corner.x + p.frame.width <= DisplayWidth(display, screen) &&
           target.corner.y + p.frame.height <= DisplayHeight(display, screen);
}

// Once the window manager has placed the window, its frame must stand at the target
// (or its client cover the area).
void check_target() {
    int64_t ticks = GetTicks();
    if (!target.active || ticks < target.check_at) return;
    if (ticks > target.until || hidden || full != target.cover) {
        target.active = false;
        return;
    }
    target.check_at = ticks + settle_ms;
    if (!viewable() || shown_full_screen()) return;
    x11_frame_place p;
    if (!x11_frame_of(display, ours, &p)) return;
    place now = target.cover ? place{p.client.x, p.client.y} : place{p.frame.x, p.frame.y};
    bool sized = !target.cover || (p.client.width == covered.width && p.client.height == covered.height);
    place off{now.x - target.corner.x, now.y - target.corner.y};
    place d = move_offset();
    // Farther off, something else placed it (another client, the manager's own idea).
    bool near = std::abs(off.x) <= x11_most_move_offset && std::abs(off.y) <= x11_most_move_offset;
    bool telling = target.moved && near && reads_moves_otherwise(p);
    if (telling) {
        // The last move put the frame off by this much more than the offset it allowed for.
        d = {d.x + off.x, d.y + off.y};
        x11_manager_note_move_offset(x11_manager_now(display), d.x, d.y);
    }
    if ((off == place{} && sized) || target.moves >= 2 || (target.own && !telling)) {
        target.active = false;
        return;
    }
    target.moves++;
    target.moved = true;
    if (target.cover) {
        cover_offset = {p.frame.x - p.client.x, p.frame.y - p.client.y};
        target.asked = {covered.x + cover_offset.x - d.x, covered.y + cover_offset.y - d.y};
        XMoveResizeWindow(display, ours, target.asked.x, target.asked.y, unsigned(covered.width),
                          unsigned(covered.height));
    } else {
        target.asked = {target.corner.x - d.x, target.corner.y - d.y};
        XMoveWindow(display, ours, target.asked.x, target.asked.y);
    }
    glut_window_metrics_may_change();
    XFlush(display);
}

// A window in full screen shows no frame, and one not yet framed no manager's frame.
void note_frame() {
    int64_t ticks = GetTicks();
    if (frame_noted || hidden || full || ticks < note_frame_at) return;
    note_frame_at = ticks + settle_ms;
    if (!viewable() || shown_full_screen()) return;
    x11_manager_key manager = x11_manager_now(display);
    if (manager.managed && !frame_window.load()) return;
    x11_frame_place p;
    if (!x11_frame_of(display, ours, &p)) return;
    const x11_rect &f = p.frame, &c = p.client;
    if (c.x < f.x || c.y < f.y || c.x + c.width > f.x + f.width || c.y + c.height > f.y + f.height) return;
    const int32_t extents[4] = {c.x - f.x, f.x + f.width - c.x - c.width, c.y - f.y, f.y + f.height - c.y - c.height};
    x11_manager_note_window_extents(manager, extents);
    frame_noted = true;
}

void enter_full_screen() {
    if (!display || full) return;
    if (hidden) {
        windowed = hidden_corner;
    } else if (!frame_corner(&windowed)) {
        windowed = {};
    }
    full = true;
    target.active = false;
    covering = !manager_offers_full_screen();
    if (!covering) {
        set_full_screen_state(true);
    } else {
        // The monitor that holds the window's centre, not the whole screen.
        x11_frame_place p{};
        x11_frame_of(display, ours, &p);
        int screen = DefaultScreen(display);
        covered = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        x11_rect monitor;
        if (x11_monitor_holding(p.client.x + p.client.width / 2, p.client.y + p.client.height / 2, &monitor))
            covered = monitor;
        if (hidden) {
            // Withdrawn: it covers the monitor once it is shown.
            cover_offset = {};
            XMoveResizeWindow(display, ours, covered.x, covered.y, unsigned(covered.width), unsigned(covered.height));
        } else {
            cover(covered);
        }
    }
    glut_window_metrics_may_change();
    XFlush(display);
}

void leave_full_screen() {
    if (!display || !full) return;
    full = false;
    if (!covering) set_full_screen_state(false);
    covering = false;
    if (hidden)
        hidden_corner = windowed;
    else
        aim_at(windowed);
    glut_window_metrics_may_change();
    XFlush(display);
}

void reshape_window(int32_t width, int32_t height) {
    leave_full_screen();
    glutReshapeWindow(width, height);
    glut_window_metrics_may_change();
}

void full_screen_window() { enter_full_screen(); }

constexpr presenter_window_ops place_ops{reshape_window, glutPostRedisplay, full_screen_window, glutSwapBuffers};

// Frames come and go with window managers: the one that holds the window now is
// watched for its moves, which the window itself is not always told of.
void watch_frame() {
    Window top = x11_top_level_of(display, ours);
    unsigned long watched = top != None && top != ours ? top : 0;
    if (watched == frame_window.load()) return;
    if (watched) {
        selecting.store(watched);
        XSelectInput(display, Window(watched), StructureNotifyMask);
        XSync(display, False);
        selecting.store(0);
    }
    frame_window.store(watched);
}

}  // namespace

void x11_place_attach(Display* d, Window window) {
    display = d;
    ours = window;
    net_wm_state = XInternAtom(d, "_NET_WM_STATE", False);
    net_wm_state_fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    net_supported = XInternAtom(d, "_NET_SUPPORTED", False);
    net_supporting_wm_check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    watch_frame();
}

void x11_place_metrics(int32_t metrics[4]) {
    // A hidden window has no frame: its place is the one it will be shown at. A window
    // that covers the monitor stands at the area's corner, its frame past it.
    if (display && hidden && !full) {
        metrics[0] = hidden_corner.x, metrics[1] = hidden_corner.y, metrics[2] = 0, metrics[3] = 0;
        return;
    }
    if (display && full && covering) {
        metrics[0] = covered.x, metrics[1] = covered.y, metrics[2] = 0, metrics[3] = 0;
        return;
    }
    // A window manager may destroy the frame while it is read (putting the window into
    // another): it is read again.
    x11_frame_place p;
    bool read = false;
    for (int i = 0; display && i < 3 && !read; i++) read = x11_frame_of(display, ours, &p);
    if (!read) {
        // The library's own answers walk the frames as well, without a guard.
        std::optional<x11_error_trap> trap;
        if (display) trap.emplace(display);
        for (int i = 0; i < 4; i++) metrics[i] = glutGet(GLenum(i == 0 ? 100 : i == 1 ? 101 : i == 2 ? 506 : 507));
        return;
    }
    metrics[0] = p.client.x, metrics[1] = p.client.y;
    metrics[2] = p.client.x - p.frame.x, metrics[3] = p.client.y - p.frame.y;
}

unsigned long x11_place_frame() { return frame_window.load(); }

bool x11_place_error_expected(const XErrorEvent* error) {
    unsigned long window = selecting.load();
    return window && error->resourceid == window;
}

void x11_place_geometry_changed() {
    if (!display) return;
    glut_window_metrics_may_change();
    int64_t ticks = GetTicks();
    if (target.active) target.check_at = ticks + settle_ms;
    note_frame_at = ticks + settle_ms;
}

void x11_place_idle() {
    if (display && target.active) check_target();
    if (display) note_frame();
    if (display && full_state_owed) {
        if (!full || hidden || covering || GetTicks() > full_state_until) {
            full_state_owed = false;
        } else if (viewable()) {
            full_state_owed = false;
            if (!shown_full_screen()) {
                set_full_screen_state(true);
                glut_window_metrics_may_change();
                XFlush(display);
            }
        }
    }
}

void x11_place_reparented() {
    if (!display) return;
    glut_window_metrics_may_change();
    watch_frame();
    frame_noted = false;
    note_frame_at = GetTicks() + settle_ms;
}

void x11_place_hiding() {
    if (!display || hidden) return;
    place corner;
    if (!full && !frame_corner(&corner)) return;
    hidden = true;
    target.active = false;
    if (!full) hidden_corner = corner;
}

x11_point x11_place_moving(int32_t x, int32_t y) {
    if (!display || hidden) {
        hidden_corner = {x, y};
        return {x, y};
    }
    // The program's own place now, asked for less the offset by which the window
    // manager reads a move, and checked.
    place d = move_offset();
    place asked{x - d.x, y - d.y};
    start_target(false, {x, y}, asked, true, true);
    return {asked.x, asked.y};
}

void x11_place_showing() {
    if (!display || !hidden) return;
    if (full && !covering) {
        // Withdrawn, the window lost its full-screen state; it is mapped with it (set on
        // the window while it is still withdrawn).
        set_full_screen_state(true);
        hidden = false;
        full_state_owed = true;
        full_state_until = GetTicks() + pursue_ms;
        XFlush(display);
        return;
    }
    hidden = false;
    // Withdrawn, the window stands on the root window. A window manager that is told
    // the window has a place of its own puts the frame's corner where the window is
    // when it is mapped; without one, the window itself stands there. One that places
    // it anew is corrected once it is mapped. A window that covers the monitor has its
    // frame's corner where it stood from the client as it covered it.
    place corner = full ? place{covered.x + cover_offset.x, covered.y + cover_offset.y} : hidden_corner;
    if (XSizeHints* hints = XAllocSizeHints()) {
        long supplied = 0;
        if (!XGetWMNormalHints(display, ours, hints, &supplied)) hints->flags = 0;
        hints->flags |= USPosition | PPosition;
        hints->x = corner.x;
        hints->y = corner.y;
        XSetWMNormalHints(display, ours, hints);
        XFree(hints);
    }
    XMoveWindow(display, ours, corner.x, corner.y);
    if (full)
        start_target(true, {covered.x, covered.y}, corner, false);
    else
        start_target(false, corner, corner, false);
    glut_window_metrics_may_change();
    XFlush(display);
}

void x11_place_iconify() {
    if (!display) return;
    XIconifyWindow(display, ours, DefaultScreen(display));
    XFlush(display);
}

void x11_place_install_window_ops() { presenter_set_window_ops(&place_ops); }
