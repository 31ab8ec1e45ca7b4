// A wait that reads the terminal in a mode of its own for its length: END's wait for a
// key and the dialogs' questions. The mode is published for the terminal's restore, so
// that an ending signal or a stop gives the mode it replaced back, and it is set again
// in the foreground after a stop, however the process was continued.
#pragma once
#include <termios.h>

#include <cstdint>

// The key mode of such a wait: one byte at a time, without echo or Enter.
void terminal_key_mode(termios* t);

class terminal_wait_mode {
public:
    // change makes the wait's mode out of the one in force; drop_typed also drops what
    // was typed before the wait, once, when the mode is first set. Nothing is set yet.
    terminal_wait_mode(int fd, void (*change)(termios*), bool drop_typed);
    // The mode it replaced, back.
    ~terminal_wait_mode();
    terminal_wait_mode(const terminal_wait_mode&) = delete;
    terminal_wait_mode& operator=(const terminal_wait_mode&) = delete;

    // Before each look at the input. In the background the process stops for terminal
    // input as any reader does; false when the terminal refuses the read instead (an
    // orphaned job, SIGTTIN ignored): the end of input. In the foreground the wait's
    // mode is set where it is not in force (the first time, and after a stop whose
    // shell put its own mode back). True at once for input that is no terminal.
    bool foreground();

    enum class result : uint8_t { byte, none, end };
    // One byte within timeout_ms (-1: as long as it takes): none when the time passed,
    // end at the end of input, a failure or a read the terminal refuses.
    result read(uint8_t* byte, int timeout_ms);

private:
    int fd_;
    void (*change_)(termios*);
    bool terminal_, drop_typed_;
    bool taken_ = false;  // replaced_ and wanted_ are known
    bool set_ = false;    // the mode was set and must be put back
    termios replaced_{}, wanted_{};
};
