// Window managers for window tests.
#include "support/window_manager.h"

#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/x11_probe.h"

const char* window_manager_name(window_manager manager) {
    switch (manager) {
    case window_manager::none: return "NoWindowManager";
    case window_manager::openbox: return "Openbox";
    case window_manager::metacity: return "Metacity";
    case window_manager::kwin: return "KWin";
    case window_manager::twm: return "Twm";
    case window_manager::xfwm4: return "Xfwm4";
    case window_manager::fluxbox: return "Fluxbox";
    case window_manager::icewm: return "IceWM";
    case window_manager::marco: return "Marco";
    case window_manager::mutter: return "Mutter";
    case window_manager::reframing: return "Reframing";
    case window_manager::absurd_extents: return "AbsurdExtents";
    }
    return "?";
}

void PrintTo(window_manager manager, std::ostream* out) { *out << window_manager_name(manager); }

std::string window_manager_test_name(const ::testing::TestParamInfo<window_manager>& info) {
    return window_manager_name(info.param);
}

namespace {

// A window manager destroys its frames when it likes (the reframing one all the
// time): the test's own looks at the window tree meet windows that are gone, which
// must not end the test.
int ignore_vanished_windows(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch) return 0;
    char text[256] = "";
    XGetErrorText(error->display, error->error_code, text, sizeof text);
    fprintf(stderr, "X error in the test: %s (request %d)\n", text, int(error->request_code));
    return 0;
}

XErrorHandler test_handler_before = nullptr;

// The window that the root names as the window manager's check window, when it
// exists and names itself (None otherwise).
Window live_check_window(Display* d) {
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    auto named = [&](Window w) {
        Window found = None;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 32 && count == 1)
            found = Window(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return found;
    };
    Window w = named(DefaultRootWindow(d));
    return w != None && named(w) == w ? w : None;
}

// A window manager is up once its check window names itself and stays the same for
// a while (kwin makes its check window anew as it starts: a program that starts
// meanwhile would meet a window gone in its library's own check).
bool settled_manager(int64_t deadline) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window last = None;
    int alike = 0;
    while (alike < 3 && monotonic_ms() < deadline) {
        Window now = live_check_window(d);
        alike = now != None && now == last ? alike + 1 : 0;
        last = now;
        usleep(100000);
    }
    XCloseDisplay(d);
    return alike >= 3;
}

// Whether a client redirects the root window's children, as a window manager does (one
// that names no check window is found so). Read from the root's event masks, without
// asking for the redirect, which would keep the manager from taking it.
bool root_redirected() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XWindowAttributes a;
    bool redirected =
        XGetWindowAttributes(d, DefaultRootWindow(d), &a) && (a.all_event_masks & SubstructureRedirectMask);
    XCloseDisplay(d);
    return redirected;
}

// twm's settings for the tests, in the manager's folder: transient windows framed too
// (as its system settings have them), new windows placed where they ask or anywhere
// rather than by the user with the pointer, and fonts that a bare X server has.
bool write_twm_settings(const std::string& path) {
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    fputs("NoGrabServer\nDecorateTransients\nRandomPlacement\nUsePPosition \"on\"\n", f);
    for (const char* font : {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"})
        fprintf(f, "%s \"fixed\"\n", font);
    return fclose(f) == 0;
}

// fluxbox's settings: its own default style asks for a wallpaper that a bare system
// lacks, and the helper that sets it then opens a message window of its own over the
// screen; the overlay of the style leaves the root window as it is.
bool write_fluxbox_settings(const std::string& folder) {
    std::string settings = folder + "/.fluxbox";
    if (mkdir(settings.c_str(), 0700) != 0) return false;
    FILE* f = fopen((settings + "/overlay").c_str(), "w");
    if (!f) return false;
    fputs("background: none\n", f);
    return fclose(f) == 0;
}

}  // namespace

std::string window_manager_missing(window_manager manager) {
    struct need {
        window_manager manager;
        const char* probe;  // a shell command that succeeds when the manager can run
        const char* missing;
    };
    static const need needs[] = {
        {window_manager::kwin, "command -v kwin_x11",
         "kwin_x11 is not installed (Debian: kwin-x11 and kwin-style-breeze, as scripts/install-deps installs them)"},
        {window_manager::twm, "command -v twm", "twm is not installed (Debian: twm, as scripts/install-deps installs it)"},
        {window_manager::xfwm4, "command -v xfwm4 && command -v dbus-run-session",
         "xfwm4 or dbus-run-session is not installed (Debian: xfwm4 and dbus, as scripts/install-deps installs them)"},
        {window_manager::fluxbox, "command -v fluxbox",
         "fluxbox is not installed (Debian: fluxbox, as scripts/install-deps installs it)"},
        {window_manager::icewm, "command -v icewm",
         "icewm is not installed (Debian: icewm, as scripts/install-deps installs it)"},
        // marco reads the mouse settings of MATE's settings daemon at its start, and stops
        // when their schema is missing.
        {window_manager::marco, "command -v marco && gsettings list-schemas | grep -qx org.mate.peripherals-mouse",
         "marco, or the settings schemas it reads, is not installed (Debian: marco and mate-settings-daemon-common, "
         "as scripts/install-deps installs them)"},
        {window_manager::mutter, "command -v mutter",
         "mutter is not installed (Debian: mutter, as scripts/install-deps installs it)"},
    };
    for (const need& n : needs) {
        if (n.manager != manager) continue;
        std::string command = std::string("{ ") + n.probe + "; } >/dev/null 2>&1";
        return system(command.c_str()) == 0 ? "" : n.missing;
    }
    return "";
}

bool window_manager_start(window_manager manager, running_window_manager* running) {
    running->manager = manager;
    if (manager == window_manager::none) return true;
    test_handler_before = XSetErrorHandler(ignore_vanished_windows);
    char name[] = "/tmp/zv_wm_XXXXXX";
    if (!mkdtemp(name)) return false;
    running->folder = name;
    // A session of its own: the manager and what it starts end together (window_manager_stop).
    std::vector<std::string> env{"setsid", "env", "XDG_CACHE_HOME=" + running->folder,
                                 "XDG_CONFIG_HOME=" + running->folder, "XDG_DATA_HOME=" + running->folder,
                                 "HOME=" + running->folder, "XDG_RUNTIME_DIR=" + running->folder, "NO_AT_BRIDGE=1"};
    std::vector<std::string> unset{"DBUS_SESSION_BUS_ADDRESS"};
    switch (manager) {
    case window_manager::openbox: env.insert(env.end(), {"openbox", "--sm-disable"}); break;
    case window_manager::metacity:
        // Settings in memory: no D-Bus session and no settings daemon are needed; no
        // compositor under Xvfb.
        env.insert(env.end(), {"GSETTINGS_BACKEND=memory", "metacity", "--sm-disable", "--compositor=none"});
        break;
    case window_manager::kwin:
        // KDE's X11 window manager outside a Plasma session: Qt on X, no compositing
        // (none under Xvfb), and no D-Bus (it runs without one, and starts no
        // services that would outlive it).
        unset.insert(unset.end(), {"KDE_FULL_SESSION", "KDE_SESSION_VERSION", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER"});
        env.insert(env.end(), {"DBUS_SESSION_BUS_ADDRESS=disabled:", "QT_QPA_PLATFORM=xcb", "KWIN_COMPOSE=N",
                               "kwin_x11", "--replace"});
        break;
    case window_manager::twm:
        if (!write_twm_settings(running->folder + "/twmrc")) return false;
        // In the C locale: its fonts are then single ones, not sets of fonts for every
        // character set, of which a bare server lacks most.
        env.insert(env.end(), {"LC_ALL=C", "twm", "-f", running->folder + "/twmrc"});
        break;
    case window_manager::xfwm4:
        // Its settings come from Xfce's settings daemon over D-Bus, which it cannot start
        // without: a session bus of its own starts the daemon; the at-spi bridge is kept out.
        env.insert(env.end(), {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"});
        break;
    case window_manager::fluxbox:
        if (!write_fluxbox_settings(running->folder)) return false;
        env.insert(env.end(), {"fluxbox"});
        break;
    case window_manager::icewm: env.insert(env.end(), {"icewm"}); break;
    case window_manager::marco:
        env.insert(env.end(), {"GSETTINGS_BACKEND=memory", "marco", "--sm-disable", "--no-composite"});
        break;
    case window_manager::mutter:
        env.insert(env.end(), {"GSETTINGS_BACKEND=memory", "mutter", "--x11", "--sm-disable"});
        break;
    case window_manager::reframing: env.insert(env.end(), {ZV_REFRAME_WM}); break;
    case window_manager::absurd_extents:
        env.insert(env.end(), {ZV_REFRAME_WM, "--period-ms", "0", "--extents", "0xFFFFFFFF", "100000",
                               "0x7FFFFFFF", "100000"});
        break;
    case window_manager::none: break;
    }
    running->process = child_start(env, unset);
    if (running->process.pid <= 0) return false;
    int64_t deadline = monotonic_ms() + 20000;
    // twm names no check window: it is up once it redirects the root's children.
    auto up = [&] { return manager == window_manager::twm ? root_redirected() : x11_window_manager_running(); };
    while (!up()) {
        if (monotonic_ms() > deadline || !child_running(running->process)) return false;
        usleep(20000);
    }
    return manager != window_manager::kwin || settled_manager(deadline);
}

void window_manager_stop(running_window_manager* running) {
    if (running->process.pid > 0) {
        // The whole session: a D-Bus session and its daemons too.
        kill(-running->process.pid, SIGTERM);
        child_wait(running->process, 5000);
        kill(-running->process.pid, SIGKILL);
        running->process = {};
    }
    if (running->manager != window_manager::none && test_handler_before) {
        XSetErrorHandler(test_handler_before);
        test_handler_before = nullptr;
    }
    if (!running->folder.empty()) {
        std::string command = "rm -rf '" + running->folder + "'";
        int removed = system(command.c_str());
        (void)removed;
        running->folder.clear();
    }
}
