// The order of raw pointer motion among the window's pointer events.
#include "glut/pointer_order.h"

bool raw_motion_before_button(std::deque<raw_pointer>& held, pointer_kind button, uint32_t time,
                              std::vector<raw_pointer>& out) {
    while (!held.empty()) {
        const raw_pointer& front = held.front();
        if (server_time_before(time, front.time)) return true;
        if (front.kind == pointer_kind::motion) {
            out.push_back(front);
        } else if (front.time == time && front.kind == button) {
            held.pop_front();
            return true;
        }
        held.pop_front();
    }
    return false;
}

void raw_motion_through_motion(std::deque<raw_pointer>& held, uint32_t time, std::vector<raw_pointer>& out) {
    while (!held.empty()) {
        const raw_pointer& front = held.front();
        if (front.kind == pointer_kind::motion) {
            if (server_time_before(time, front.time)) return;
            out.push_back(front);
        } else if (!server_time_before(front.time, time)) {
            return;
        }
        held.pop_front();
    }
}

void raw_motion_until_button(std::deque<raw_pointer>& held, std::vector<raw_pointer>& out) {
    while (!held.empty() && held.front().kind == pointer_kind::motion) {
        out.push_back(held.front());
        held.pop_front();
    }
}
