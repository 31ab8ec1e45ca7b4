// The runtime's own X connections (the desktop connection, the dialogs') and what
// becomes of them when the server behind them dies or stops answering.
//
// A program without a window does not depend on the desktop: when the server of one of
// its own connections dies (Xlib's rule would end the process) or leaves a request
// unanswered for x11_own_deadline_ms (a stopped server), the connection is dropped
// and the calls on it answer as they do without a display. The server then counts as
// gone: the sockets of the other own connections are shut too (a stopped server that
// goes on lets go of their windows), they count as dropped, and none opens again.
// A program with a window keeps the rule of X clients: its server's death ends it with
// 1 (Xlib's message on standard error), and it waits for a server that does not answer.
//
// A connection is used by one thread at a time (its module's lock). The thread on which
// a connection breaks keeps Xlib's lock of that connection for good, so a dropped
// connection is never touched again, by any thread; it is never closed either.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// How long a request of a program without a window waits for its server.
constexpr int32_t x11_own_deadline_ms = 3000;

// Installs the process's X I/O error handler (before any connection opens).
void x11_own_global_init();
// From now on the program has a window (before freeglut opens its display).
void x11_own_window_program();

// Opens a connection of the runtime's own (XOpenDisplay's name); null when it does not
// open, when the server is gone, or, without a window, when the server does not answer
// within the deadline (the server is then gone).
Display* x11_own_open(const char* name);
// The connection was dropped, or the server is gone (or it is null): nothing may be
// asked of it.
bool x11_own_dropped(Display* display);

// A span of requests on an own connection of a program without a window: a server
// that leaves it waiting past the deadline has the connection cut, and the waiting
// call returns as the connection is dropped. Spans nest. Nothing for a null or
// dropped connection, or in a program with a window.
void x11_own_begin(Display* display);
void x11_own_end(Display* display);
// Inside a span: a wait for the user (a dialog's events), which has no deadline.
void x11_own_pause(Display* display);
void x11_own_resume(Display* display);

class x11_own_span {
public:
    explicit x11_own_span(Display* display) : display_(display) { x11_own_begin(display_); }
    ~x11_own_span() { x11_own_end(display_); }
    x11_own_span(const x11_own_span&) = delete;
    x11_own_span& operator=(const x11_own_span&) = delete;

private:
    Display* display_;
};
