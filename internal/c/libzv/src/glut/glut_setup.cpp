// Window-thread start: freeglut set-up, the deferred start and the main loop.
#include "glut/glut_setup.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "clock/clock.h"
#include "core/startup.h"
#include "display/presenter.h"
#include "display/renderer.h"
#include "glut/glut_backend.h"
#include "glut/glut_queue.h"
#include "glut/x11_place.h"
#include "glut/x11_start.h"
#include "glut/x11_title.h"
#include "glut/x11_window.h"
#include "input/keyboard_glut.h"
#include "input/mouse_ring.h"
#include "platform/alert.h"
#include "platform/process_exit.h"
#include "platform/x11_own_connections.h"
#include "thread/thread.h"
#include "thread/window_wake.h"

void glut_mark_up();

namespace {

completion glut_start_completion;
std::atomic<completion*> glut_start_request{nullptr};
std::mutex title_lock;
// The title _TITLE gave before the window existed; none when it was never called.
std::optional<std::string> pending_title;
std::optional<std::string> pending_shown;

void glut_ignore_message(const char*, va_list) {}

// Native events first (close request, focus, Pause and Break), then the presenter.
void window_idle() {
    x11_window_drain_events();
    x11_place_idle();
    static bool closed = false;
    if (x11_window_destroyed() && !closed) {
        // Another client destroyed the window: freeglut forgets it and its loop ends,
        // and no idle call follows. Xlib may have read the destruction after the drain
        // above (during the place's requests): it is handled now, or never.
        closed = true;
        x11_window_drain_events();
        glutDestroyWindow(glutGetWindow());
        return;
    }
    // A size or full screen asked for by the presenter moves the window as much as a
    // request of another thread does.
    static int32_t geometry_requests = 0;
    if (int32_t now = presenter_window_geometry_requests(); now != geometry_requests) {
        geometry_requests = now;
        glut_window_metrics_may_change();
    }
    libzv_process_glut_queue();  // the requests of other threads, before the pacing
    // Either a display callback comes next, or the thread sleeps until X input, a
    // wake from another thread, or the moment the pacing names.
    if (int64_t wait = GLUT_IDLEFUNC())
        if (x11_window_wait(wait)) presenter_look_again();
}

// The mouse callbacks, with the raw motion that happened before a button event and
// with a motion event.
void on_mouse(int button, int state, int x, int y) {
    x11_window_pointer_button(state == GLUT_DOWN, x, y);
    GLUT_MOUSE_FUNC(button, state, x, y);
}

void on_wheel(int wheel, int direction, int x, int y) {
    x11_window_pointer_button(true, x, y);
    GLUT_MOUSEWHEEL_FUNC(wheel, direction, x, y);
}

void on_motion(int x, int y) {
    GLUT_MOTION_FUNC(x, y);
    x11_window_pointer_moved(x, y);
}

void on_passive_motion(int x, int y) {
    GLUT_PASSIVEMOTION_FUNC(x, y);
    x11_window_pointer_moved(x, y);
}

// Window requests once the window is gone: nothing to act on.
const glut_backend no_window_backend{
    [](int32_t) {}, [](int32_t, int32_t) {}, [](int32_t) -> int32_t { return 0; }, [] {}, [](int32_t, int32_t) {},
    [] {},          [] {},                   [](const char*) {},
};

// The program's name at the head of the line that says why no window could open.
std::string program_name = "program";

// The window cannot be opened: one line on standard error that says why and what to
// do, then exit code 1. A user who starts the program without a desktop otherwise sees
// it end at once with nothing said.
[[noreturn]] void no_window(const std::string& why) {
    std::string line = program_name + ": " + why + "\n";
    fputs(line.c_str(), stderr);
    libzv_process_exit(1);
}

std::string display_variable() {
    const char* name = getenv("DISPLAY");
    return name ? name : "";
}

// freeglut cannot go on after one of its errors (no display, no GLX, no visual).
void glut_fatal_error(const char* format, va_list arguments) {
    char text[512];
    vsnprintf(text, sizeof text, format, arguments);
    const std::string message = text;
    // freeglut names the display it tried: DISPLAY's, or -display's from the command line.
    std::string name;
    if (size_t open = message.find('\''), close = message.rfind('\''); open != std::string::npos && close > open)
        name = message.substr(open + 1, close - open - 1);
    const std::string display = "the X display \"" + name + "\"" + (name == display_variable() ? " named by DISPLAY" : "");
    if (message.rfind("failed to open display", 0) == 0) {
        if (name.empty())
            no_window("no X display could be opened: DISPLAY is not set; start the program in a desktop "
                      "session, or without one under xvfb-run");
        no_window(display + " could not be opened; check that its X server runs and lets this user in (xauth), "
                            "or run the program under xvfb-run");
    }
    if (message.find("GLX") != std::string::npos)
        no_window(display + " has no OpenGL (no GLX extension); use a display with GLX, such as Xorg or Xvfb "
                            "with Mesa (libgl1-mesa-dri)");
    no_window("the window could not be opened (freeglut: " + message + "); check the X display named by "
              "DISPLAY and its OpenGL support");
}

void initialize_glut(int argc, char** argv) {
    if (argc > 0 && argv[0] && *argv[0]) {
        program_name = argv[0];
        if (size_t slash = program_name.rfind('/'); slash != std::string::npos) program_name.erase(0, slash + 1);
    }
    // From here the program lives and dies with its X server, as X clients do.
    x11_own_window_program();
    glutInitWarningFunc(glut_ignore_message);
    glutInitErrorFunc(glut_fatal_error);
    // freeglut's start trusts the window manager's check window that the root names.
    x11_forget_dead_window_manager(x11_start_display_name(argc, argv));
    // freeglut compacts argv in place; the command line was copied before this.
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(640, 400);
    if (!glutGet(GLUT_DISPLAY_MODE_POSSIBLE))
        no_window("the X display \"" + display_variable() + "\" offers no OpenGL visual with RGBA colour, double "
                  "buffering and a depth buffer; install Mesa's GL drivers (libgl1-mesa-dri) or use another display");

    std::string title;
    std::optional<std::string> shown;
    {
        std::lock_guard<std::mutex> hold(title_lock);
        title = pending_title.value_or("Untitled");
        shown = pending_shown;
    }
    glutCreateWindow(x11_title_fitting(title).c_str());
    glut_set_window_thread();
    x11_window_attach();
    x11_place_install_window_ops();
    if (shown) x11_window_set_names(shown->c_str());

    GLenum glew = glewInit();
    if (glew != GLEW_OK) gui_alert(reinterpret_cast<const char*>(glewGetErrorString(glew)), "GLEW", "ok");
    framebufferobjects_supported.store(glewIsSupported("GL_EXT_framebuffer_object"));
    renderer_window_start();

    glutDisplayFunc(GLUT_DISPLAY_REQUEST);
    glutIdleFunc(window_idle);
    glutKeyboardFunc(GLUT_KEYBOARD_FUNC);
    glutKeyboardUpFunc(GLUT_KEYBOARDUP_FUNC);
    glutSpecialFunc(GLUT_SPECIAL_FUNC);
    glutSpecialUpFunc(GLUT_SPECIALUP_FUNC);
    glutMouseFunc(on_mouse);
    glutMotionFunc(on_motion);
    glutPassiveMotionFunc(on_passive_motion);
    glutReshapeFunc(GLUT_RESHAPE_FUNC);
    glutMouseWheelFunc(on_wheel);
    // A destroyed window ends the loop instead of the process.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    // freeglut (in glutInit) and the GL driver (with the context) registered exit
    // handlers that tear down what the window thread uses; exit() must end the process
    // before they run.
    libzv_route_exit_again();
}

}  // namespace

void glut_set_pending_title(const char* title, const char* shown) {
    std::lock_guard<std::mutex> hold(title_lock);
    if (title)
        pending_title = title;
    else
        pending_title.reset();
    if (title && shown)
        pending_shown = shown;
    else
        pending_shown.reset();
}

void libzv_glut_presetup(int argc, char** argv) {
    if (screen_hide.load()) {
        completion_init(&glut_start_completion);
        return;
    }
    initialize_glut(argc, argv);
    glut_mark_up();
}

void libzv_start_main_thread(int argc, char** argv, void (*housekeeping)(void*)) {
    // This thread keeps the program's own name: ps, top and pgrep show it.
    startup_start_thread(housekeeping, "housekeeping");

    if (!libzv_is_glut_up()) {
        completion_wait(&glut_start_completion);
        initialize_glut(argc, argv);
        glut_mark_up();
        if (completion* request = glut_start_request.load()) completion_finish(request);
    }
    glutMainLoop();
    // The window was destroyed by another client (a close request): the queue keeps
    // running so that the shutdown still ends here.
    glut_set_backend(&no_window_backend);
    for (;;) {
        libzv_process_glut_queue();
        window_wait(-1, 16000000);
    }
}

void libzv_start_glut_thread() {
    if (libzv_is_glut_up()) return;
    completion mine;
    completion_init(&mine);
    glut_start_request.store(&mine);
    completion_finish(&glut_start_completion);
    completion_wait(&mine);
    completion_clear(&mine);
}
