// The stress program: runs, frame after frame, the statements a game or a tool runs
// (screen modes, text, drawing, software and hardware blits, keys, mouse, window
// statements, ON TIMER, dialogs, _LIMIT), chosen by a seeded random sequence.
//   argv[1] the seed; argv[2] a folder: the driver creates "leak-check" there when the
//   program is to look for leaks.
// Standard output: "heartbeat <n> statements <s> ..." every second, "error <n> in
// <statement>" for a runtime error, "leak check done" after the leak check and
// "closing" when the window's close request arrives; the program then ends (exit 0).
#include <sys/prctl.h>
#include <sys/stat.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "zv.h"

// LeakSanitizer's check that reports and goes on (present in the ASan build only).
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

std::mt19937_64 rng;
std::string folder;

// What the heartbeat reports.
struct counts {
    int64_t statements = 0, frames = 0, timers = 0, dialogs = 0, keys = 0, mouse = 0, breaks = 0;
};
counts count;

// The screen: its mode (0, 12, 13 or 32), the _NEWIMAGE behind a 32-bit screen, a
// software sprite of the screen's kind (none in SCREEN 0), and the hardware images.
int32_t mode = 0;
int32_t screen_image = 0;
int32_t sprite = 0;
int32_t hardware_source = 0;
std::vector<int32_t> hardware;
int64_t shown_again_at = 0;  // _SCREENSHOW due after a _SCREENHIDE; 0 when shown
int64_t next_heartbeat_at = 0;
bool leak_checked = false;

int64_t between(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); }
bool chance(int percent) { return between(1, 100) <= percent; }

uint32_t colour() {
    if (mode == 32) return 0xFF000000u | static_cast<uint32_t>(between(0, 0xFFFFFF));
    return static_cast<uint32_t>(between(0, mode == 13 ? 255 : 15));
}
int32_t width() { return func__width(0, 0); }
int32_t height() { return func__height(0, 0); }
float x_anywhere() { return static_cast<float>(between(-20, width() + 20)); }
float y_anywhere() { return static_cast<float>(between(-20, height() + 20)); }

std::string printable(int64_t length) {
    std::string s;
    for (int64_t i = 0; i < length; i++) s += static_cast<char>(between(32, 255));
    return s;
}

// A new screen: SCREEN 0, 12, 13 or a 32-bit _NEWIMAGE; the old 32-bit image and the
// sprite are freed, and a sprite of the new kind is drawn.
void new_screen() {
    int32_t old_image = screen_image, choice = static_cast<int32_t>(between(0, 3));
    screen_image = 0;
    if (choice == 3) {
        screen_image = func__newimage(static_cast<int32_t>(between(160, 1024)), static_cast<int32_t>(between(120, 700)),
                                      32, 3);
        zvg_screen(screen_image, 0, 0, 0, 0, 1);
        mode = 32;
    } else {
        mode = choice == 0 ? 0 : choice == 1 ? 12 : 13;
        zvg_screen(mode, 0, 0, 0, 0, 1);
    }
    if (old_image) sub__freeimage(old_image, 1);
    if (sprite) sub__freeimage(sprite, 1);
    sprite = 0;
    if (mode == 0) return;
    sprite = func__newimage(24, 24, 0, 0);
    sub__dest(sprite);
    sub_line(0, 0, 23, 23, colour(), 2, 0, 1 | 8);
    sub_circle(12, 12, 9, colour(), 0, 0, 0, 2);
    sub__dest(0);
}

void hardware_statement() {
    if (hardware.empty() || (hardware.size() < 8 && chance(30))) {
        int32_t image = func__copyimage(hardware_source, 33, 3);
        if (image < -1) hardware.push_back(image);
        return;
    }
    size_t i = static_cast<size_t>(between(0, static_cast<int64_t>(hardware.size()) - 1));
    int32_t image = hardware[i];
    switch (between(0, 3)) {
    case 0:  // onto the screen's hardware layer
        sub__putimage(static_cast<double>(between(0, 600)), static_cast<double>(between(0, 400)), 0, 0, image, 0, 0, 0,
                      0, 0, 1 | 8);
        break;
    case 1:  // stretched onto the layer
        sub__putimage(static_cast<double>(between(0, 300)), static_cast<double>(between(0, 200)),
                      static_cast<double>(between(300, 640)), static_cast<double>(between(200, 400)), image, 0, 0, 0,
                      0, 0, 1 | 4 | 8 | (chance(50) ? 128 : 0));
        break;
    case 2:  // onto another hardware image
        sub__putimage(static_cast<double>(between(-8, 12)), static_cast<double>(between(-8, 12)), 0, 0, image,
                      hardware[static_cast<size_t>(between(0, static_cast<int64_t>(hardware.size()) - 1))], 0, 0, 0, 0,
                      1 | 8 | 32);
        break;
    default:
        sub__freeimage(image, 1);
        hardware.erase(hardware.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void window_statement() {
    switch (between(0, 7)) {
    case 0: {
        std::string title;
        for (int64_t n = between(0, 40); n > 0; n--) title += static_cast<char>(between(0, 255));
        sub__title(zvs_new_txt_len(title.data(), static_cast<int32_t>(title.size())));
        break;
    }
    case 1:
        if (chance(20))
            sub__screenmove(0, 0, 1);
        else
            sub__screenmove(static_cast<int32_t>(between(-50, 700)), static_cast<int32_t>(between(-50, 500)), 2);
        break;
    case 2:
        sub__fullscreen(chance(50) ? 1 : chance(50) ? 0 : 3, chance(30) ? 1 : 0);
        break;
    case 3:
        if (!shown_again_at) {
            sub__screenhide();
            shown_again_at = GetTicks() + between(50, 500);
        }
        break;
    case 4:
        if (chance(20)) sub_screenicon();
        break;
    case 5:
        sub__resize(chance(50) ? 1 : 2, static_cast<int32_t>(between(0, 2)));
        break;
    default:
        if (func__resize()) {
            func__resizewidth();
            func__resizeheight();
        }
    }
}

void input_statement() {
    switch (between(0, 2)) {
    case 0:
        if (zvs_inkey()->length) count.keys++;
        break;
    case 1:
        for (int32_t n = 0; n < 64 && func__keyhit(); n++) count.keys++;
        break;
    default:
        for (int32_t n = 0; n < 256 && func__mouseinput(); n++) {
            count.mouse++;
            func__mousex();
            func__mousey();
            func__mousebutton(static_cast<int32_t>(between(1, 3)));
            func__mousewheel();
        }
    }
}

void drawing_statement() {
    switch (between(0, 5)) {
    case 0: {
        std::string text = printable(between(0, 60));
        zvs_print(zvs_new_txt_len(text.data(), static_cast<int32_t>(text.size())), chance(70) ? 1 : 0);
        break;
    }
    case 1:
        if (mode) sub_line(x_anywhere(), y_anywhere(), x_anywhere(), y_anywhere(), colour(), static_cast<int32_t>(between(0, 2)), 0, 1 | 8);
        break;
    case 2:
        if (mode) sub_circle(x_anywhere(), y_anywhere(), static_cast<double>(between(1, 200)), colour(), 0, 0, 0, 2);
        break;
    case 3:
        if (mode) sub_paint(x_anywhere(), y_anywhere(), colour(), colour(), nullptr, 2 | 4);
        break;
    case 4:
        if (sprite)
            sub__putimage(static_cast<double>(between(-30, width())), static_cast<double>(between(-30, height())), 0, 0,
                          sprite, 0, 0, 0, 0, 0, 1 | 8);
        break;
    default:
        if (chance(3)) sub_cls(0, 0, 0);
    }
}

void dialog_statement() {
    count.dialogs++;
    std::string title = "zvstress " + std::to_string(count.dialogs);
    if (chance(30)) {
        func__guiInputBox(zvs_new_txt(title.c_str()), zvs_new_txt("Type something"), zvs_new_txt("text"), 7);
        return;
    }
    static const char* const types[] = {"ok", "okcancel", "yesno", "yesnocancel"};
    static const char* const icons[] = {"info", "warning", "error", "question"};
    func__guiMessageBox(zvs_new_txt(title.c_str()), zvs_new_txt("A message box"), zvs_new_txt(types[between(0, 3)]),
                        zvs_new_txt(icons[between(0, 3)]), 1, 1 | 2 | 4 | 8);
}

// One statement of the mix; its kind names it in an error line.
// The window statements and the screen changes come now and then, as in a program;
// the rest every frame.
const char* const statement_names[] = {"drawing", "input", "hardware image", "timer", "window", "screen", "dialog"};
void run_statement(int32_t kind) {
    switch (kind) {
    case 0: drawing_statement(); break;
    case 1: input_statement(); break;
    case 2: hardware_statement(); break;
    case 3: ontimer_setup(0, static_cast<double>(between(10, 100)) / 1000.0, 1, 0); break;
    case 4: window_statement(); break;
    case 5: new_screen(); break;
    default: dialog_statement();
    }
}
int32_t pick_statement() {
    int64_t n = between(0, 999);
    if (n < 550) return 0;
    if (n < 780) return 1;
    if (n < 990) return 2;
    return 3;
}
// When each of the occasional kinds (window, screen, dialog) comes next.
int64_t next_at[3] = {0, 0, 0};
const int64_t gap_ms[3][2] = {{200, 1500}, {1000, 5000}, {1000, 4000}};

void say(const char* text) {
    fputs(text, stdout);
    fflush(stdout);
}

void heartbeat() {
    int64_t now = GetTicks();
    if (now < next_heartbeat_at) return;
    next_heartbeat_at = now + 1000;
    printf("heartbeat %lld statements %lld frames %lld timers %lld dialogs %lld keys %lld mouse %lld\n",
           static_cast<long long>(now / 1000), static_cast<long long>(count.statements),
           static_cast<long long>(count.frames), static_cast<long long>(count.timers),
           static_cast<long long>(count.dialogs), static_cast<long long>(count.keys),
           static_cast<long long>(count.mouse));
    fflush(stdout);
    struct stat st;
    if (!leak_checked && stat((folder + "/leak-check").c_str(), &st) == 0) {
        leak_checked = true;
        if (__lsan_do_recoverable_leak_check) __lsan_do_recoverable_leak_check();
        say("leak check done\n");
    }
}

std::string argument(int64_t n) {
    std::string_view text;
    return command_argument(n, &text) ? std::string(text) : std::string();
}

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    // The driver prints every thread's backtrace when the heartbeat stalls.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    rng.seed(std::stoull("0" + argument(1)));
    folder = argument(2);
    ZV_STATEMENT(1, sub__title(zvs_new_txt("zvstress")));
    ZV_STATEMENT(2, func__exit());  // close requests and Break come to the program
    ZV_STATEMENT(3, hardware_source = func__newimage(16, 16, 32, 3));
    ZV_STATEMENT(4, sub__dest(hardware_source); sub_line(0, 0, 15, 15, 0x80FF8000u, 2, 0, 1 | 8); sub__dest(0));
    ZV_STATEMENT(5, ontimer_setup(0, 0.05, 1, 0); sub_timer(0, TRAP_ACTION_ON, 0));
    for (int32_t k = 0; k < 3; k++) next_at[k] = GetTicks() + between(gap_ms[k][0], gap_ms[k][1]);
    say("started\n");
    for (;;) {
        for (int64_t n = between(1, 30); n > 0; n--) {
            int32_t kind = pick_statement();
            for (int32_t k = 0; k < 3; k++)
                if (GetTicks() >= next_at[k]) {
                    kind = 4 + k;
                    next_at[k] = GetTicks() + between(gap_ms[k][0], gap_ms[k][1]);
                    break;
                }
            ZV_STATEMENT(10 + kind, {
                run_statement(kind);
                count.statements++;
                if (int32_t e = new_error.load()) {
                    printf("error %d in %s statement\n", e, statement_names[kind]);
                    fflush(stdout);
                }
                ZV_RELEASE_TEMPORARIES();
            });
        }
        if (shown_again_at && GetTicks() >= shown_again_at) {
            ZV_STATEMENT(20, sub__screenshow());
            shown_again_at = 0;
        }
        int32_t requests = 0;
        ZV_STATEMENT(22, requests = func__exit());
        if (requests & 2) count.breaks++;
        if (requests & 1) break;
        heartbeat();
        count.frames++;
        ZV_STATEMENT(23, sub__limit(60));
    }
    say("closing\n");
    close_program.store(1);
    end();
}

void sub_clear() {}
void dispatch_handler(int32_t id, int64_t) {
    if (id == 1) count.timers++;
}

}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
