// X11 extras on freeglut's own display: close request, focus, exposure, destruction
// by another client, the native key stream, dropped files (XDND, version 5) and the
// window's place in full screen, caught while Xlib converts wire events; raw mouse
// motion (XInput2), reported in its place among the window's pointer events.
#include "glut/x11_window.h"

#include <atomic>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>  // XESetWireToEvent
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#undef min
#undef max

#include "glut/glut_queue.h"
#include "glut/pointer_order.h"
#include "glut/window_hooks.h"
#include "glut/x11_place.h"
#include "input/keyboard_glut.h"
#include "platform/x11_error_trap.h"
#include "thread/window_wake.h"
#include "window/file_drop.h"

namespace {

using wire_converter = Bool (*)(Display*, XEvent*, xEvent*);

Display* glut_display = nullptr;
std::atomic<unsigned long> window{0};
std::atomic<bool> destroyed{false};
Atom wm_protocols = None;
Atom wm_delete_window = None;
wire_converter next_converter[LASTEvent];
// Filled by the converters and drained by the window thread; both run there only.
std::deque<XEvent> pending;
XErrorHandler next_error_handler = nullptr;
// Raw pointer motion comes on a connection of its own: freeglut fails on XInput2
// events in its queue. Window thread only.
Display* raw_display = nullptr;
int xi_opcode = -1;
// Raw events not yet reported, in the order they came.
std::deque<raw_pointer> raw_held;
// The window's pointer events as converted, until their callbacks report them: their
// server times place the raw motion.
struct core_event {
    uint32_t time;
    pointer_kind kind;
    int32_t x, y;
};
std::deque<core_event> core_pointer;

constexpr int hooked_types[] = {KeyPress,        KeyRelease,    FocusIn,         FocusOut,       EnterNotify,
                                LeaveNotify,     MapNotify,     UnmapNotify,     ClientMessage,  DestroyNotify,
                                SelectionNotify, Expose,        ConfigureNotify, ReparentNotify, PropertyNotify,
                                ButtonPress,     ButtonRelease, MotionNotify};
// Set by a window manager on the window when its frame changes.
Atom net_frame_extents = None;
// A focus query may name a window that another client destroys meanwhile.
bool querying_focus = false;
// Dead keys and the Compose key of typing in the window.
x11_composer* composer = nullptr;

// Drag and drop: the atoms, and the drag over the window now.
Atom XdndAware, XdndEnter, XdndPosition, XdndStatus, XdndLeave, XdndDrop, XdndFinished, XdndSelection,
    XdndActionCopy, XdndTypeList, uri_list, drop_property;
struct drag_state {
    Window source = None;
    bool offers_files = false;
    bool accepted = false;
    bool converting = false;
};
drag_state drag;

// Raw motion and buttons of every pointer, selected on the root window (the only
// place XInput2 delivers them). Version 2.1 and later deliver them also while a
// button is held over a window (a grab).
void open_raw_motion(Display* display) {
    raw_display = XOpenDisplay(DisplayString(display));
    if (!raw_display) return;
    int event, error, major = 2, minor = 2;
    if (!XQueryExtension(raw_display, "XInputExtension", &xi_opcode, &event, &error) ||
        XIQueryVersion(raw_display, &major, &minor) != Success) {
        XCloseDisplay(raw_display);
        raw_display = nullptr;
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(raw_display, DefaultRootWindow(raw_display), &mask, 1);
    XFlush(raw_display);
}

// What the raw connection has brought, into raw_held.
void read_raw() {
    while (XPending(raw_display)) {
        XEvent event;
        XNextEvent(raw_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (event.type != GenericEvent || cookie->extension != xi_opcode || !XGetEventData(raw_display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        uint32_t time = uint32_t(raw->time);
        if (cookie->evtype == XI_RawMotion) {
            double delta[2] = {0, 0};
            const double* value = raw->raw_values;
            for (int axis = 0; axis < raw->valuators.mask_len * 8; ++axis) {
                if (!XIMaskIsSet(raw->valuators.mask, axis)) continue;
                if (axis < 2) delta[axis] = *value;
                ++value;
            }
            int32_t dx = int32_t(std::lround(delta[0])), dy = int32_t(std::lround(delta[1]));
            if (dx || dy) raw_held.push_back({time, pointer_kind::motion, dx, dy});
        } else if (cookie->evtype == XI_RawButtonPress || cookie->evtype == XI_RawButtonRelease) {
            raw_held.push_back(
                {time, cookie->evtype == XI_RawButtonPress ? pointer_kind::press : pointer_kind::release, 0, 0});
        }
        XFreeEventData(raw_display, cookie);
    }
}

void report_raw(const std::vector<raw_pointer>& motions) {
    for (const raw_pointer& m : motions) window_relative_motion(m.dx, m.dy);
}

// The server time of the window's pointer event now being reported: the first one
// converted of its kind and place. Those before it were not reported and are dropped.
std::optional<uint32_t> core_pointer_time(pointer_kind kind, int32_t x, int32_t y) {
    for (auto it = core_pointer.begin(); it != core_pointer.end(); ++it) {
        if (it->kind != kind || it->x != x || it->y != y) continue;
        uint32_t time = it->time;
        core_pointer.erase(core_pointer.begin(), it + 1);
        return time;
    }
    return std::nullopt;
}

// The raw motions that may be reported whatever comes: those before the first raw
// button event held (every button event not yet reported comes after them).
void raw_motion_now() {
    if (!raw_display) return;
    read_raw();
    std::vector<raw_pointer> out;
    raw_motion_until_button(raw_held, out);
    report_raw(out);
}

// At rest: the raw motions up to a raw button event whose window event is still to be
// reported; raw button events of other windows' clicks are dropped on the way.
void raw_motion_at_rest() {
    if (!raw_display) return;
    // The window events converted so far have all been reported; those left were not.
    if (XEventsQueued(glut_display, QueuedAlready) == 0) core_pointer.clear();
    read_raw();
    bool asked = false;
    for (;;) {
        std::vector<raw_pointer> out;
        raw_motion_until_button(raw_held, out);
        report_raw(out);
        if (raw_held.empty()) return;
        if (!asked) {
            // Whatever the server sent the window before this raw event was read is in
            // the window's queue after a round trip.
            XSync(glut_display, False);
            asked = true;
        }
        const raw_pointer& button = raw_held.front();
        for (const core_event& core : core_pointer)
            if (core.kind == button.kind && core.time == button.time) return;
        raw_held.pop_front();
    }
}

bool is_xdnd(Atom type) {
    return type == XdndEnter || type == XdndPosition || type == XdndLeave || type == XdndDrop;
}

// Runs while Xlib converts a wire event, with the display locked: no Xlib call may
// be made here. Returning False drops the event before freeglut sees it.
Bool on_wire_event(Display* display, XEvent* event, xEvent* wire) {
    int type = wire->u.u.type & 0x7F;
    wire_converter next = type < LASTEvent ? next_converter[type] : nullptr;
    Bool keep = next ? next(display, event, wire) : True;
    unsigned long ours = window.load();
    if (!keep || !ours) return keep;
    if (event->xany.window != ours) {
        // The frame's moves: the window itself is not always told of them.
        if (event->type == ConfigureNotify && x11_place_frame() && event->xconfigure.window == x11_place_frame())
            pending.push_back(*event);
        return keep;
    }
    switch (event->type) {
    case ButtonPress:
    case ButtonRelease:
        // Kept only while there is raw motion to place by them.
        if (!raw_display) return keep;
        core_pointer.push_back({uint32_t(event->xbutton.time),
                                event->type == ButtonPress ? pointer_kind::press : pointer_kind::release,
                                event->xbutton.x, event->xbutton.y});
        return keep;
    case MotionNotify:
        if (!raw_display) return keep;
        core_pointer.push_back(
            {uint32_t(event->xmotion.time), pointer_kind::motion, event->xmotion.x, event->xmotion.y});
        return keep;
    case ClientMessage:
        // freeglut would destroy the window; the request goes to the program instead.
        if ((event->xclient.message_type == wm_protocols && Atom(event->xclient.data.l[0]) == wm_delete_window) ||
            is_xdnd(event->xclient.message_type)) {
            pending.push_back(*event);
            return False;
        }
        return keep;
    case SelectionNotify:
        if (event->xselection.selection != XdndSelection) return keep;
        pending.push_back(*event);
        return False;
    case DestroyNotify:
        if (event->xdestroywindow.window != ours) return keep;
        destroyed.store(true);
        pending.push_back(*event);
        return keep;
    default:
        pending.push_back(*event);
        return keep;
    }
}

void send_to_source(Atom type, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = drag.source;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(window.load());
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    // The source is another client's window, which may be gone by now.
    x11_error_trap trap(glut_display);
    XSendEvent(glut_display, drag.source, False, NoEventMask, &e);
}

void finish_drag(bool dropped) {
    if (drag.source != None) send_to_source(XdndFinished, dropped ? 1 : 0, dropped ? long(XdndActionCopy) : 0, 0, 0);
    drag = drag_state{};
}

bool source_offers_files(const XClientMessageEvent& m) {
    if (!(m.data.l[1] & 1)) {
        for (int i = 2; i <= 4; ++i)
            if (Atom(m.data.l[i]) == uri_list) return true;
        return false;
    }
    // More than three types: the source lists them in a property.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    x11_error_trap trap(glut_display);
    if (XGetWindowProperty(glut_display, drag.source, XdndTypeList, 0, 1024, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && format == 32; ++i) found = found || atoms[i] == uri_list;
        XFree(data);
    }
    return found;
}

void drag_message(const XClientMessageEvent& m) {
    Window from = Window(m.data.l[0]);
    if (m.message_type == XdndEnter) {
        drag = drag_state{};
        drag.source = from;
        drag.offers_files = source_offers_files(m);
        return;
    }
    if (from != drag.source) return;
    if (m.message_type == XdndPosition) {
        drag.accepted = drag.offers_files && acceptFileDrop.load() == -1;
        send_to_source(XdndStatus, drag.accepted ? 1 : 0, 0, 0, drag.accepted ? long(XdndActionCopy) : 0);
    } else if (m.message_type == XdndLeave) {
        drag = drag_state{};
    } else if (m.message_type == XdndDrop) {
        if (!drag.accepted) {
            finish_drag(false);
            return;
        }
        XConvertSelection(glut_display, XdndSelection, uri_list, drop_property, window.load(), Time(m.data.l[2]));
        drag.converting = true;
    }
}

// The source's answer to the conversion: the dropped names become custom event 4.
void drop_data(const XSelectionEvent& e) {
    if (!drag.converting) return;
    if (e.property == None) {
        finish_drag(false);
        return;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string list;
    if (XGetWindowProperty(glut_display, window.load(), drop_property, 0, 0x1000000, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 8) list.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    auto* dropped = new drop_list{file_paths_from_uri_list(list)};
    window_files_dropped(dropped);
    finish_drag(true);
}

// Once another client destroyed the window, requests about it (drawing, freeglut's
// own destroy) fail; those failures must not end the process.
int on_x_error(Display* display, XErrorEvent* error) {
    if (destroyed.load() && error->resourceid == window.load()) return 0;
    if (querying_focus && error->error_code == BadWindow) return 0;
    if (x11_place_error_expected(error)) return 0;
    return next_error_handler ? next_error_handler(display, error) : 0;
}

// The special key freeglut reports for a key symbol without text, -1 for none.
int32_t library_special_key(KeySym sym) {
    if (sym >= XK_F1 && sym <= XK_F12) return GLUT_KEY_F1 + int32_t(sym - XK_F1);
    switch (sym) {
    case XK_Left: case XK_KP_Left: return GLUT_KEY_LEFT;
    case XK_Up: case XK_KP_Up: return GLUT_KEY_UP;
    case XK_Right: case XK_KP_Right: return GLUT_KEY_RIGHT;
    case XK_Down: case XK_KP_Down: return GLUT_KEY_DOWN;
    case XK_Prior: case XK_KP_Prior: return GLUT_KEY_PAGE_UP;
    case XK_Next: case XK_KP_Next: return GLUT_KEY_PAGE_DOWN;
    case XK_Home: case XK_KP_Home: return GLUT_KEY_HOME;
    case XK_End: case XK_KP_End: return GLUT_KEY_END;
    case XK_Insert: case XK_KP_Insert: return GLUT_KEY_INSERT;
    case XK_Num_Lock: return GLUT_KEY_NUM_LOCK;
    case XK_KP_Begin: return GLUT_KEY_BEGIN;
    case XK_Delete: case XK_KP_Delete: return GLUT_KEY_DELETE;
    case XK_Shift_L: return GLUT_KEY_SHIFT_L;
    case XK_Shift_R: return GLUT_KEY_SHIFT_R;
    case XK_Control_L: return GLUT_KEY_CTRL_L;
    case XK_Control_R: return GLUT_KEY_CTRL_R;
    case XK_Alt_L: return GLUT_KEY_ALT_L;
    case XK_Alt_R: return GLUT_KEY_ALT_R;
    case XK_Super_L: return GLUT_KEY_SUPER_L;
    case XK_Super_R: return GLUT_KEY_SUPER_R;
    default: return -1;
    }
}

// A key event as the library sees it: the character it passes to its keyboard
// callback, or else its special key (-1 for none).
struct library_key {
    KeySym sym;
    int32_t character, special;
    bool reported() const { return character >= 0 || special >= 0; }
};

library_key library_key_of(XEvent& event) {
    char text[8];
    KeySym sym = NoSymbol;
    int length = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
    if (length > 0) return {sym, int32_t(static_cast<unsigned char>(text[0])), -1};
    return {sym, -1, library_special_key(sym)};
}

native_key_kind kind_of(const library_key& key, unsigned int state) {
    if (key.sym == XK_Break || (key.sym == XK_Pause && (state & ControlMask))) return native_key_kind::brk;
    if (key.sym == XK_Pause) return native_key_kind::pause;
    if (key.sym == XK_Scroll_Lock) return native_key_kind::scroll_lock;
    // X names the Tab key so while Shift is held; the library passes it over.
    if (key.sym == XK_ISO_Left_Tab) return native_key_kind::left_tab;
    return key.reported() ? native_key_kind::other : native_key_kind::unreported;
}

// What a key press types: its keysym on the current layout and group (Shift, Caps
// Lock and level 3 applied by the lookup) through the sequence under way; with Ctrl
// or Alt held the key's own character alone.
typed_keys typed_by(const XEvent& event, const library_key& key) {
    if (event.type != KeyPress) return {};
    if (event.xkey.state & (ControlMask | Mod1Mask)) return x11_typed_alone(composer, uint32_t(key.sym));
    return x11_composer_press(composer, uint32_t(key.sym));
}

// A key event that no callback reports (passed over by the library, or met by the
// idle drain after the library was done with it).
void unreported_key(XEvent& event, const library_key& key) {
    native_key_kind kind = kind_of(key, event.xkey.state);
    if (kind == native_key_kind::other) kind = native_key_kind::unreported;
    int32_t evdev_code = int32_t(event.xkey.keycode) - 8;
    typed_keys typed = typed_by(event, key);
    window_native_key(evdev_code, event.type == KeyPress, kind);
    // A dead key, the Compose key, or a key that ends a sequence without a report.
    if (typed.count || typed.composing) keyboard_typed_keys(evdev_code, typed);
}

// Whether keys typed now reach the window: the focus is on it, or the focus follows
// the pointer (PointerRoot, or a window around ours) and the pointer is inside it.
// Focus events alone cannot tell: while the focus follows the pointer the server
// sends none as the pointer moves or windows open over it.
bool keys_reach(Display* display, Window ours) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == ours) return true;
    if (focus == None) return false;
    querying_focus = true;
    Window under = DefaultRootWindow(display);
    bool around = focus == PointerRoot || focus == under;
    bool found = false;
    // Down the windows under the pointer, from the root.
    for (int depth = 0; depth < 32 && !found; depth++) {
        Window root, child = None;
        int rx, ry, wx, wy;
        unsigned int mask;
        if (!XQueryPointer(display, under, &root, &child, &rx, &ry, &wx, &wy, &mask) || child == None) break;
        if (child == ours) found = around;
        around = around || child == focus;
        under = child;
    }
    querying_focus = false;
    return found;
}

void refresh_focus() {
    if (Window ours = window.load()) window_focus_changed(keys_reach(glut_display, ours));
}

// Every queued event that is not a key event.
void handle_event(const XEvent& event) {
    switch (event.type) {
    case ClientMessage:
        if (is_xdnd(event.xclient.message_type))
            drag_message(event.xclient);
        else
            window_close_requested();
        break;
    case SelectionNotify:
        drop_data(event.xselection);
        break;
    case DestroyNotify:
        window_destroyed();
        break;
    case Expose:
        // The last of a series: the whole picture is drawn again once.
        if (event.xexpose.count == 0) window_exposed();
        break;
    case FocusIn:
    case FocusOut:
        if (event.xfocus.detail != NotifyInferior) refresh_focus();
        break;
    case MapNotify:
        x11_place_geometry_changed();
        refresh_focus();
        break;
    case EnterNotify:
    case LeaveNotify:
    case UnmapNotify:
        refresh_focus();
        break;
    case ConfigureNotify:
        x11_place_geometry_changed();
        break;
    case ReparentNotify:
        x11_place_reparented();
        break;
    case PropertyNotify:
        if (event.xproperty.atom == net_frame_extents) x11_place_geometry_changed();
        break;
    default:
        break;
    }
}

bool is_key(const XEvent& event) { return event.type == KeyPress || event.type == KeyRelease; }

// Without a resizable build the window manager offers no resizing or maximising.
void set_fixed_size_hints(Display* display, Window ours) {
    if (ORVO_Resizable()) return;
    Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    long value[5] = {1 /* functions */, 4 | 8 | 32 /* move, minimise, close */, 0, 0, 0};
    XChangeProperty(display, ours, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(value), 5);
}

}  // namespace

void x11_window_attach() {
    glut_display = glXGetCurrentDisplay();
    Window ours = glXGetCurrentDrawable();
    if (!glut_display || !ours) return;
    ORVO_Window_Handle(intptr_t(ours));
    // A close request that Xlib reads before the hooks stand would reach freeglut,
    // which destroys the window and calls exit() under the runtime's threads. The
    // atoms come in one round trip, and the hooks go in before any other request.
    static const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "XdndAware", "XdndEnter", "XdndPosition",
                                  "XdndStatus", "XdndLeave", "XdndDrop", "XdndFinished", "XdndSelection",
                                  "XdndActionCopy", "XdndTypeList", "text/uri-list", "ZV_DROPPED_FILES",
                                  "_NET_FRAME_EXTENTS"};
    Atom* targets[] = {&wm_protocols, &wm_delete_window, &XdndAware, &XdndEnter, &XdndPosition,
                       &XdndStatus, &XdndLeave, &XdndDrop, &XdndFinished, &XdndSelection,
                       &XdndActionCopy, &XdndTypeList, &uri_list, &drop_property, &net_frame_extents};
    constexpr int count = sizeof names / sizeof names[0];
    Atom atoms[count];
    XLockDisplay(glut_display);
    window.store(ours);
    if (XInternAtoms(glut_display, const_cast<char**>(names), count, False, atoms))
        for (int i = 0; i < count; i++) *targets[i] = atoms[i];
    for (int type : hooked_types) next_converter[type] = XESetWireToEvent(glut_display, type, on_wire_event);
    XUnlockDisplay(glut_display);
    next_error_handler = XSetErrorHandler(on_x_error);

    // Held keys repeat as presses alone, as the program expects, not as release and
    // press pairs.
    XkbSetDetectableAutoRepeat(glut_display, True, nullptr);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(glut_display, ours, &attributes))
        XSelectInput(glut_display, ours,
                     attributes.your_event_mask | FocusChangeMask | EnterWindowMask | LeaveWindowMask |
                         StructureNotifyMask | PropertyChangeMask);
    set_fixed_size_hints(glut_display, ours);
    open_raw_motion(glut_display);
    // Files may be dropped on the window; _ACCEPTFILEDROP decides at each drag.
    long version = 5;
    XChangeProperty(glut_display, ours, XdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
    refresh_focus();
    x11_place_attach(glut_display, ours);
    if (!composer) composer = x11_composer_new();
}

unsigned long x11_window_id() { return window.load(); }

bool x11_window_destroyed() { return destroyed.load(); }

void x11_window_drain_events() {
    raw_motion_at_rest();
    while (!pending.empty()) {
        XEvent event = pending.front();
        if (is_key(event)) {
            library_key key = library_key_of(event);
            // Events still in Xlib's queue have not reached the library yet: a key
            // it reports waits for its callback. Once that queue is empty, every
            // event here has been through the library; once the window is destroyed,
            // none will go through it (freeglut lets the window go in this idle call).
            if (key.reported() && !destroyed.load() && XEventsQueued(glut_display, QueuedAlready) > 0) return;
            pending.pop_front();
            unreported_key(event, key);
            continue;
        }
        pending.pop_front();
        handle_event(event);
    }
}

x11_key_event x11_window_key_reported(bool down, int32_t character, int32_t special) {
    raw_motion_now();
    while (!pending.empty()) {
        XEvent event = pending.front();
        pending.pop_front();
        if (!is_key(event)) {
            handle_event(event);
            continue;
        }
        library_key key = library_key_of(event);
        bool pressed = event.type == KeyPress;
        if (pressed != down || key.character != character || key.special != special) {
            unreported_key(event, key);
            continue;
        }
        int32_t evdev_code = int32_t(event.xkey.keycode) - 8;
        typed_keys typed = typed_by(event, key);
        window_native_key(evdev_code, pressed, native_key_kind::other);
        return {true, evdev_code, key.sym == XK_Return || key.sym == XK_KP_Enter, typed};
    }
    return {false, 0, false, {}};
}

void x11_window_pointer_button(bool press, int32_t x, int32_t y) {
    if (!raw_display) return;
    pointer_kind kind = press ? pointer_kind::press : pointer_kind::release;
    std::optional<uint32_t> time = core_pointer_time(kind, x, y);
    if (!time) {
        raw_motion_now();
        return;
    }
    read_raw();
    std::vector<raw_pointer> out;
    if (!raw_motion_before_button(raw_held, kind, *time, out)) {
        // Raw events the server sent before it may still be on their way: after a
        // round trip they are here.
        XSync(raw_display, False);
        read_raw();
        raw_motion_before_button(raw_held, kind, *time, out);
    }
    report_raw(out);
}

void x11_window_pointer_moved(int32_t x, int32_t y) {
    if (!raw_display) return;
    std::optional<uint32_t> time = core_pointer_time(pointer_kind::motion, x, y);
    if (!time) {
        raw_motion_now();
        return;
    }
    read_raw();
    std::vector<raw_pointer> out;
    raw_motion_through_motion(raw_held, *time, out);
    report_raw(out);
}

bool x11_window_wait(int64_t timeout_ns) {
    if (glut_display) {
        // Xlib may hold events it read during other requests (the socket is then
        // quiet), and requests wait in its buffer: XPending sends those and reads
        // what has come. An event that a hook consumed is in the native queue only.
        if (!pending.empty() || XPending(glut_display) > 0 || !pending.empty()) return false;
    }
    // Raw motion has a connection of its own, which no event of the window's wakes.
    if (raw_display && XPending(raw_display) > 0) return false;
    const int fds[2] = {glut_display ? ConnectionNumber(glut_display) : -1,
                        raw_display ? ConnectionNumber(raw_display) : -1};
    return window_wait(fds, 2, timeout_ns) == window_wait_result::woken;
}
