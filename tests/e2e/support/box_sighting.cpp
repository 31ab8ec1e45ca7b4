// What shows of a dialog box from its first appearance on.
#include "support/box_sighting.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "support/child.h"

namespace {

constexpr unsigned long face = 0xF0F0F0;  // the dialogs' background

bool holds(const screen_rect& outer, const screen_rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
           outer.y + outer.height >= inner.y + inner.height;
}

// False while the box does not show. A frame that does not hold it yet shows a piece
// of it at most (kwin maps the box in a frame of 1 x 1 at the origin before it gives
// the frame its size and place): not yet the box.
bool look(Display* d, Window box, sighting* s) {
    Window top = box;
    for (;;) {
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, top, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) break;
        top = parent;
    }
    XWindowAttributes t, c;
    Window child = None;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d, top, &t) || !XGetWindowAttributes(d, box, &c) || c.map_state != IsViewable ||
        !XTranslateCoordinates(d, box, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    s->frame = {t.x, t.y, t.width + 2 * t.border_width, t.height + 2 * t.border_width};
    s->client = {x, y, c.width, c.height};
    if (!holds(s->frame, s->client)) return false;
    s->drawn = false;
    if (XImage* image = XGetImage(d, box, 0, 0, unsigned(c.width), unsigned(c.height), AllPlanes, ZPixmap)) {
        for (int py = 0; py < c.height && !s->drawn; py++)
            for (int px = 0; px < c.width && !s->drawn; px++)
                s->drawn = (XGetPixel(image, px, py) & 0xFFFFFF) != face;
        XDestroyImage(image);
    }
    return true;
}

}  // namespace

std::vector<sighting> box_first_appearance(const std::string& title, int64_t* first_ms) {
    std::vector<sighting> seen;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return seen;
    Window box = None;
    int64_t first = -1;
    for (int64_t deadline = monotonic_ms() + 10000; monotonic_ms() < deadline; usleep(2000)) {
        if (!box) box = x11_find_titled(d, DefaultRootWindow(d), title, false);
        sighting s;
        if (!box || !look(d, box, &s)) continue;
        int64_t now = monotonic_ms();
        if (first < 0) first = now, deadline = now + 500;
        s.ms = now - first;
        seen.push_back(s);
    }
    XCloseDisplay(d);
    if (first_ms) *first_ms = first;
    return seen;
}

std::vector<sighting> box_places(const std::vector<sighting>& seen) {
    std::vector<sighting> places;
    for (const sighting& s : seen)
        if (places.empty() || !(s.frame == places.back().frame && s.client == places.back().client))
            places.push_back(s);
    return places;
}

std::string box_places_shown(const std::vector<sighting>& places) {
    std::ostringstream out;
    for (const sighting& p : places) out << "\n  at " << p.ms << " ms: frame " << p.frame << ", box " << p.client;
    return out.str();
}


bool box_in_place(int start, int size, double centre, int screen) {
    if (centre - size / 2.0 >= 0 && centre + size / 2.0 <= screen) return std::abs(start + size / 2.0 - centre) <= 1;
    return start == std::clamp(int(std::floor(centre - size / 2.0)), 0, screen - size);
}
