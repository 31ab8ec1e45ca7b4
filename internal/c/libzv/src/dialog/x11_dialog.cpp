// The graphic dialogs' window: connection, properties, placement, focus, events and drawing.
#include "dialog/x11_dialog.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <cstring>
#include <utility>

#include "dialog/dialog_layer.h"
#include "dialog/x11_dialog_place.h"
#include "dialog/x11_keysym.h"
#include "glut/x11_window.h"
#include "platform/x11_desktop.h"
#include "platform/x11_error_trap.h"
#include "platform/x11_frame.h"
#include "platform/x11_manager_memory.h"
#include "platform/x11_own_connections.h"
#include "platform/x11_text_property.h"

// A connection kept for the life of the process with its fonts, input method and
// colours: Xft and Xrender keep per-connection caches that go stale when a connection
// closes, so connections are never closed.
struct dx_connection {
    Display* display = nullptr;
    XftFont* font = nullptr;
    XftFont* bold = nullptr;
    XIM im = nullptr;
    std::vector<std::pair<uint32_t, XftColor>>* colours = nullptr;
    // An unmapped window whose moves go through the window manager after a
    // frame-extents request (see ask_frame_extents); made at the first request and kept,
    // so that no window of ours comes and goes under other clients' reading of the tree.
    Window mark = 0;
    int32_t mark_x = -100;
};

struct dx_window {
    dx_connection* connection = nullptr;
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    Pixmap back = 0;
    GC gc = nullptr;
    XftDraw* draw = nullptr;
    XftFont* font = nullptr;
    XftFont* bold = nullptr;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    int depth = 0;
    XIM im = nullptr;
    XIC ic = nullptr;
    Atom wm_protocols = 0, wm_delete = 0;
    int32_t width = 0, height = 0;
    Window owner = 0;
    bool owner_had_focus = false;
    // The owner is looked at while the dialog is up (see look_at_owner): when it is
    // next due, and until when a dialog that let go of its owner waits to show again
    // for the focus (0: it does not wait).
    uint64_t owner_look_ms = 0;
    uint64_t focus_until_ms = 0;
    bool popup = false;
    // Where the frame goes: centred on this point, given in half pixels (the centre of
    // an owner of odd size lies between two), and whole on the monitor.
    x11_rect monitor;
    int32_t centre2_x = 0, centre2_y = 0;
    // The frame's extents around the window (left, right, top, bottom), as the window
    // manager gives them before the map or shows them after it; 0 until known.
    int32_t extents[4] = {0, 0, 0, 0};
    // The extents are known before the map: the window asks for its frame's corner
    // (north-west gravity), where every window manager met puts the frame's corner at
    // the map. Otherwise it asks for its centre (centre gravity), where most put the
    // centre of whatever frame they add. Extents that the window manager told for this
    // very window are sure; those it showed for an earlier dialog, or that the owner's
    // frame suggests, are checked once the frame shows, like an unknown frame.
    bool extents_known = false;
    bool extents_told = false;
    // The window manager, and what it showed of its frames before this window.
    x11_manager_key manager;
    // Where a move of a north-west gravity window puts the frame's corner, less the
    // place asked for (twm: its border backwards).
    int32_t move_offset[2] = {0, 0};
    // The place last asked for.
    int32_t asked_x = 0, asked_y = 0;
    // The check of the place after the map, run from dx_next_event so that the
    // dialog draws and answers meanwhile.
    struct {
        bool pending = false;
        uint64_t next_ms = 0, deadline_ms = 0;
        x11_frame_place last{};   // the frame read last
        int alike = 0;            // reads in a row that found it there
        int moves = 0;
        x11_rect moved_from{};    // the settled frame before the last move
    } check;
};

namespace {

// Xft's per-display bookkeeping is shared by all connections and has no lock of its own.
std::recursive_mutex& xft_lock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

// The modal dialogs' connection (used under the dialog lock) and the notifier's.
dx_connection dialog_connection, notifier_connection;

uint64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

XftColor* colour(dx_window* w, uint32_t rgb) {
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    auto& colours = *w->connection->colours;
    for (auto& [value, c] : colours)
        if (value == rgb) return &c;
    XRenderColor rc;
    rc.red = uint16_t(((rgb >> 16) & 255) * 257);
    rc.green = uint16_t(((rgb >> 8) & 255) * 257);
    rc.blue = uint16_t((rgb & 255) * 257);
    rc.alpha = 0xFFFF;
    XftColor c;
    if (!XftColorAllocValue(w->display, w->visual, w->colormap, &rc, &c)) c.pixel = 0, c.color = rc;
    colours.emplace_back(rgb, c);
    return &colours.back().second;
}

XftFont* open_font(Display* d, int screen, const char* name, const char* fallback) {
    XftFont* f = XftFontOpenName(d, screen, name);
    return f ? f : XftFontOpenName(d, screen, fallback);
}

// Opens the connection on first use (and again after a failed try). One whose server
// died or stopped answering is dropped, and no other opens in a program without a
// window (platform/x11_own_connections.h).
bool connect(dx_connection* c) {
    if (c->display) return !x11_own_dropped(c->display);
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    Display* d = x11_own_open(dialog_env_display());
    if (!d) return false;
    x11_own_span span(d);
    int screen = DefaultScreen(d);
    c->font = open_font(d, screen, "Arial-9", "sans-9");
    c->bold = open_font(d, screen, "Arial-9:bold", "sans-9:bold");
    if (!c->font || !c->bold) return false;  // not closed: Xft may already keep state for it
    c->im = XOpenIM(d, nullptr, nullptr, nullptr);
    c->colours = new std::vector<std::pair<uint32_t, XftColor>>;
    c->display = d;
    return !x11_own_dropped(d);
}

void set_utf8_property(Display* d, Window win, const char* name, const std::string& text) {
    x11_set_text_property(d, win, XInternAtom(d, name, False), XInternAtom(d, "UTF8_STRING", False), text, true);
}

void set_atom_property(Display* d, Window win, const char* name, const char* value) {
    Atom a = XInternAtom(d, value, False);
    XChangeProperty(d, win, XInternAtom(d, name, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&a), 1);
}

// The program's window while it is shown; 0 otherwise.
Window viewable_owner(Display* d) {
    Window owner = x11_window_id();
    if (!owner || x11_window_destroyed()) return 0;
    // Another client may destroy it at any moment.
    x11_error_trap trap(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, owner, &a) || a.map_state != IsViewable || trap.failed()) return 0;
    return owner;
}

// An owner hidden while its dialog is up takes the dialog with it while it is iconified,
// and brings it back when it is restored. One withdrawn from the screen (a hide that
// the window thread carries out after the dialog took the window as its owner) never
// comes back while the program waits in the dialog, and the window manager may keep
// the dialog hidden with it (iconified together before): the dialog then lets go of
// it and shows by itself, as one opened without an owner. A withdrawn window is
// unmapped with no state from the window manager (none, or withdrawn); an iconified
// one has the iconic state. The owner is looked at every quarter second.
constexpr int owner_look_every_ms = 250, focus_wait_ms = 2000, focus_look_ms = 20;

bool owner_withdrawn(dx_window* w) {
    Display* d = w->display;
    if (x11_window_destroyed()) return true;
    // Another client may destroy it at any moment.
    x11_error_trap trap(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w->owner, &a)) return true;
    if (a.map_state != IsUnmapped) return false;
    Atom wm_state = XInternAtom(d, "WM_STATE", False);
    std::vector<unsigned long> state = x11_property_items(d, w->owner, wm_state, wm_state, 1);
    return trap.failed() || state.empty() || state[0] == WithdrawnState;
}

void look_at_owner(dx_window* w) {
    Display* d = w->display;
    uint64_t now = now_ms();
    if (!w->owner || now < w->owner_look_ms) return;
    w->owner_look_ms = now + owner_look_every_ms;
    if (!owner_withdrawn(w)) return;
    w->owner = 0;
    w->owner_had_focus = false;
    XDeleteProperty(d, w->window, XA_WM_TRANSIENT_FOR);
    // Mapping a window that the window manager keeps iconified asks it to show it; a
    // dialog in view stays as it is.
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w->window, &a) && a.map_state == IsViewable) {
        XFlush(d);
        return;
    }
    XMapRaised(d, w->window);
    XFlush(d);
    w->focus_until_ms = now + focus_wait_ms;
}

// A dialog shown again after it let go of its owner takes the focus once it is viewable.
void focus_when_shown(dx_window* w) {
    if (!w->focus_until_ms) return;
    Display* d = w->display;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w->window, &a) && a.map_state == IsViewable) {
        // It may go out of sight again meanwhile.
        x11_error_trap trap(d);
        XSetInputFocus(d, w->window, RevertToParent, CurrentTime);
        w->focus_until_ms = 0;
    } else if (now_ms() >= w->focus_until_ms) {
        w->focus_until_ms = 0;
    }
}

// X carries window and pixmap sizes in 16 unsigned bits; the boxes cut their text to
// the screen, and this keeps any size from wrapping.
int32_t window_extent(int32_t v) { return std::clamp(v, 1, 65535); }

// A dialog with an owner is centred on the owner's frame and stands on the monitor
// that holds the owner's centre; one without it, and the notification, belong to the
// desktop, the primary monitor. Without the runtime's own X connection the screen
// stands for both.
void choose_area(dx_window* w) {
    const x11_rect screen{0, 0, DisplayWidth(w->display, w->screen), DisplayHeight(w->display, w->screen)};
    x11_frame_place owner;
    if (w->owner && x11_frame_of(w->display, w->owner, &owner)) {
        w->centre2_x = 2 * owner.frame.x + owner.frame.width;
        w->centre2_y = 2 * owner.frame.y + owner.frame.height;
        if (!x11_monitor_holding(w->centre2_x / 2, w->centre2_y / 2, &w->monitor)) w->monitor = screen;
        return;
    }
    if (!x11_desktop_area(&w->monitor)) w->monitor = screen;
    w->centre2_x = 2 * w->monitor.x + w->monitor.width;
    w->centre2_y = 2 * w->monitor.y + w->monitor.height;
}

int32_t frame_width(const dx_window* w) { return w->width + w->extents[0] + w->extents[1]; }
int32_t frame_height(const dx_window* w) { return w->height + w->extents[2] + w->extents[3]; }

// The place to ask for: the frame's corner, or with centre gravity the window's
// corner for its centre to stand on the frame's (extents still unknown count as 0).
void place(dx_window* w, int32_t* x, int32_t* y) {
    const x11_rect& area = w->monitor;
    if (w->popup) {
        *x = std::max(area.x, area.x + area.width - w->width - 16);
        *y = std::max(area.y, area.y + area.height - w->height - 48);
        return;
    }
    *x = dx_frame_start(w->centre2_x, frame_width(w), area.x, area.width);
    *y = dx_frame_start(w->centre2_y, frame_height(w), area.y, area.height);
    if (w->extents_known) return;
    *x = dx_centred_window_start(*x, frame_width(w), w->width);
    *y = dx_centred_window_start(*y, frame_height(w), w->height);
}

// A window manager that offers it tells the frame's extents before the window is
// mapped (on the window, as _NET_FRAME_EXTENTS), so that the frame is placed whole at
// once. A manager takes its clients' requests in turn: the move of an unmapped window
// of ours, asked right after the request, reaches it after the request, and when it
// grants the move without having answered, the request went unanswered (fluxbox lists
// it and never answers). Without that sign (a manager that does not grant the move)
// the answer is awaited for at most 200 ms. One that lets a request go unanswered is
// not asked again.
constexpr int answer_deadline_ms = 200;

void ask_frame_extents(dx_window* w) {
    Display* d = w->display;
    Window root = RootWindow(d, w->screen);
    Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    bool offered = false;
    for (unsigned long atom : x11_property_items(d, root, supported, XA_ATOM, 4096))
        offered = offered || atom == request;
    if (!offered) return;
    dx_connection* c = w->connection;
    if (!c->mark) {
        XSetWindowAttributes attributes;
        attributes.event_mask = StructureNotifyMask;
        c->mark = XCreateWindow(d, root, c->mark_x, -100, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                                &attributes);
    }
    const Window mark = c->mark;
    // Its earlier moves are answered already, or come before this one's: only a
    // notice of the place asked now counts.
    c->mark_x = c->mark_x == -100 ? -99 : -100;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w->window;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XMoveWindow(d, mark, c->mark_x, -100);
    XFlush(d);
    bool passed = false;
    for (uint64_t deadline = now_ms() + answer_deadline_ms;;) {
        if (x11_frame_extents(d, w->window, w->extents)) {
            w->extents_told = w->extents_known = true;
            x11_manager_note_dialog_extents(w->manager, w->extents);
            break;
        }
        // Property changes on the unmapped window (the answer among them), and the
        // mark's move; nothing else reads them. The answer, when it comes, comes before
        // the move: it is looked for once more after the move is seen.
        XEvent change;
        bool changed = false;
        while (XCheckTypedWindowEvent(d, w->window, PropertyNotify, &change)) changed = true;
        if (changed) continue;
        if (passed) {
            x11_manager_note_unanswered(w->manager);
            break;
        }
        while (XCheckTypedWindowEvent(d, mark, ConfigureNotify, &change))
            passed = passed || change.xconfigure.x == c->mark_x;
        if (passed) continue;
        uint64_t now = now_ms();
        if (now >= deadline) {
            x11_manager_note_unanswered(w->manager);
            break;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, int(std::min<uint64_t>(deadline - now, 10)));
    }
}

bool holds(const x11_rect& outer, const x11_rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
           outer.y + outer.height >= inner.y + inner.height;
}

// A window manager that names no check window (twm) declares nothing of its frames
// and puts a window's frame at its place asked at the map whatever its gravity: a box
// without an owner, its frame unknown, would show off its place and move. Where the
// program's window has not shown that manager's frame (a console program, or one whose
// window has not shown yet), a window that the user never sees is framed once: 1 x 1,
// mapped far outside the screen, taking no focus (no input, user time 0) and asking to
// be kept off task bars and pagers, and withdrawn as soon as its frame shows. The
// frame it shows is noted as the program's window's would be; false without one
// within the answer's deadline.
bool probe_frame(dx_window* w) {
    Display* d = w->display;
    Window root = RootWindow(d, w->screen);
    XSetWindowAttributes attributes;
    attributes.event_mask = StructureNotifyMask;
    Window probe = XCreateWindow(d, root, -10000, -10000, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWEventMask, &attributes);
    if (XSizeHints* hints = XAllocSizeHints()) {
        hints->flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
        hints->x = hints->y = -10000;
        hints->min_width = hints->max_width = hints->min_height = hints->max_height = 1;
        hints->win_gravity = NorthWestGravity;
        XSetWMNormalHints(d, probe, hints);
        XFree(hints);
    }
    if (XWMHints* wm = XAllocWMHints()) {
        wm->flags = InputHint | StateHint;
        wm->input = False;
        wm->initial_state = NormalState;
        XSetWMHints(d, probe, wm);
        XFree(wm);
    }
    Atom states[2] = {XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False),
                      XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False)};
    XChangeProperty(d, probe, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 2);
    long never = 0;
    XChangeProperty(d, probe, XInternAtom(d, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&never), 1);
    set_atom_property(d, probe, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    XMapWindow(d, probe);
    XFlush(d);
    bool framed = false;
    int32_t extents[4] = {0, 0, 0, 0};
    for (uint64_t deadline = now_ms() + answer_deadline_ms; !framed;) {
        // Mapped by the manager once it is in its frame.
        XEvent e;
        bool mapped = false;
        while (XCheckTypedWindowEvent(d, probe, MapNotify, &e)) mapped = true;
        x11_frame_place p;
        if (mapped && x11_frame_of(d, probe, &p) && holds(p.frame, p.client) && !(p.frame == p.client)) {
            extents[0] = p.client.x - p.frame.x;
            extents[2] = p.client.y - p.frame.y;
            extents[1] = p.frame.width - p.client.width - extents[0];
            extents[3] = p.frame.height - p.client.height - extents[2];
            framed = true;
            break;
        }
        uint64_t now = now_ms();
        if (now >= deadline) break;
        pollfd f{ConnectionNumber(d), POLLIN, 0};
        poll(&f, 1, int(std::min<uint64_t>(deadline - now, 10)));
    }
    XWithdrawWindow(d, probe, w->screen);
    XDestroyWindow(d, probe);
    XSync(d, False);
    XEvent gone;
    while (XCheckWindowEvent(d, probe, StructureNotifyMask, &gone)) {
    }
    if (framed) x11_manager_note_window_extents(w->manager, extents);
    return framed;
}

// The frame's extents before the map: as the window manager showed them for an earlier
// dialog, else as it tells them now, else as it frames the owner (the same manager
// gives a dialog the frame it gives the owner, or the check finds out), except that a
// window of fixed size has no resize handle along its bottom, which some give the
// owner (fluxbox, openbox): its bottom edge is taken as wide as the sides. A box
// without an owner, under a manager that declares nothing of its frames, takes the
// frame it gave the program's window (or a probe).
void learn_extents(dx_window* w) {
    x11_manager_memory known = x11_manager_recall(w->manager);
    if (known.move_offset_known) w->move_offset[0] = known.move_offset[0], w->move_offset[1] = known.move_offset[1];
    if (known.dialog_extents_known) {
        for (int i = 0; i < 4; i++) w->extents[i] = known.dialog_extents[i];
        w->extents_known = true;
        return;
    }
    if (!known.request_unanswered) ask_frame_extents(w);
    if (w->extents_known) return;
    x11_frame_place owner;
    if (w->owner) {
        if (!x11_frame_of(w->display, w->owner, &owner) || !holds(owner.frame, owner.client)) return;
        w->extents[0] = owner.client.x - owner.frame.x;
        w->extents[2] = owner.client.y - owner.frame.y;
        w->extents[1] = owner.frame.width - owner.client.width - w->extents[0];
        w->extents[3] = std::min(w->extents[0], w->extents[1]);
        w->extents_known = true;
        return;
    }
    if (!w->manager.managed || w->manager.check) return;
    if (!known.window_extents_known) {
        if (!probe_frame(w)) return;
        known = x11_manager_recall(w->manager);
    }
    for (int i = 0; i < 4; i++) w->extents[i] = known.window_extents[i];
    w->extents_known = true;
}

// The check of the place, for a window manager that told no extents for this window
// before the map. A window may show before its frame has its size and place (kwin
// shows it in a frame of 1 x 1 at the origin first): a frame is taken once it holds
// the window and three reads 20 ms apart find it and the window in the same place. Its
// extents are kept for the manager's later dialogs. A settled frame that stands
// elsewhere than it should is moved: a window of centre gravity by the difference; one
// of north-west gravity to its frame's corner, less the offset by which the manager
// reads a move (twm reads it as the frame's inside corner), learnt from the move
// before and kept for the manager's later windows. The place is checked again after
// each move, up to three moves. The check gives up on a frame that does not settle
// within a second of the map or of a move, and when a move leaves the frame where it
// was.
constexpr int reads_alike = 3, read_every_ms = 20, settle_ms = 1000, most_moves = 3;

void start_check(dx_window* w) {
    uint64_t now = now_ms();
    w->check.pending = true;
    w->check.next_ms = now;
    w->check.deadline_ms = now + settle_ms;
    w->check.alike = 0;
}

void check_place(dx_window* w) {
    auto& c = w->check;
    uint64_t now = now_ms();
    c.next_ms = now + read_every_ms;
    x11_frame_place p;
    if (x11_frame_of(w->display, w->window, &p) && holds(p.frame, p.client)) {
        c.alike = c.alike > 0 && p.frame == c.last.frame && p.client == c.last.client ? c.alike + 1 : 1;
        c.last = p;
    } else {
        c.alike = 0;
    }
    if (c.alike < reads_alike) {
        if (now >= c.deadline_ms) c.pending = false;
        return;
    }
    c.pending = false;
    if (c.moves > 0 && p.frame == c.moved_from) return;
    w->extents[0] = p.client.x - p.frame.x;
    w->extents[2] = p.client.y - p.frame.y;
    w->extents[1] = p.frame.width - p.client.width - w->extents[0];
    w->extents[3] = p.frame.height - p.client.height - w->extents[2];
    x11_manager_note_dialog_extents(w->manager, w->extents);
    bool north_west = w->extents_known;
    // A window manager that declares its frames' extents reads a move as the frame's
    // corner: only one without shows an offset.
    int32_t declared[4];
    if (north_west && c.moves > 0 && !x11_frame_extents(w->display, w->window, declared)) {
        w->move_offset[0] = p.frame.x - w->asked_x;
        w->move_offset[1] = p.frame.y - w->asked_y;
        x11_manager_note_move_offset(w->manager, w->move_offset[0], w->move_offset[1]);
    }
    const x11_rect& area = w->monitor;
    if (dx_frame_in_place(p.frame.x, w->centre2_x, p.frame.width, area.x, area.width) &&
        dx_frame_in_place(p.frame.y, w->centre2_y, p.frame.height, area.y, area.height))
        return;
    if (c.moves == most_moves) return;
    int32_t wanted_x = dx_frame_start(w->centre2_x, p.frame.width, area.x, area.width);
    int32_t wanted_y = dx_frame_start(w->centre2_y, p.frame.height, area.y, area.height);
    if (north_west) {
        w->asked_x = wanted_x - w->move_offset[0];
        w->asked_y = wanted_y - w->move_offset[1];
    } else {
        w->asked_x += wanted_x - p.frame.x;
        w->asked_y += wanted_y - p.frame.y;
    }
    XMoveWindow(w->display, w->window, w->asked_x, w->asked_y);
    XFlush(w->display);
    c.moves++;
    c.moved_from = p.frame;
    start_check(w);
}

void fix_size(dx_window* w) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    int32_t x, y;
    place(w, &x, &y);
    hints->flags = PPosition | USPosition | PMinSize | PMaxSize | PWinGravity;
    hints->x = x;
    hints->y = y;
    hints->win_gravity = w->popup || w->extents_known ? NorthWestGravity : CenterGravity;
    hints->min_width = hints->max_width = w->width;
    hints->min_height = hints->max_height = w->height;
    XSetWMNormalHints(w->display, w->window, hints);
    XFree(hints);
    w->asked_x = x;
    w->asked_y = y;
    XMoveResizeWindow(w->display, w->window, x, y, unsigned(w->width), unsigned(w->height));
}

// The back buffer is also the window's background: the server fills the window with
// what was last drawn the moment it shows, before the dialog hears of it, so that a
// dialog drawn before its map shows whole from its first appearance.
void make_back_buffer(dx_window* w) {
    if (w->draw) XftDrawDestroy(w->draw);
    if (w->back) XFreePixmap(w->display, w->back);
    w->back = XCreatePixmap(w->display, w->window, unsigned(w->width), unsigned(w->height), unsigned(w->depth));
    w->draw = XftDrawCreate(w->display, w->back, w->visual, w->colormap);
    XftDrawRect(w->draw, colour(w, dx_face), 0, 0, unsigned(w->width), unsigned(w->height));
    XSetWindowBackgroundPixmap(w->display, w->window, w->back);
}

void open_input_context(dx_window* w) {
    w->im = w->connection->im;
    if (!w->im) return;
    w->ic = XCreateIC(w->im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w->window,
                      XNFocusWindow, w->window, nullptr);
    if (!w->ic) return;
    long filter = 0;
    XGetICValues(w->ic, XNFilterEvents, &filter, nullptr);
    XWindowAttributes a;
    XGetWindowAttributes(w->display, w->window, &a);
    XSelectInput(w->display, w->window, a.your_event_mask | filter);
    XSetICFocus(w->ic);
}

std::string typed_text(dx_window* w, XKeyEvent* key, KeySym* sym) {
    char buffer[64];
    if (w->ic) {
        Status status;
        int n = Xutf8LookupString(w->ic, key, buffer, sizeof buffer - 1, sym, &status);
        if (status == XLookupChars || status == XLookupBoth) return std::string(buffer, size_t(std::max(n, 0)));
        if (status == XLookupKeySym) return "";
        if (status != XBufferOverflow) return "";
    }
    XLookupString(key, buffer, sizeof buffer - 1, sym, nullptr);
    uint32_t code = x11_keysym_to_unicode(uint32_t(*sym));
    std::string text;
    if (code >= 0x20 && code != 0x7F) utf8_append(&text, code);
    return text;
}

}  // namespace

namespace {

dx_window* create(dx_connection* c, const char* instance, const char* window_class, const std::string& title,
                  int32_t width, int32_t height, bool popup) {
    if (!connect(c)) return nullptr;
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    Display* d = c->display;
    // The server must answer the dialog's requests in time until dx_close, except
    // while it waits for the user.
    x11_own_begin(d);
    auto* w = new dx_window;
    w->connection = c;
    w->display = d;
    w->screen = DefaultScreen(d);
    w->visual = DefaultVisual(d, w->screen);
    w->colormap = DefaultColormap(d, w->screen);
    w->depth = DefaultDepth(d, w->screen);
    w->font = c->font;
    w->bold = c->bold;
    w->width = window_extent(width);
    w->height = window_extent(height);
    w->owner = popup ? 0 : viewable_owner(d);
    choose_area(w);

    XSetWindowAttributes attributes;
    attributes.background_pixel = colour(w, dx_face)->pixel;
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    attributes.override_redirect = popup ? True : False;
    w->manager = x11_manager_now(d);
    w->window = XCreateWindow(d, RootWindow(d, w->screen), 0, 0, unsigned(w->width), unsigned(w->height), 0,
                              w->depth, InputOutput, w->visual, CWBackPixel | CWEventMask | CWOverrideRedirect,
                              &attributes);
    w->popup = popup;

    XClassHint* hint = XAllocClassHint();
    if (hint) {
        std::string name = instance, cls = window_class;
        hint->res_name = name.data();
        hint->res_class = cls.data();
        XSetClassHint(d, w->window, hint);
        XFree(hint);
    }
    set_utf8_property(d, w->window, "WM_NAME", title);
    set_utf8_property(d, w->window, "_NET_WM_NAME", title);
    set_atom_property(d, w->window, "_NET_WM_WINDOW_TYPE",
                      popup ? "_NET_WM_WINDOW_TYPE_NOTIFICATION" : "_NET_WM_WINDOW_TYPE_DIALOG");
    set_atom_property(d, w->window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
    if (w->owner) XSetTransientForHint(d, w->window, w->owner);
    XWMHints* wm = XAllocWMHints();
    if (wm) {
        wm->flags = InputHint;
        wm->input = popup ? False : True;
        XSetWMHints(d, w->window, wm);
        XFree(wm);
    }
    w->wm_protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    w->wm_delete = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w->window, &w->wm_delete, 1);
    w->gc = XCreateGC(d, w->window, 0, nullptr);
    // The size goes first: a window manager tells the frame it gives a window of fixed
    // size (openbox gives a resizable one a taller bottom edge).
    fix_size(w);
    if (!popup) {
        learn_extents(w);
        if (w->extents_known) fix_size(w);
    }
    make_back_buffer(w);
    if (!popup) open_input_context(w);
    return w;
}

}  // namespace

dx_window* dx_open(const char* instance, const std::string& title, int32_t width, int32_t height) {
    return create(&dialog_connection, instance, "ZvDialog", title, width, height, false);
}

dx_window* dx_open_notifier(const std::string& title, int32_t width, int32_t height) {
    return create(&notifier_connection, "notification", "ZvNotify", title, width, height, true);
}

void dx_show_unfocused(dx_window* w) {
    XMapRaised(w->display, w->window);
    XSync(w->display, False);
}


bool dx_display_opens() { return connect(&dialog_connection); }

bool dx_ring_bell(int32_t pitch, int32_t duration_ms) {
    if (!connect(&dialog_connection)) return false;
    Display* d = dialog_connection.display;
    x11_own_span span(d);
    XKeyboardState saved;
    XGetKeyboardControl(d, &saved);
    XKeyboardControl tone;
    tone.bell_pitch = pitch;
    tone.bell_duration = duration_ms;
    XChangeKeyboardControl(d, KBBellPitch | KBBellDuration, &tone);
    XBell(d, 0);
    // The server's own settings come back at once; the bell already rang with the tone's.
    XKeyboardControl back;
    back.bell_pitch = int(saved.bell_pitch);
    back.bell_duration = int(saved.bell_duration);
    XChangeKeyboardControl(d, KBBellPitch | KBBellDuration, &back);
    XSync(d, False);
    return !x11_own_dropped(d);
}

void dx_show(dx_window* w) {
    Display* d = w->display;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    w->owner_had_focus = w->owner && focus == w->owner;
    XMapRaised(d, w->window);
    // Xlib's own wait for an event never ends on a broken connection.
    for (XEvent e; !x11_own_dropped(d);) {
        if (XCheckIfEvent(
                d, &e,
                [](Display*, XEvent* ev, XPointer arg) -> Bool {
                    return ev->type == MapNotify && ev->xmap.window == *reinterpret_cast<Window*>(arg);
                },
                reinterpret_cast<XPointer>(&w->window)))
            break;
        // An owner withdrawn meanwhile may leave the dialog hidden until it lets go.
        look_at_owner(w);
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 20);
    }
    // Focus may be given only to a viewable window; a window manager may still be framing it.
    for (int i = 0; i < 200 && !x11_own_dropped(d); ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, w->window, &a) && a.map_state == IsViewable) {
            XSetInputFocus(d, w->window, RevertToParent, CurrentTime);
            break;
        }
        usleep(5000);
    }
    XSync(d, False);
    if (!w->popup && !w->extents_told) start_check(w);
}

void dx_close(dx_window* w) {
    if (!w) return;
    Display* d = w->display;
    if (x11_own_dropped(d)) {
        // Nothing more is asked of a server that is gone; its windows went with it.
        x11_own_end(d);
        delete w;
        return;
    }
    XUnmapWindow(d, w->window);
    if (w->owner_had_focus && viewable_owner(d) == w->owner) {
        // It may go away or out of sight meanwhile.
        x11_error_trap trap(d);
        XSetInputFocus(d, w->owner, RevertToParent, CurrentTime);
    }
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    if (w->ic) XDestroyIC(w->ic);
    if (w->draw) XftDrawDestroy(w->draw);
    if (w->back) XFreePixmap(d, w->back);
    XFreeGC(d, w->gc);
    XDestroyWindow(d, w->window);
    XSync(d, False);
    x11_own_end(d);
    delete w;
}

void dx_resize(dx_window* w, int32_t width, int32_t height) {
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    w->width = window_extent(width);
    w->height = window_extent(height);
    fix_size(w);
    make_back_buffer(w);
}

int32_t dx_width(const dx_window* w) { return w->width; }
int32_t dx_height(const dx_window* w) { return w->height; }
int32_t dx_room_height(const dx_window* w) { return w->monitor.height - w->extents[2] - w->extents[3]; }

void dx_next_event(dx_window* w, dx_event* out, int32_t timeout_ms) {
    Display* d = w->display;
    *out = dx_event{};
    uint64_t deadline = timeout_ms < 0 ? 0 : now_ms() + uint64_t(timeout_ms);
    for (;;) {
        // A connection dropped under the dialog closes it, as its close button does.
        if (x11_own_dropped(d)) {
            out->kind = dx_event::close;
            return;
        }
        if (w->check.pending && now_ms() >= w->check.next_ms) check_place(w);
        look_at_owner(w);
        focus_when_shown(w);
        if (!XEventsQueued(d, QueuedAfterFlush)) {
            int wait = -1;
            uint64_t now = now_ms();
            if (timeout_ms >= 0) {
                if (now >= deadline) return;
                wait = int(deadline - now);
            }
            if (w->check.pending) {
                int until_check = w->check.next_ms > now ? int(w->check.next_ms - now) : 0;
                wait = wait < 0 ? until_check : std::min(wait, until_check);
            }
            if (w->owner) {
                int until_look = w->owner_look_ms > now ? int(w->owner_look_ms - now) : 0;
                wait = wait < 0 ? until_look : std::min(wait, until_look);
            }
            if (w->focus_until_ms) wait = wait < 0 ? focus_look_ms : std::min(wait, focus_look_ms);
            // A server found gone on another connection (a stopped one leaves this one
            // quiet) closes the dialog within a moment.
            constexpr int look_again_ms = 250;
            wait = wait < 0 ? look_again_ms : std::min(wait, look_again_ms);
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            x11_own_pause(d);  // the user's time, not the server's
            poll(&p, 1, wait);
            x11_own_resume(d);
            if (!XEventsQueued(d, QueuedAfterReading)) continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (XFilterEvent(&e, None)) continue;
        switch (e.type) {
        case MappingNotify:
            // Simulated typing remaps keycodes on the fly.
            XRefreshKeyboardMapping(&e.xmapping);
            continue;
        case Expose:
            if (e.xexpose.window != w->window || e.xexpose.count != 0) continue;
            out->kind = dx_event::expose;
            return;
        case KeyPress: {
            if (e.xkey.window != w->window) continue;
            KeySym sym = NoSymbol;
            out->text = typed_text(w, &e.xkey, &sym);
            if (sym == NoSymbol) sym = XLookupKeysym(&e.xkey, 0);
            out->kind = dx_event::key;
            out->keysym = uint32_t(sym);
            out->state = e.xkey.state;
            return;
        }
        case ButtonPress:
        case ButtonRelease:
            if (e.xbutton.window != w->window) continue;
            out->kind = e.type == ButtonPress ? dx_event::press : dx_event::release;
            out->x = e.xbutton.x;
            out->y = e.xbutton.y;
            out->button = int32_t(e.xbutton.button);
            out->state = e.xbutton.state;
            out->time_ms = e.xbutton.time;
            return;
        case MotionNotify:
            if (e.xmotion.window != w->window) continue;
            out->kind = dx_event::motion;
            out->x = e.xmotion.x;
            out->y = e.xmotion.y;
            out->state = e.xmotion.state;
            return;
        case ClientMessage:
            if (e.xclient.window == w->window && e.xclient.message_type == w->wm_protocols &&
                Atom(e.xclient.data.l[0]) == w->wm_delete) {
                out->kind = dx_event::close;
                return;
            }
            continue;
        default:
            continue;
        }
    }
}

int32_t dx_text_width(dx_window* w, const std::string& utf8, bool bold) {
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    // Xft's extents are 16-bit: a text is measured in pieces of at most 128 characters,
    // which stay far below 32,767 pixels, cut between characters.
    constexpr size_t piece = 128;
    int32_t width = 0;
    for (size_t at = 0; at < utf8.size();) {
        size_t end = std::min(utf8.size(), at + piece);
        while (end < utf8.size() && (uint8_t(utf8[end]) & 0xC0) == 0x80) ++end;
        XGlyphInfo info;
        XftTextExtentsUtf8(w->display, bold ? w->bold : w->font, reinterpret_cast<const FcChar8*>(utf8.data() + at),
                           int(end - at), &info);
        width += info.xOff;
        at = end;
    }
    return width;
}

int32_t dx_line_height(dx_window* w) { return std::max(w->font->ascent + w->font->descent, w->font->height) + 2; }

std::vector<std::string> dx_wrap(dx_window* w, const std::string& utf8, int32_t width) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = utf8.find('\n', start);
        std::string paragraph = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t space = paragraph.find(' ', at);
            std::string word = paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at + 1);
            at = space == std::string::npos ? paragraph.size() : space + 1;
            std::string joined = line + word;
            if (line.empty() || dx_text_width(w, joined) <= width) {
                line = joined;
            } else {
                lines.push_back(line);
                line = word;
            }
            // A word wider than the box is broken between characters.
            while (dx_text_width(w, line) > width && dx_char_count(line) > 1) {
                size_t cut = 0, next = 0;
                while (next < line.size()) {
                    size_t probe = next;
                    utf8_next(line, &probe);
                    if (cut && dx_text_width(w, line.substr(0, probe)) > width) break;
                    cut = next = probe;
                }
                lines.push_back(line.substr(0, cut));
                line = line.substr(cut);
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

void dx_begin(dx_window* w) { dx_fill(w, 0, 0, w->width, w->height, dx_face); }

void dx_end(dx_window* w) {
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    XCopyArea(w->display, w->back, w->window, w->gc, 0, 0, unsigned(w->width), unsigned(w->height), 0, 0);
    // Drawing into a window's background pixmap leaves the background undefined until
    // it is set again.
    XSetWindowBackgroundPixmap(w->display, w->window, w->back);
    XFlush(w->display);
}

void dx_fill(dx_window* w, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb) {
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    if (width <= 0 || height <= 0) return;
    XftDrawRect(w->draw, colour(w, rgb), x, y, unsigned(width), unsigned(height));
}

void dx_frame(dx_window* w, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb) {
    dx_fill(w, x, y, width, 1, rgb);
    dx_fill(w, x, y + height - 1, width, 1, rgb);
    dx_fill(w, x, y, 1, height, rgb);
    dx_fill(w, x + width - 1, y, 1, height, rgb);
}

void dx_text(dx_window* w, int32_t x, int32_t y, const std::string& utf8, uint32_t rgb, bool bold) {
    std::lock_guard<std::recursive_mutex> hold(xft_lock());
    if (utf8.empty()) return;
    XftFont* f = bold ? w->bold : w->font;
    XftDrawStringUtf8(w->draw, colour(w, rgb), f, x, y + 1 + f->ascent, reinterpret_cast<const FcChar8*>(utf8.data()),
                      int(utf8.size()));
}

void dx_fill_circle(dx_window* w, int32_t x, int32_t y, int32_t diameter, uint32_t rgb) {
    XSetForeground(w->display, w->gc, colour(w, rgb)->pixel);
    XFillArc(w->display, w->back, w->gc, x, y, unsigned(diameter), unsigned(diameter), 0, 360 * 64);
}

void dx_fill_triangle(dx_window* w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                      uint32_t rgb) {
    XSetForeground(w->display, w->gc, colour(w, rgb)->pixel);
    XPoint p[3] = {{short(x1), short(y1)}, {short(x2), short(y2)}, {short(x3), short(y3)}};
    XFillPolygon(w->display, w->back, w->gc, p, 3, Convex, CoordModeOrigin);
}
