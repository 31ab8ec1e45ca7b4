// The one wait of the window thread: it sleeps until its X connection has input,
// until another thread hands it something (a frame, a queued request, hardware-image
// work), or until a deadline; nothing else wakes it.
#pragma once
#include <cstdint>

// Any thread: something waits for the window thread. Cheap when the window thread
// was already told and has not yet looked: only the first call after its last wait
// writes to the wake descriptor.
void window_wake();

enum class window_wait_result { woken, input, timeout };

// Window thread: returns at once when woken since the last wait; otherwise waits
// until woken, until one of the count descriptors in fds (the window's X connections,
// at most three; -1 entries are passed over) is readable, or until timeout_ns nanoseconds have passed
// (a negative timeout waits without a limit). A wake is consumed by the wait that
// reports it.
window_wait_result window_wait(const int* fds, int count, int64_t timeout_ns);
// The same with one descriptor (-1 for none).
window_wait_result window_wait(int fd, int64_t timeout_ns);

// How many waits ended so far, for any reason (tests count the window thread's
// wake-ups with it).
uint64_t window_wait_count();
