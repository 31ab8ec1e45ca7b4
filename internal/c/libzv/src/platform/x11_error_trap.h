// Requests about windows that another client owns (a window manager's frames, the
// root's children, other programs' windows), which may be destroyed at any moment:
// their vanishing is an ordinary answer, never the end of the process.
#pragma once
#include <X11/Xlib.h>

// While a trap stands, a BadWindow, BadDrawable or BadMatch error of a request made on
// its connection is recorded in the trap instead of reaching the process's error
// handler (Xlib's own ends the process). Errors of other kinds, and those of other
// connections, pass on. Any thread, any number of traps at once on several
// connections, nested ones too: the connection is locked for the trap's thread while
// it stands (XLockDisplay), so every error in its range is of that thread's
// requests; other threads wait for it, so a trap holds only requests, never a wait
// on another thread. The trap's end waits for the server's answers to every request
// made so far, so that none of its errors comes later.
class x11_error_trap {
public:
    explicit x11_error_trap(Display* display);
    ~x11_error_trap();
    x11_error_trap(const x11_error_trap&) = delete;
    x11_error_trap& operator=(const x11_error_trap&) = delete;

    // Waits for the server's answers so far; true when one of them was a trapped error.
    bool failed();

private:
    Display* display_;
    unsigned long first_serial_;
    bool caught_ = false;
    friend int x11_error_trap_handler(Display*, XErrorEvent*);
};

// The process's X error handler that serves the traps; installed by the first trap,
// or earlier at start-up (it passes other errors on to the handler it replaced).
void x11_error_trap_global_init();
