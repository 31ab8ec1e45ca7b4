// The runtime's own X connections: the I/O error handler that drops them, the watch
// that cuts one whose server leaves a request unanswered, and the opening within the
// deadline.
#include "platform/x11_own_connections.h"

#include <sys/socket.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "thread/thread.h"

namespace {

// One connection opened here; never freed (a dropped connection stays known as such).
struct own_connection {
    Display* display = nullptr;
    int fd = -1;
    bool dropped = false;
    int depth = 0;         // spans open
    bool paused = false;   // a wait for the user inside them
    int64_t deadline = 0;  // when the server's answer is overdue; 0: none
};

// Guards the records; never held across a call of Xlib or a wait on another lock.
std::mutex& watch_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}
// The watch sleeps on it with the lock let go; nothing wakes it.
std::condition_variable& watch_wake() {
    static auto* wake = new std::condition_variable;
    return *wake;
}
std::vector<own_connection*>& connections() {
    static auto* all = new std::vector<own_connection*>;
    return *all;
}

std::atomic<bool> window_program{false};
std::atomic<bool> gone{false};
std::atomic<XIOErrorHandler> next_io_handler{nullptr};
std::once_flag handler_installed, watch_started;

int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

own_connection* find(Display* display) {
    if (!display) return nullptr;
    for (own_connection* c : connections())
        if (c->display == display) return c;
    return nullptr;
}

void arm(own_connection* c) {
    c->deadline = window_program.load() || c->dropped ? 0 : now_ms() + x11_own_deadline_ms;
}

// The server died or left a request unanswered: every own connection's socket is
// shut, so that a call waiting on one wakes to a broken connection, which the I/O
// error handler drops, and a stopped server that goes on later lets go of the
// connections' windows. Under watch_lock.
void server_gone() {
    gone.store(true);
    for (own_connection* c : connections()) {
        c->deadline = 0;
        shutdown(c->fd, SHUT_RDWR);
    }
}

// Wakes at the earliest deadline (an idle watch looks again every deadline's length,
// so that a span begun meanwhile, whose deadline lies beyond that, needs no wake).
void watch(void*) {
    std::unique_lock<std::mutex> hold(watch_lock());
    for (;;) {
        int64_t now = now_ms(), next = now + x11_own_deadline_ms;
        for (own_connection* c : connections()) {
            if (!c->deadline) continue;
            if (window_program.load())
                c->deadline = 0;  // a program with a window waits for its server
            else if (c->deadline <= now)
                server_gone();
            else if (c->deadline < next)
                next = c->deadline;
        }
        watch_wake().wait_for(hold, std::chrono::milliseconds(next - now));
    }
}

void start_watch() {
    libzv_thread* t = libzv_thread_new();
    if (libzv_thread_start(t, watch, nullptr)) libzv_thread_set_name(t, "x11 watch");
    libzv_thread_free(t);
}

int on_io_error(Display* display) {
    {
        std::lock_guard<std::mutex> hold(watch_lock());
        own_connection* c = find(display);
        if (c && !window_program.load()) {
            c->dropped = true;
            server_gone();
            return 0;  // the connection's exit handler lets the process go on
        }
    }
    // Xlib's own: says which connection broke and ends the process with 1.
    if (XIOErrorHandler next = next_io_handler.load()) return next(display);
    exit(1);
}

void on_io_exit(Display* display, void*) {
    if (!x11_own_dropped(display)) exit(1);
}

// XOpenDisplay on a helper thread, so that a server that takes the connection and
// never answers keeps the helper, not the caller.
struct opening {
    std::mutex lock;
    std::condition_variable finished;
    bool named = false;
    std::string name;
    bool done = false, abandoned = false;
    Display* display = nullptr;
};

void open_on_helper(void* argument) {
    auto* handed = static_cast<std::shared_ptr<opening>*>(argument);
    std::shared_ptr<opening> o = *handed;
    delete handed;
    Display* display = XOpenDisplay(o->named ? o->name.c_str() : nullptr);
    std::lock_guard<std::mutex> hold(o->lock);
    // One opened after the caller gave up is never used: its socket is shut, so that
    // the server lets go of it, but it is not closed, which would wait on the server.
    if (o->abandoned && display) shutdown(ConnectionNumber(display), SHUT_RDWR);
    o->display = display;
    o->done = true;
    o->finished.notify_all();
}

Display* open_within_deadline(const char* name) {
    auto o = std::make_shared<opening>();
    o->named = name != nullptr;
    if (name) o->name = name;
    libzv_thread* t = libzv_thread_new();
    auto* handed = new std::shared_ptr<opening>(o);
    bool started = libzv_thread_start(t, open_on_helper, handed);
    if (started) libzv_thread_set_name(t, "x11 open");
    libzv_thread_free(t);
    if (!started) {
        delete handed;
        return XOpenDisplay(name);
    }
    std::unique_lock<std::mutex> hold(o->lock);
    if (!o->finished.wait_for(hold, std::chrono::milliseconds(x11_own_deadline_ms), [&] { return o->done; })) {
        o->abandoned = true;
        hold.unlock();
        std::lock_guard<std::mutex> watching(watch_lock());
        server_gone();
        return nullptr;
    }
    return o->display;
}

}  // namespace

void x11_own_global_init() {
    std::call_once(handler_installed, [] { next_io_handler.store(XSetIOErrorHandler(on_io_error)); });
}

void x11_own_window_program() { window_program.store(true); }

Display* x11_own_open(const char* name) {
    x11_own_global_init();
    if (gone.load()) return nullptr;
    Display* display = window_program.load() ? XOpenDisplay(name) : open_within_deadline(name);
    if (!display) return nullptr;
    auto* c = new own_connection;
    c->display = display;
    c->fd = ConnectionNumber(display);
    {
        std::lock_guard<std::mutex> hold(watch_lock());
        connections().push_back(c);
    }
    XSetIOErrorExitHandler(display, on_io_exit, nullptr);
    return display;
}

bool x11_own_dropped(Display* display) {
    if (!display || gone.load()) return true;
    std::lock_guard<std::mutex> hold(watch_lock());
    own_connection* c = find(display);
    return c && c->dropped;
}

void x11_own_begin(Display* display) {
    if (!display) return;
    // A program with a window waits for its server: it needs no watch.
    if (!window_program.load()) std::call_once(watch_started, start_watch);
    std::lock_guard<std::mutex> hold(watch_lock());
    own_connection* c = find(display);
    if (!c || c->depth++ > 0) return;
    c->paused = false;
    arm(c);
}

void x11_own_end(Display* display) {
    std::lock_guard<std::mutex> hold(watch_lock());
    own_connection* c = find(display);
    if (!c || c->depth == 0 || --c->depth > 0) return;
    c->paused = false;
    c->deadline = 0;
}

void x11_own_pause(Display* display) {
    std::lock_guard<std::mutex> hold(watch_lock());
    own_connection* c = find(display);
    if (!c || c->depth == 0) return;
    c->paused = true;
    c->deadline = 0;
}

void x11_own_resume(Display* display) {
    std::lock_guard<std::mutex> hold(watch_lock());
    own_connection* c = find(display);
    if (!c || c->depth == 0 || !c->paused) return;
    c->paused = false;
    arm(c);
}
