// The stress driver: on an X server of its own (DISPLAY, from xvfb-run) it starts
// openbox and the stress program under a sanitizer, then sends random input from a
// seed (keys with modifiers, Alt+Enter, Ctrl+Break, Pause, typed text, mouse moves,
// clicks, wheel and drags, window-manager moves and resizes, iconify and restore,
// keyboard layout switches) and answers every dialog with Return or Escape. Before
// the end it asks the program for a leak check, then sends the close request.
// It fails on a runtime error line, on a heartbeat stalled 30 s with no dialog on
// screen (after stopping the program and printing its windows as the server has them,
// every window, and every thread's backtrace), on a leak check unfinished after
// 120 s, on a crash or early end, on a close request that does not end the program
// with exit code 0 within 60 s, and on any sanitizer report. The limits are those of a
// hang, never of a slow machine: a deadlock never recovers, and the program runs beside
// other tests on a loaded one.
//   zv_stress_driver PROGRAM SECONDS SEED OUT-FOLDER SUPPRESSIONS-FOLDER asan|tsan
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "x11_close.h"

namespace {

int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void sleep_ms(int64_t ms) {
    timespec t{time_t(ms / 1000), long(ms % 1000) * 1000000};
    nanosleep(&t, nullptr);
}

std::mt19937_64 rng;
int64_t between(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); }
bool chance(int percent) { return between(1, 100) <= percent; }

// Starts a program; output (when given) goes to that file. Returns its process id.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
            const std::string& err) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    if (!out.empty()) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
    }
    if (!err.empty()) {
        int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// ---- The X server --------------------------------------------------------------

Display* dpy = nullptr;
Window root = 0;

std::string property_text(Window w, const char* name) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return text;
}

// A property's 32-bit items, up to 32 (none when it is missing or of another type).
std::vector<long> property_items(Window w, const char* name, Atom of_type) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 32, False, of_type, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32)
        items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return items;
}

bool window_manager_running() {
    return property_items(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).size() == 1;
}

// Every window of the tree below w.
void all_windows(Window w, std::vector<Window>& out) {
    Window r, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &r, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; i++) {
        out.push_back(children[i]);
        all_windows(children[i], out);
    }
    if (children) XFree(children);
}

bool viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

std::string class_of(Window w) {
    XClassHint hint{};
    if (!XGetClassHint(dpy, w, &hint)) return "";
    std::string c = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return c;
}

int x_errors = 0;
int ignore_errors(Display*, XErrorEvent*) {
    x_errors++;
    return 0;
}

// The client window's place on the root window and its size; false when it is gone.
struct area {
    int x = 0, y = 0, w = 0, h = 0;
};
bool area_of(Window w, area& a) {
    XWindowAttributes at;
    Window child;
    if (!XGetWindowAttributes(dpy, w, &at)) return false;
    if (!XTranslateCoordinates(dpy, w, root, 0, 0, &a.x, &a.y, &child)) return false;
    a.w = at.width;
    a.h = at.height;
    return at.map_state == IsViewable && a.w > 4 && a.h > 4;
}

bool iconic(Window w) {
    std::vector<long> state = property_items(w, "WM_STATE", XInternAtom(dpy, "WM_STATE", False));
    return !state.empty() && state[0] == IconicState;
}

void client_message(Window w, const char* type, long a0, long a1 = 0, long a2 = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a0;
    e.xclient.data.l[1] = a1;
    e.xclient.data.l[2] = a2;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Keeps the keyboard map current after a layout switch.
void pump_events() {
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
    }
}

// ---- Input ---------------------------------------------------------------------

std::map<std::string, int64_t> events;  // input events sent, by kind

void key(KeySym sym, bool down) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    if (code) XTestFakeKeyEvent(dpy, code, down, CurrentTime);
}
void tap(KeySym sym) {
    key(sym, true);
    key(sym, false);
}
// A key with modifiers held around it.
void chord(const std::vector<KeySym>& modifiers, KeySym sym) {
    for (KeySym m : modifiers) key(m, true);
    tap(sym);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) key(*m, false);
}

// Keys that type no character, and some that do: no Alt+F4, Alt+Space or Alt+Tab
// (openbox would close the window or take the keyboard) and no Ctrl+Alt (desktop
// switches).
const KeySym plain_keys[] = {XK_a,     XK_z,      XK_q,    XK_y,    XK_1,       XK_0,        XK_F1,    XK_F2,
                             XK_F5,    XK_F10,    XK_F12,  XK_Up,   XK_Down,    XK_Left,     XK_Right, XK_Home,
                             XK_End,   XK_Prior,  XK_Next, XK_Insert, XK_Delete, XK_BackSpace, XK_Return, XK_space,
                             XK_minus, XK_comma,  XK_KP_5, XK_KP_Enter, XK_KP_Add, XK_Num_Lock, XK_Caps_Lock,
                             XK_Scroll_Lock, XK_Escape, XK_Menu};
const KeySym modifier_keys[] = {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_ISO_Level3_Shift};

// With Alt held only letters, digits, F-keys and Return: openbox keeps Alt with
// Space, Tab, Escape, F4, arrows and Ctrl for itself.
bool fine_with_alt(KeySym sym) {
    return (sym >= XK_a && sym <= XK_z) || (sym >= XK_0 && sym <= XK_9) || sym == XK_Return || sym == XK_F1 ||
           sym == XK_F2 || sym == XK_F5 || sym == XK_F10 || sym == XK_F12;
}

void focus_program();

// True when the key pauses the program (Ctrl+Num Lock): the next key must resume it.
bool random_key() {
    focus_program();
    KeySym sym = plain_keys[between(0, int64_t(std::size(plain_keys)) - 1)];
    std::vector<KeySym> mods;
    bool alt = false, ctrl = false;
    for (KeySym m : modifier_keys) {
        if (!chance(15)) continue;
        mods.push_back(m);
        alt = alt || m == XK_Alt_L;
        ctrl = ctrl || m == XK_Control_L || m == XK_Control_R;
    }
    if (alt && (ctrl || !fine_with_alt(sym))) mods.clear();
    chord(mods, sym);
    events["key"]++;
    return sym == XK_Num_Lock && ctrl && !mods.empty();
}

void type_text() {
    focus_program();
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789 .,;-=ABCXYZ";
    for (int64_t n = between(1, 20); n > 0; n--) {
        char c = letters[between(0, sizeof letters - 2)];
        KeySym sym = c == ' ' ? XK_space : c == '.' ? XK_period : c == ',' ? XK_comma : c == ';' ? XK_semicolon
                   : c == '-' ? XK_minus : c == '=' ? XK_equal : XStringToKeysym(std::string(1, char(tolower(c))).c_str());
        if (c >= 'A' && c <= 'Z')
            chord({XK_Shift_L}, sym);
        else
            tap(sym);
    }
    events["typed text"]++;
}

Window program_window = 0;

// A point inside the program's window and on the screen (false when there is none):
// never on a frame's buttons.
bool inside(int& x, int& y) {
    area a;
    if (!area_of(program_window, a)) return false;
    int left = std::max(a.x + 1, 0), top = std::max(a.y + 1, 0);
    int right = std::min(a.x + a.w - 2, 1023), bottom = std::min(a.y + a.h - 2, 767);
    if (left > right || top > bottom) return false;
    x = int(between(left, right));
    y = int(between(top, bottom));
    return true;
}

// Keys go to the program's window, as after a click on it, unless a dialog has them.
bool dialog_open = false;
int64_t dialog_seen_at = 0;  // when a dialog of the program was last seen on screen
void focus_program() {
    Window focus;
    int revert;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus != program_window && !dialog_open && viewable(program_window))
        XSetInputFocus(dpy, program_window, RevertToPointerRoot, CurrentTime);
}

void move_to(int x, int y) { XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime); }

void mouse_action() {
    int x, y;
    switch (between(0, 4)) {
    case 0:  // anywhere on the screen
        move_to(int(between(0, 1023)), int(between(0, 767)));
        events["mouse move"]++;
        return;
    case 1:  // click
        if (!inside(x, y)) return;
        move_to(x, y);
        XTestFakeButtonEvent(dpy, unsigned(between(1, 3)), True, CurrentTime);
        XTestFakeButtonEvent(dpy, unsigned(between(1, 3)), False, CurrentTime);
        // Releases any button a mixed pair left down.
        for (unsigned b = 1; b <= 3; b++) XTestFakeButtonEvent(dpy, b, False, CurrentTime);
        events["mouse click"]++;
        return;
    case 2:  // wheel
        if (!inside(x, y)) return;
        move_to(x, y);
        for (int64_t n = between(1, 5); n > 0; n--) {
            unsigned b = unsigned(between(4, 7));
            XTestFakeButtonEvent(dpy, b, True, CurrentTime);
            XTestFakeButtonEvent(dpy, b, False, CurrentTime);
        }
        events["mouse wheel"]++;
        return;
    default: {  // drag
        if (!inside(x, y)) return;
        move_to(x, y);
        unsigned b = unsigned(between(1, 3));
        XTestFakeButtonEvent(dpy, b, True, CurrentTime);
        for (int64_t n = between(2, 10); n > 0; n--) {
            XFlush(dpy);
            sleep_ms(between(5, 30));
            if (inside(x, y)) move_to(x, y);
        }
        XTestFakeButtonEvent(dpy, b, False, CurrentTime);
        events["mouse drag"]++;
    }
    }
}

// The window manager moves or resizes the window: by request, or by an Alt+drag
// (openbox's bindings: left button moves, right button resizes).
void window_manager_action() {
    if (chance(50)) {
        XMoveResizeWindow(dpy, program_window, int(between(-40, 700)), int(between(-40, 500)),
                          unsigned(between(100, 900)), unsigned(between(80, 700)));
        events["window move/resize"]++;
        return;
    }
    int x, y;
    if (!inside(x, y)) return;
    unsigned b = chance(50) ? 1 : 3;
    move_to(x, y);
    key(XK_Alt_L, true);
    XTestFakeButtonEvent(dpy, b, True, CurrentTime);
    for (int64_t n = between(2, 8); n > 0; n--) {
        XFlush(dpy);
        sleep_ms(between(10, 30));
        x += int(between(-40, 40));
        y += int(between(-40, 40));
        move_to(x, y);
    }
    XTestFakeButtonEvent(dpy, b, False, CurrentTime);
    key(XK_Alt_L, false);
    events["window Alt+drag"]++;
}

int64_t restore_at = 0;  // when an iconified window is brought back

void iconify() {
    XIconifyWindow(dpy, program_window, DefaultScreen(dpy));
    restore_at = now_ms() + between(200, 2000);
    events["iconify"]++;
}

// As a user brings the program back from the task bar, whoever iconified it: the
// driver, the program itself (_SCREENICON), or an iconify the window manager carried
// out only after the last look. A dialog is hidden with its iconified owner, and the
// program waits in it.
void restore_if_due(bool now) {
    if (!iconic(program_window)) {
        // An iconify the window manager did not take (the window was hidden).
        if (restore_at && now_ms() > restore_at + 2000) restore_at = 0;
        return;
    }
    if (!restore_at) restore_at = now_ms() + between(200, 2000);
    if (!now && now_ms() < restore_at) return;
    client_message(program_window, "_NET_ACTIVE_WINDOW", 1, CurrentTime);
    events["restore"]++;
    restore_at = 0;
}

void switch_layout() {
    static const char* const layouts[][2] = {{"us", ""}, {"de", ""}, {"fr", ""}, {"gb", ""}, {"us", "dvorak"}};
    const auto& l = layouts[between(0, std::size(layouts) - 1)];
    std::vector<std::string> argv = {"setxkbmap", "-layout", l[0]};
    if (*l[1]) argv.insert(argv.end(), {"-variant", l[1]});
    pid_t pid = start(argv, {}, "/dev/null", "/dev/null");
    int status;
    waitpid(pid, &status, 0);
    XSync(dpy, False);
    pump_events();
    events["layout switch"]++;
}

// ---- Dialogs -------------------------------------------------------------------

std::set<Window> dialogs_seen;
int64_t dialogs_answered = 0;

// Answers every dialog on the screen with Return or Escape.
void answer_dialogs() {
    std::vector<Window> windows;
    all_windows(root, windows);
    dialog_open = false;
    for (Window w : windows) {
        if (class_of(w) != "ZvDialog" || !viewable(w)) continue;
        dialog_open = true;
        dialog_seen_at = now_ms();
        if (dialogs_seen.insert(w).second) dialogs_answered++;
        XRaiseWindow(dpy, w);
        XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
        XSync(dpy, False);
        tap(chance(50) ? XK_Return : XK_Escape);
        XSync(dpy, False);
        events["dialog answer"]++;
    }
}

// ---- The program ---------------------------------------------------------------

pid_t program = -1, openbox = -1;
std::string out_folder;
int64_t last_heartbeat_at = 0;
std::string last_heartbeat;
std::vector<std::string> failures;
size_t lines_read = 0;
bool leak_check_asked = false, leak_check_done = false;
int64_t closing_at = 0;  // when the program said it was closing
std::optional<int> exit_status;  // the program's raw wait status once it ended

void fail(const std::string& why) {
    fprintf(stdout, "stress: FAIL: %s\n", why.c_str());
    fflush(stdout);
    failures.push_back(why);
}

// New lines of the program's output: heartbeats, errors, the leak check.
void read_output() {
    std::ifstream in(out_folder + "/program.out");
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) {
        if (n++ < lines_read) continue;
        if (in.eof()) break;  // a line still being written
        lines_read = n;
        if (line.rfind("heartbeat", 0) == 0) {
            last_heartbeat = line;
            last_heartbeat_at = now_ms();
        } else if (line.rfind("error", 0) == 0) {
            fail("the program met a runtime " + line);
        } else if (line == "leak check done") {
            leak_check_done = true;
        } else if (line == "closing" && !closing_at) {
            closing_at = now_ms();
        }
    }
}

void backtraces() {
    printf("stress: every thread of the program:\n");
    fflush(stdout);
    // gdb attaches within seconds even under load; one that does not may not hold the run.
    std::string command =
        "timeout 120 gdb -batch -nx -p " + std::to_string(program) + " -ex 'thread apply all bt' 2>&1";
    if (system(command.c_str()) != 0) printf("stress: gdb could not attach\n");
    fflush(stdout);
}

int threads_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Threads:", 0) == 0) return atoi(line.c_str() + 8);
    return 0;
}

bool openbox_ended = false;  // and reaped
bool openbox_running() {
    if (!openbox_ended && waitpid(openbox, nullptr, WNOHANG) == openbox) openbox_ended = true;
    return !openbox_ended;
}

long cardinal(Window w, const char* name) {
    std::vector<long> items = property_items(w, name, XA_CARDINAL);
    return items.empty() ? -1 : items[0];
}

// The program's windows as the server has them: what a stall at a dialog needs.
void windows_state() {
    std::vector<Window> windows;
    all_windows(root, windows);
    for (Window w : windows) {
        std::string c = class_of(w);
        if (w != program_window && c != "ZvDialog") continue;
        XWindowAttributes a{};
        XGetWindowAttributes(dpy, w, &a);
        Window transient = 0;
        XGetTransientForHint(dpy, w, &transient);
        std::string states;
        for (long item : property_items(w, "_NET_WM_STATE", XA_ATOM)) {
            char* atom = XGetAtomName(dpy, Atom(item));
            states += std::string(" ") + (atom ? atom : "?");
            if (atom) XFree(atom);
        }
        // The program's titles are random bytes: the window is named by its id and class.
        printf("stress: window 0x%lx %s map %d iconic %d desktop %ld at %d,%d %dx%d transient-for 0x%lx state%s\n", w,
               c.empty() ? "(program)" : c.c_str(), a.map_state, iconic(w) ? 1 : 0, cardinal(w, "_NET_WM_DESKTOP"),
               a.x, a.y, a.width, a.height, transient, states.c_str());
    }
    Window focus;
    int revert;
    XGetInputFocus(dpy, &focus, &revert);
    printf("stress: focus 0x%lx; desktop %ld; restore due %lld ms from now; openbox %s\n", focus,
           cardinal(root, "_NET_CURRENT_DESKTOP"), static_cast<long long>(restore_at ? restore_at - now_ms() : 0),
           openbox_running() ? "running" : "gone");
}

constexpr int64_t stall_ms = 30000;
int64_t longest_silence = 0;  // of the heartbeat with no dialog on screen, before the leak check

// Checks the program: still running, heartbeat fresh. False once it must stop.
bool program_healthy() {
    read_output();
    int status;
    if (!exit_status && waitpid(program, &status, WNOHANG) == program) exit_status = status;
    if (exit_status) {
        if (WIFSIGNALED(*exit_status))
            fail("the program crashed with signal " + std::to_string(WTERMSIG(*exit_status)));
        else
            fail("the program ended early with exit code " + std::to_string(WEXITSTATUS(*exit_status)));
        return false;
    }
    // The heartbeat comes from the program's statement loop, which a dialog holds until
    // it is answered and the leak check holds while it runs (its own limit is 120 s):
    // a stall is silence with neither. A statement may wait for the window thread, which
    // under a sanitizer and load takes seconds over a new GL context's shaders; a
    // deadlock stays, and one late in the run stops the leak check.
    int64_t silence = now_ms() - std::max(last_heartbeat_at, dialog_seen_at);
    if (!leak_check_asked) longest_silence = std::max(longest_silence, silence);
    if (!leak_check_asked && silence > stall_ms) {
        fail("the heartbeat stalled for " + std::to_string(stall_ms / 1000) + " s; the last: " + last_heartbeat);
        // Stopped first, so that the windows and the backtraces show one moment: gdb
        // takes seconds to attach under load, and a program that goes on meanwhile
        // shows in a dialog that the windows listed before it never held.
        kill(program, SIGSTOP);
        windows_state();
        // Every window on the server, in its frame: a dialog that the program waits in
        // and the server lacks shows by its absence.
        fflush(stdout);
        if (system("xwininfo -root -tree") != 0) printf("stress: xwininfo could not list the windows\n");
        fflush(stdout);
        backtraces();
        return false;
    }
    return true;
}

// Sanitizer reports in the log files; suppressed ones never reach them.
void check_reports(const std::string& program_err) {
    std::vector<std::string> files = {program_err};
    if (DIR* d = opendir(out_folder.c_str())) {
        while (dirent* e = readdir(d))
            if (strncmp(e->d_name, "sanitizer.", 10) == 0) files.push_back(out_folder + "/" + e->d_name);
        closedir(d);
    }
    static const char* const marks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                                        "runtime error:", "ERROR: ThreadSanitizer"};
    for (const std::string& f : files) {
        std::ifstream in(f);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bool report = false;
        for (const char* m : marks) report |= text.find(m) != std::string::npos;
        if (!report) continue;
        fail("sanitizer report in " + f);
        printf("%s\n", text.substr(0, 60000).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        fprintf(stderr, "usage: zv_stress_driver PROGRAM SECONDS SEED OUT-FOLDER SUPPRESSIONS-FOLDER asan|tsan\n");
        return 2;
    }
    std::string program_path = argv[1], suppressions = argv[5], sanitizer = argv[6];
    int64_t seconds = atoll(argv[2]);
    uint64_t seed = strtoull(argv[3], nullptr, 10);
    out_folder = argv[4];
    rng.seed(seed);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    printf("stress: seed %llu, %lld s under %s on %s\n", static_cast<unsigned long long>(seed),
           static_cast<long long>(seconds), sanitizer.c_str(), getenv("DISPLAY") ? getenv("DISPLAY") : "(none)");

    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        printf("stress: FAIL: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    root = DefaultRootWindow(dpy);

    std::string wm_folder = out_folder + "/openbox";
    openbox = start({"openbox", "--sm-disable"}, {"XDG_CONFIG_HOME=" + wm_folder, "XDG_CACHE_HOME=" + wm_folder},
                          out_folder + "/openbox.out", out_folder + "/openbox.out");
    // A loaded machine may take seconds to start it; it is not under test.
    for (int64_t until = now_ms() + 30000; !window_manager_running() && now_ms() < until;) sleep_ms(50);
    if (!window_manager_running()) fail("openbox did not start");

    std::string log = out_folder + "/sanitizer";
    std::vector<std::string> env;
    if (sanitizer == "tsan") {
        env.push_back("TSAN_OPTIONS=log_path=" + log + ":suppressions=" + suppressions +
                      "/tsan.supp:history_size=7:halt_on_error=0:second_deadlock_stack=1");
    } else {
        env.push_back("ASAN_OPTIONS=log_path=" + log + ":detect_leaks=1:handle_abort=1");
        env.push_back("LSAN_OPTIONS=suppressions=" + suppressions + "/lsan.supp:print_suppressions=0");
        env.push_back("UBSAN_OPTIONS=log_path=" + log + ":print_stacktrace=1");
    }
    std::string program_err = out_folder + "/program.err";
    program = start({program_path, std::to_string(seed), out_folder}, env, out_folder + "/program.out", program_err);
    last_heartbeat_at = now_ms() + 55000;  // start-up under a sanitizer is slow

    // The window, found by the title the program gives it first.
    for (int64_t until = now_ms() + 60000; !program_window && now_ms() < until && program_healthy(); sleep_ms(100)) {
        std::vector<Window> windows;
        all_windows(root, windows);
        for (Window w : windows)
            if (property_text(w, "WM_NAME") == "zvstress" && viewable(w)) program_window = w;
    }
    if (!program_window && failures.empty()) fail("the program's window did not appear");
    int threads_at_start = threads_of(program);

    int64_t end_at = now_ms() + seconds * 1000;
    bool pause_pending = false;
    while (failures.empty() && now_ms() < end_at) {
        if (!program_healthy()) break;
        answer_dialogs();
        restore_if_due(false);
        pump_events();
        int64_t n = between(0, 999);
        if (pause_pending) {
            pause_pending = random_key();  // the key that ends the pause
        } else if (n < 300) {
            pause_pending = random_key();
        } else if (n < 320) {
            chord({XK_Alt_L}, XK_Return);
            events["Alt+Enter"]++;
        } else if (n < 330) {
            chord({XK_Control_L}, XK_Pause);
            events["Ctrl+Break"]++;
        } else if (n < 340) {
            tap(XK_Pause);
            pause_pending = true;
            events["Pause"]++;
        } else if (n < 450) {
            type_text();
        } else if (n < 850) {
            mouse_action();
        } else if (n < 930) {
            window_manager_action();
        } else if (n < 960) {
            if (!restore_at) iconify();
        } else if (n < 975) {
            switch_layout();
        } else {
            restore_if_due(true);
        }
        XSync(dpy, False);
        sleep_ms(between(20, 200));
    }

    // The end: the leak check, then the close request.
    int threads_at_end = 0;
    if (failures.empty()) {
        restore_if_due(true);
        if (pause_pending) {
            focus_program();
            tap(XK_Shift_L);  // a key that only ends the pause
        }
        XSync(dpy, False);
        threads_at_end = threads_of(program);
        if (FILE* f = fopen((out_folder + "/leak-check").c_str(), "w")) fclose(f);
        leak_check_asked = true;
        // The program runs its statements until its next heartbeat starts the check: it
        // may iconify its window with a dialog up meanwhile, which a user brings back.
        int64_t asked = now_ms();
        for (int64_t until = asked + 120000; !leak_check_done && now_ms() < until && program_healthy();) {
            answer_dialogs();
            restore_if_due(false);
            pump_events();
            sleep_ms(50);
        }
        if (failures.empty() && !leak_check_done) fail("the leak check did not finish within 120 s");
        if (leak_check_done)
            printf("stress: the leak check finished %lld ms after the request\n", static_cast<long long>(now_ms() - asked));
    }
    if (failures.empty()) {
        // A sanitizer's exit does work of its own (ASan's checks the whole heap for
        // leaks with every thread stopped): under load the end took up to 7 s, most of
        // it after the program said it was closing. A deadlock never ends.
        constexpr int64_t end_ms = 60000;
        int64_t sent = now_ms();
        x11_send_close(program_window);
        int status = 0;
        bool ended = false;
        while (now_ms() - sent < end_ms) {
            if (waitpid(program, &status, WNOHANG) == program) {
                ended = true;
                break;
            }
            answer_dialogs();
            restore_if_due(false);
            pump_events();
            read_output();
            sleep_ms(10);
        }
        read_output();
        int64_t took = now_ms() - sent;
        std::string said = closing_at ? "; it said it was closing after " + std::to_string(closing_at - sent) + " ms"
                                      : "; it never said it was closing";
        if (!ended) {
            fail("the close request did not end the program within " + std::to_string(end_ms / 1000) + " s" + said);
            backtraces();
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fail(WIFEXITED(status) ? "the close request ended the program with exit code " +
                                         std::to_string(WEXITSTATUS(status))
                                   : "the program crashed after the close request, signal " +
                                         std::to_string(WTERMSIG(status)));
        } else {
            printf("stress: the close request ended the program in %lld ms%s\n", static_cast<long long>(took),
                   said.c_str());
            exit_status = status;
        }
    }
    if (!exit_status) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    if (openbox_running()) {
        kill(openbox, SIGTERM);
        waitpid(openbox, nullptr, 0);
    }
    read_output();
    check_reports(program_err);

    int64_t total = 0;
    for (const auto& [kind, n] : events) total += n;
    printf("stress: seed %llu; program: %s\n", static_cast<unsigned long long>(seed), last_heartbeat.c_str());
    printf("stress: %lld input events:", static_cast<long long>(total));
    for (const auto& [kind, n] : events) printf(" %s %lld,", kind.c_str(), static_cast<long long>(n));
    printf(" dialogs answered %lld; threads %d at the start, %d at the end; the heartbeat's longest silence %lld ms\n",
           static_cast<long long>(dialogs_answered), threads_at_start, threads_at_end,
           static_cast<long long>(longest_silence));
    printf("stress: %s (replay: make stress MINUTES=... SEED=%llu)\n", failures.empty() ? "PASS" : "FAIL",
           static_cast<unsigned long long>(seed));
    XCloseDisplay(dpy);
    return failures.empty() ? 0 : 1;
}
