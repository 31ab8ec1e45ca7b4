// zv_reframe_wm [--period-ms N] [--extents L R T B]: a small window manager for the
// window tests that does what the protocol allows and real ones seldom do at such a
// rate: every N milliseconds (default 2) it puts each window it manages into a new
// frame and destroys the old one, as a window manager being replaced does. Frames
// declare no extents, unless --extents gives the four 32-bit numbers to declare (on
// request before the map too), however absurd.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

Display* d = nullptr;
Window root = None;
bool declares_extents = false;
long extents[4] = {0, 0, 0, 0};
Atom net_frame_extents = None, net_request_frame_extents = None;
constexpr int frame_left = 4, frame_top = 20;

struct client {
    Window frame = None;
    int unmaps_to_ignore = 0;  // those that a reparenting of the mapped client causes
};
std::map<Window, client> clients;

int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool another_manager = false;
int on_error(Display*, XErrorEvent* e) {
    // Windows go away under the manager all the time; only a refused redirect matters.
    if (e->request_code == 2 /* ChangeWindowAttributes */ && e->error_code == BadAccess) another_manager = true;
    return 0;
}

void declare_extents(Window w) {
    if (!declares_extents) return;
    XChangeProperty(d, w, net_frame_extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(extents), 4);
}

// A new frame around the client where its frame (or, at first, the client) stands.
Window new_frame(Window w, int x, int y) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return None;
    Window frame = XCreateSimpleWindow(d, root, x, y, unsigned(a.width + 2 * frame_left),
                                       unsigned(a.height + frame_top + frame_left), 0, 0, 0x808080);
    // The client's own moves and resizes come to the manager, as to a real one.
    XSelectInput(d, frame, SubstructureNotifyMask | SubstructureRedirectMask);
    return frame;
}

void manage(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.override_redirect) {
        XMapWindow(d, w);
        return;
    }
    client& c = clients[w];
    c.frame = new_frame(w, a.x, a.y);
    XAddToSaveSet(d, w);
    XReparentWindow(d, w, c.frame, frame_left, frame_top);
    declare_extents(w);
    XMapWindow(d, w);
    XMapWindow(d, c.frame);
}

void forget(Window w, bool reparent_to_root) {
    auto it = clients.find(w);
    if (it == clients.end()) return;
    if (reparent_to_root) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, it->second.frame, &a)) XReparentWindow(d, w, root, a.x, a.y);
        XRemoveFromSaveSet(d, w);
    }
    XDestroyWindow(d, it->second.frame);
    clients.erase(it);
}

void reframe_all() {
    for (auto& [w, c] : clients) {
        XWindowAttributes f;
        if (!XGetWindowAttributes(d, c.frame, &f)) continue;
        Window frame = new_frame(w, f.x, f.y);
        if (frame == None) continue;
        XWindowAttributes a;
        if (XGetWindowAttributes(d, w, &a) && a.map_state != IsUnmapped) c.unmaps_to_ignore++;
        XMapWindow(d, frame);
        XReparentWindow(d, w, frame, frame_left, frame_top);
        XDestroyWindow(d, c.frame);
        c.frame = frame;
    }
    XFlush(d);
}

void configure(const XConfigureRequestEvent& r) {
    auto it = clients.find(r.window);
    XWindowChanges changes{};
    changes.x = r.x, changes.y = r.y, changes.width = r.width, changes.height = r.height;
    changes.border_width = r.border_width, changes.sibling = r.above, changes.stack_mode = r.detail;
    if (it == clients.end()) {
        XConfigureWindow(d, r.window, unsigned(r.value_mask), &changes);
        return;
    }
    // The frame's corner goes where the client asks to be; the frame grows with it.
    if (r.value_mask & (CWX | CWY)) {
        XWindowAttributes f;
        if (XGetWindowAttributes(d, it->second.frame, &f))
            XMoveWindow(d, it->second.frame, r.value_mask & CWX ? r.x : f.x, r.value_mask & CWY ? r.y : f.y);
    }
    if (r.value_mask & (CWWidth | CWHeight)) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, r.window, &a)) {
            int width = r.value_mask & CWWidth ? r.width : a.width;
            int height = r.value_mask & CWHeight ? r.height : a.height;
            XResizeWindow(d, r.window, unsigned(width), unsigned(height));
            XResizeWindow(d, it->second.frame, unsigned(width + 2 * frame_left), unsigned(height + frame_top + frame_left));
        }
    }
}

void handle(const XEvent& e) {
    switch (e.type) {
    case MapRequest:
        if (clients.count(e.xmaprequest.window))
            XMapWindow(d, e.xmaprequest.window);
        else
            manage(e.xmaprequest.window);
        break;
    case ConfigureRequest: configure(e.xconfigurerequest); break;
    case UnmapNotify: {
        auto it = clients.find(e.xunmap.window);
        if (it == clients.end() || e.xunmap.event == root) break;
        if (it->second.unmaps_to_ignore > 0) {
            it->second.unmaps_to_ignore--;
            break;
        }
        forget(e.xunmap.window, true);
        break;
    }
    case DestroyNotify: forget(e.xdestroywindow.window, false); break;
    case ClientMessage:
        if (e.xclient.message_type == net_request_frame_extents) declare_extents(e.xclient.window);
        break;
    default: break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int period_ms = 2;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--period-ms") && i + 1 < argc) {
            period_ms = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--extents") && i + 4 < argc) {
            declares_extents = true;
            for (long& e : extents) e = long(strtoul(argv[++i], nullptr, 0) & 0xFFFFFFFFul);
        } else {
            fprintf(stderr, "usage: zv_reframe_wm [--period-ms N] [--extents LEFT RIGHT TOP BOTTOM]\n");
            return 2;
        }
    }
    d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "zv_reframe_wm: no display\n");
        return 1;
    }
    XSetErrorHandler(on_error);
    root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    if (another_manager) {
        fprintf(stderr, "zv_reframe_wm: another window manager runs\n");
        return 1;
    }
    net_frame_extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    net_request_frame_extents = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    // Named last: tests wait for this to know that the manager runs.
    Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
    Atom supported[] = {XInternAtom(d, "_NET_SUPPORTED", False), net_frame_extents, net_request_frame_extents};
    XChangeProperty(d, root, supported[0], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), declares_extents ? 3 : 1);
    Atom wm_check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(d, check, wm_check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(d, root, wm_check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XSync(d, False);
    int64_t next = now_ms() + period_ms;
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            handle(e);
        }
        if (period_ms > 0 && now_ms() >= next) {
            reframe_all();
            next = now_ms() + period_ms;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, period_ms > 0 ? int(std::max<int64_t>(0, next - now_ms())) : -1);
        if (p.revents & (POLLERR | POLLHUP)) return 0;
    }
}
