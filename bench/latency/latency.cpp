// Key-to-screen latency: starts its own Xvfb, pins itself, the server and the programs
// it measures to two processors, presses a key through XTest and reads the window back
// until its first changed pixel. In one run beside the floors (a bare freeglut program
// that redraws on the key; an SDL2 program with a 60 Hz loop, once as SDL chooses its
// renderer and once through its OpenGL renderer on the visual of the runtime's window)
// it measures the runtime's game loops, its frame pacing under _DISPLAY and _LIMIT 60,
// and the demo's CPU at rest, and prints a table with the ratios to the floors and the
// goals. The goals hold the runtime to the SDL2 loop on its own visual: the window's
// display mode (four samples, depth) costs any program on software GL alike.
//
//   bench_latency                      every case, 200 presses each
//   LATENCY_PRESSES=50 bench_latency   fewer presses
//   LATENCY_CPUS=4,5 bench_latency     the two processors (default: the last two allowed)
//   LATENCY_ONLY=sdl2,inkey bench_latency   only these key cases (freeglut, sdl2,
//                                      sdl2_visual, inkey, keydown, auto, sleep_display,
//                                      sleep, moving), and
//                                      the pacing figures when "pacing" is named; no idle
//                                      figure
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sched.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

double now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void sleep_ms(double ms) {
    if (ms <= 0) return;
    timespec ts{time_t(ms / 1000), long(std::fmod(ms, 1000.0) * 1e6)};
    nanosleep(&ts, nullptr);
}

pid_t spawn(const std::vector<std::string>& argv, int keep_fd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // nothing outlives the benchmark
        for (int fd = 3; fd < 256; fd++)
            if (fd != keep_fd) close(fd);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Pins this process (and so everything it starts) to two processors.
std::string pin_to_two_processors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cpus;
    if (const char* wanted = getenv("LATENCY_CPUS")) {
        for (const char* p = wanted; *p;) {
            cpus.push_back(atoi(p));
            while (*p && *p != ',') p++;
            if (*p) p++;
        }
    } else {
        for (int c = CPU_SETSIZE - 1; c >= 0 && cpus.size() < 2; c--)
            if (CPU_ISSET(c, &allowed)) cpus.insert(cpus.begin(), c);
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    std::string names;
    for (int c : cpus) {
        CPU_SET(c, &set);
        names += (names.empty() ? "" : ",") + std::to_string(c);
    }
    sched_setaffinity(0, sizeof set, &set);
    return names;
}

// Starts Xvfb on a free display; returns its pid and sets DISPLAY.
pid_t start_xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                       "tcp", "-noreset"},
                      fds[1]);
    close(fds[1]);
    char number[32] = {};
    ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (got <= 0) {
        stop(pid);
        return -1;
    }
    std::string display = ":" + std::to_string(atoi(number));
    setenv("DISPLAY", display.c_str(), 1);
    return pid;
}

Display* dpy = nullptr;

Window find_window(const char* title, double timeout_ms) {
    double end = now_ms() + timeout_ms;
    while (now_ms() < end) {
        Window root_return, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; i++) {
                char* name = nullptr;
                if (XFetchName(dpy, children[i], &name) && name) {
                    if (strcmp(name, title) == 0) found = children[i];
                    XFree(name);
                }
            }
            if (children) XFree(children);
        }
        if (found) return found;
        sleep_ms(20);
    }
    return 0;
}

// A window that is not mapped yet, or already gone, answers requests with errors:
// they only mean "not yet".
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

bool viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

unsigned long pixel_of(Window w) {
    XImage* image = XGetImage(dpy, w, 20, 20, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

// Waits until the window shows one non-black colour for 300 ms.
bool settled(Window w, double timeout_ms) {
    double end = now_ms() + timeout_ms, since = now_ms();
    unsigned long last = pixel_of(w);
    while (now_ms() < end) {
        sleep_ms(5);
        unsigned long p = pixel_of(w);
        if (p != last || p == 0) {
            last = p;
            since = now_ms();
        } else if (now_ms() - since >= 300) {
            return true;
        }
    }
    return false;
}

struct program {
    pid_t pid = -1;
    Window window = 0;
};

program start_program(const std::vector<std::string>& argv, const char* title) {
    program p;
    p.pid = spawn(argv);
    p.window = find_window(title, 15000);
    if (!p.window) return p;
    for (int i = 0; i < 500 && !viewable(p.window); i++) sleep_ms(20);
    XSetInputFocus(dpy, p.window, RevertToParent, CurrentTime);
    XSync(dpy, False);
    if (!settled(p.window, 10000)) p.window = 0;
    return p;
}

struct figures {
    double median = NAN, p95 = NAN;
    int misses = 0;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    double at = q * double(v.size() - 1);
    size_t i = size_t(at);
    double f = at - double(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

// The pauses between presses: 40 ms and a part of two frame periods (1/30 s). The
// parts are stratified, one in each of `presses` equal slices, in a shuffled order,
// so that the presses fall evenly over a loop's frame whatever the program's own
// response time. Plain random parts from a fixed seed give a few hundred phases that
// shift with that time: the median wait for a loop's next pass then moved by up to
// 2 ms between programs that answer 3 and 9 ms after it, in favour of the slower.
std::vector<double> press_pauses(int presses) {
    std::mt19937 random(52);
    std::vector<int> slices(size_t(std::max(presses, 0)));
    std::iota(slices.begin(), slices.end(), 0);
    std::shuffle(slices.begin(), slices.end(), random);
    std::uniform_real_distribution<double> within(0.0, 1.0);
    std::vector<double> pauses;
    for (int slice : slices) pauses.push_back(40 + (slice + within(random)) * (1000.0 / 30.0) / presses);
    return pauses;
}

// Whether LATENCY_ONLY leaves the case in.
bool wanted(const std::string& name) {
    const char* only = getenv("LATENCY_ONLY");
    if (!only) return true;
    std::string list = std::string(",") + only + ",";
    return list.find("," + name + ",") != std::string::npos;
}

// Presses "a" and times each press to the window's first changed pixel.
figures key_latency(const std::vector<std::string>& argv, const char* title, int presses) {
    fprintf(stderr, "bench_latency: %s %s\n", argv[0].c_str(), argv.size() > 1 ? argv[1].c_str() : "");
    figures f;
    program p = start_program(argv, title);
    if (!p.window) {
        fprintf(stderr, "bench_latency: %s did not come up\n", argv[0].c_str());
        stop(p.pid);
        return f;
    }
    KeyCode a = XKeysymToKeycode(dpy, XK_a);
    const std::vector<double> pauses = press_pauses(presses);
    std::vector<double> times;
    for (int i = 0; i < presses; i++) {
        unsigned long before = pixel_of(p.window);
        double t0 = now_ms();
        XTestFakeKeyEvent(dpy, a, True, 0);
        XFlush(dpy);
        bool changed = false;
        while (now_ms() - t0 < 1000) {
            if (pixel_of(p.window) != before) {
                changed = true;
                break;
            }
            sleep_ms(0.2);
        }
        double t1 = now_ms();
        XTestFakeKeyEvent(dpy, a, False, 0);
        XFlush(dpy);
        if (changed)
            times.push_back(t1 - t0);
        else
            f.misses++;
        sleep_ms(pauses[size_t(i)]);
    }
    stop(p.pid);
    f.median = percentile(times, 0.5);
    f.p95 = percentile(times, 0.95);
    return f;
}

struct pacing {
    double fps = NAN, jitter = NAN;
};

// Watches a program that shows a new colour every frame for three seconds: frames a
// second, and the standard deviation of the times between frames.
pacing frame_pacing(const std::vector<std::string>& argv, const char* title) {
    pacing result;
    program p;
    p.pid = spawn(argv);
    p.window = find_window(title, 15000);
    if (p.window) {
        sleep_ms(1000);
        std::vector<double> changes;
        unsigned long last = pixel_of(p.window);
        double end = now_ms() + 3000;
        while (now_ms() < end) {
            unsigned long px = pixel_of(p.window);
            if (px != last) {
                changes.push_back(now_ms());
                last = px;
            }
            sleep_ms(0.2);
        }
        if (changes.size() > 2) {
            std::vector<double> gaps;
            for (size_t i = 1; i < changes.size(); i++) gaps.push_back(changes[i] - changes[i - 1]);
            double mean = 0;
            for (double g : gaps) mean += g;
            mean /= double(gaps.size());
            double var = 0;
            for (double g : gaps) var += (g - mean) * (g - mean);
            result.fps = 1000.0 / mean;
            result.jitter = std::sqrt(var / double(gaps.size()));
        }
    }
    stop(p.pid);
    return result;
}

// The demo at rest: its share of one processor over ten seconds (/proc/<pid>/stat).
double idle_share(const std::string& demo) {
    pid_t pid = spawn({demo});
    sleep_ms(3000);
    auto ticks = [pid] {
        std::string path = "/proc/" + std::to_string(pid) + "/stat";
        FILE* f = fopen(path.c_str(), "r");
        if (!f) return -1.0;
        char buffer[2048] = {};
        size_t n = fread(buffer, 1, sizeof buffer - 1, f);
        fclose(f);
        buffer[n] = 0;
        const char* p = strrchr(buffer, ')');
        if (!p) return -1.0;
        unsigned long utime = 0, stime = 0;
        // Fields after the name: state (3) ... utime (14), stime (15).
        int field = 2;
        for (const char* q = p + 1; *q && field < 15; q++) {
            if (*q == ' ') {
                field++;
                if (field == 14) utime = strtoul(q + 1, nullptr, 10);
                if (field == 15) stime = strtoul(q + 1, nullptr, 10);
            }
        }
        return double(utime + stime);
    };
    double t0 = now_ms(), c0 = ticks();
    sleep_ms(10000);
    double t1 = now_ms(), c1 = ticks();
    stop(pid);
    if (c0 < 0 || c1 < 0) return NAN;
    return 100.0 * (c1 - c0) / double(sysconf(_SC_CLK_TCK)) / ((t1 - t0) / 1000.0);
}

const char* verdict(bool ok) { return ok ? "met" : "MISSED"; }

}  // namespace

int main() {
    int presses = getenv("LATENCY_PRESSES") ? atoi(getenv("LATENCY_PRESSES")) : 200;
    std::string cpus = pin_to_two_processors();
    // A display number another server takes at the same moment makes Xvfb give up, also
    // after it named the number: a server that cannot be reached is started again.
    pid_t xvfb = -1;
    for (int attempt = 0; attempt < 5 && !dpy; attempt++) {
        xvfb = start_xvfb();
        if (xvfb < 0) {
            sleep_ms(200);
            continue;
        }
        for (int i = 0; i < 60 && !(dpy = XOpenDisplay(nullptr)); i++) sleep_ms(50);
        if (!dpy) {
            stop(xvfb);
            xvfb = -1;
        }
    }
    if (!dpy) {
        fprintf(stderr, "bench_latency: no Xvfb\n");
        stop(xvfb);
        return 1;
    }
    XSetErrorHandler(ignore_x_error);
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        fprintf(stderr, "bench_latency: the server has no XTest\n");
        stop(xvfb);
        return 1;
    }
    const std::string glut = LATENCY_FREEGLUT, sdl = LATENCY_SDL2, zv = LATENCY_RUNTIME;

    struct row {
        const char* name;
        figures f;
    };
    std::vector<row> rows;
    auto measure = [&](const char* name, const std::vector<std::string>& argv, const char* title) {
        return wanted(name) ? key_latency(argv, title, presses) : figures{};
    };
    rows.push_back({"freeglut: redraw on the key", measure("freeglut", {glut}, "latency-freeglut")});
    rows.push_back({"SDL2: 60 Hz loop", measure("sdl2", {sdl}, "latency-sdl2")});
    rows.push_back(
        {"SDL2: 60 Hz loop, the runtime's visual", measure("sdl2_visual", {sdl, "keys", "visual"}, "latency-sdl2")});
    const char* cases[][2] = {{"inkey", "INKEY$, draw, _DISPLAY, _LIMIT 60"},
                              {"keydown", "_KEYDOWN, draw, _DISPLAY, _LIMIT 60"},
                              {"auto", "INKEY$, draw, _LIMIT 60 (runtime updates)"},
                              {"sleep_display", "SLEEP, draw, _DISPLAY"},
                              {"sleep", "SLEEP, draw (runtime updates)"}};
    for (auto& c : cases) rows.push_back({c[1], measure(c[0], {zv, c[0]}, "latency-runtime")});
    // A game's picture moves each frame, so each pass presents: the key then shows as
    // the window's pace allows.
    rows.push_back({"INKEY$, draw moving, _DISPLAY, _LIMIT 60", measure("moving", {zv, "moving"}, "latency-runtime")});

    bool all = !getenv("LATENCY_ONLY");
    bool paced = all || wanted("pacing");
    pacing glut_pace = paced ? frame_pacing({glut, "pace"}, "latency-freeglut") : pacing{};
    pacing sdl_pace = paced ? frame_pacing({sdl, "pace"}, "latency-sdl2") : pacing{};
    pacing sdl_visual_pace = paced ? frame_pacing({sdl, "pace", "visual"}, "latency-sdl2") : pacing{};
    pacing zv_pace = paced ? frame_pacing({zv, "pace"}, "latency-runtime") : pacing{};
    double idle = all ? idle_share(LATENCY_DEMO) : NAN;
    XCloseDisplay(dpy);
    stop(xvfb);

    const figures& floor_glut = rows[0].f;
    const figures& floor_sdl = rows[1].f;
    const figures& floor_visual = rows[2].f;
    printf("\nKey press to the first changed pixel read back (XTest on Xvfb, processors %s, %d presses a case)\n\n",
           cpus.c_str(), presses);
    printf("%-44s %8s %8s %6s  %14s %14s %14s\n", "program", "median", "p95", "missed", "x freeglut", "x SDL2",
           "x SDL2 visual");
    printf("%-44s %8s %8s %6s  %14s %14s %14s\n", "", "ms", "ms", "", "median / p95", "median / p95",
           "median / p95");
    for (const row& r : rows)
        printf("%-44s %8.2f %8.2f %6d  %6.2f / %5.2f %6.2f / %5.2f %6.2f / %5.2f\n", r.name, r.f.median, r.f.p95,
               r.f.misses, r.f.median / floor_glut.median, r.f.p95 / floor_glut.p95, r.f.median / floor_sdl.median,
               r.f.p95 / floor_sdl.p95, r.f.median / floor_visual.median, r.f.p95 / floor_visual.p95);
    printf("\nFrame pacing, a new picture every frame (60 a second asked for)\n\n");
    printf("%-44s %8s %10s\n", "program", "fps", "jitter ms");
    printf("%-44s %8.2f %10.2f\n", "freeglut: idle callback at 60 Hz", glut_pace.fps, glut_pace.jitter);
    printf("%-44s %8.2f %10.2f\n", "SDL2: 60 Hz loop", sdl_pace.fps, sdl_pace.jitter);
    printf("%-44s %8.2f %10.2f\n", "SDL2: 60 Hz loop, the runtime's visual", sdl_visual_pace.fps,
           sdl_visual_pace.jitter);
    printf("%-44s %8.2f %10.2f\n", "runtime: draw, _DISPLAY, _LIMIT 60", zv_pace.fps, zv_pace.jitter);
    printf("\nThe demo at rest: %.2f %% of one processor\n", idle);

    const figures& inkey = rows[3].f;
    const figures& keydown = rows[4].f;
    const figures& sleep_display = rows[6].f;
    printf("\nGoals\n");
    auto no_later = [](const char* what, const figures& f, const figures& floor) {
        printf("  %-55s %5.2f %5.2f  %s\n", what, f.median / floor.median, f.p95 / floor.p95,
               verdict(f.median <= floor.median && f.p95 <= floor.p95));
    };
    printf("(ratios to the SDL2 loop on the runtime's visual)\n");
    no_later("_DISPLAY game loop no later than SDL2 (median, p95):", inkey, floor_visual);
    no_later("_KEYDOWN loop no later than SDL2 (median, p95):", keydown, floor_visual);
    no_later("SLEEP with _DISPLAY no later than SDL2 (median, p95):", sleep_display, floor_visual);
    printf("  _DISPLAY pacing at least 59 fps:                        %5.2f        %s\n", zv_pace.fps,
           verdict(zv_pace.fps >= 59));
    printf("  _DISPLAY jitter at most 1.2 times SDL2's (ms, ms, ratio): %5.2f %5.2f %5.2f  %s\n", zv_pace.jitter,
           sdl_visual_pace.jitter, zv_pace.jitter / sdl_visual_pace.jitter,
           verdict(zv_pace.jitter <= 1.2 * sdl_visual_pace.jitter));
    printf("  the demo at rest at most 2.5 %% of a processor:          %5.2f        %s\n", idle, verdict(idle <= 2.5));
    return 0;
}
