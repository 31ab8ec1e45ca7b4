// The window-thread request kinds.
#include "glut/glut_message.h"

#include <cstdlib>
#include <cstring>

#include "glut/glut_backend.h"
#include "glut/glut_queue.h"
#include "platform/process_exit.h"

glut_message::glut_message(bool waited) {
    if (waited) {
        done = new completion;
        completion_init(done);
    }
}

glut_message::~glut_message() {
    if (done) {
        completion_wait(done);
        completion_clear(done);
        delete done;
    }
}

void glut_message::finish() {
    if (done) completion_finish(done);
}

void glut_message::wait() {
    if (done) completion_wait(done);
}

void glut_message_set_cursor::execute() { glut_current_backend().set_cursor(id); }
void glut_message_warp_pointer::execute() { glut_current_backend().warp_pointer(x, y); }
void glut_message_get::execute() { result = glut_current_backend().get(id); }
void glut_message_iconify_window::execute() {
    glut_current_backend().iconify_window();
    glut_window_metrics_may_change();
}
void glut_message_position_window::execute() {
    glut_current_backend().position_window(x, y);
    glut_window_metrics_may_change();
}
void glut_message_show_window::execute() {
    glut_current_backend().show_window();
    glut_window_metrics_may_change();
}
void glut_message_hide_window::execute() {
    glut_current_backend().hide_window();
    glut_window_metrics_may_change();
}

glut_message_set_window_title::glut_message_set_window_title(const char* text, const char* shown_text)
    : title(strdup(text ? text : "")), shown(shown_text ? strdup(shown_text) : nullptr) {}
glut_message_set_window_title::~glut_message_set_window_title() {
    free(title);
    free(shown);
}
void glut_message_set_window_title::execute() {
    const glut_backend& glut = glut_current_backend();
    glut.set_window_title(title);
    if (shown && glut.set_window_names) glut.set_window_names(shown);
}

// The process ends here, on the window thread, with the queue lock held.
void glut_message_exit_program::execute() { libzv_process_exit(code); }
