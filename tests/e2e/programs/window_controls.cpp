// Window statements driven by a window test. argv[1] names the scenario, argv[2] a
// folder for the step handshake (the program creates "ready<n>" when it reached
// step n and waits for "go<n>") and for its answers; argv[3] is the window title.
//   move_full: _SCREENMOVE 200, 100; step 1; _FULLSCREEN; step 2; _FULLSCREEN _OFF.
//   focus:     writes _HASFOCUS to <folder>/<title> whenever it changes.
//   place:     _SCREENMOVE 200, 100, then writes "_SCREENX _SCREENY" to
//              <folder>/<title> whenever they change; _SCREENMOVE 50, 60 once
//              <folder>/go1 exists.
//   steps:     runs the commands that the test writes to <folder>/command<n>, n = 1,
//              2, ... in turn: "move X Y", "middle", "full", "windowed", "hide",
//              "show", "icon" (_SCREENICON), "title HEX" (_TITLE of the bytes, then
//              _TITLE$ in hex to <folder>/title), "map CODEPOINT CODE" (_MAPUNICODE),
//              "message TITLE LINES" (a message box of that many lines, waiting for its
//              answer), "input TITLE" (an input box, waiting for its answer),
//              "longtitle CODE COUNT" (_TITLE of COUNT bytes CODE, then the length of
//              _TITLE$ to <folder>/title), "screen MODE" (SCREEN); writes "<n> _SCREENX _SCREENY _SCREENHIDE _FULLSCREEN" to
//              <folder>/<title> after each, and whenever it changes.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "waiting.h"
#include "zv.h"

namespace {

void step(int32_t n) { step_handshake(program_argument(2), n); }

// The answer replaces the file whole, so that a reader never meets half of it.
void write_answer(const std::string& path, const std::string& value) {
    std::string part = path + ".part";
    if (FILE* f = fopen(part.c_str(), "w")) {
        fprintf(f, "%s\n", value.c_str());
        fclose(f);
        rename(part.c_str(), path.c_str());
    }
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string to_hex(const zvs* s) {
    std::string hex;
    char digits[3];
    for (int32_t i = 0; i < s->length; i++) {
        snprintf(digits, sizeof digits, "%02X", unsigned(static_cast<unsigned char>(s->text[i])));
        hex += digits;
    }
    return hex;
}

// Runs one command of the steps scenario.
void run_command(const std::string& line, const std::string& folder) {
    int32_t x = 0, y = 0;
    char text[256] = "";
    uint32_t mark = zvs_tmp_list_nexti();
    if (line.rfind("title ", 0) == 0) {
        std::string bytes = from_hex(line.substr(6));
        zvs* title = zvs_new(int32_t(bytes.size()), 1);
        if (!bytes.empty()) memcpy(title->text, bytes.data(), bytes.size());
        sub__title(title);
        write_answer(folder + "/title", to_hex(func__title()));
    } else if (sscanf(line.c_str(), "map %d %d", &x, &y) == 2) {
        sub__mapunicode(x, y);
    } else if (sscanf(line.c_str(), "message %255s %d", text, &x) == 2) {
        std::string message;
        for (int32_t i = 1; i <= x; i++) message += "Line " + std::to_string(i) + (i < x ? "\n" : "");
        sub__guiMessageBox(zvs_new_txt(text), zvs_new_txt(message.c_str()), nullptr, 3);
    } else if (sscanf(line.c_str(), "input %255s", text) == 1) {
        func__guiInputBox(zvs_new_txt(text), zvs_new_txt("Your answer?"), nullptr, 3);
    } else if (sscanf(line.c_str(), "longtitle %d %d", &x, &y) == 2) {
        zvs* title = zvs_new(y, 1);
        memset(title->text, x, size_t(y));
        sub__title(title);
        write_answer(folder + "/title", std::to_string(func__title()->length));
    } else if (sscanf(line.c_str(), "screen %d", &x) == 1) {
        zvg_screen(x, 0, 0, 0, 0, 1);
    } else if (line == "icon") {
        sub_screenicon();
    } else if (sscanf(line.c_str(), "move %d %d", &x, &y) == 2)
        sub__screenmove(x, y, 2);
    else if (line == "middle")
        sub__screenmove(0, 0, 1);
    else if (line == "full")
        sub__fullscreen(0, 0);
    else if (line == "windowed")
        sub__fullscreen(1, 0);
    else if (line == "hide")
        sub__screenhide();
    else if (line == "show")
        sub__screenshow();
    zvs_tmp_release_to(mark, 0);
}

[[noreturn]] void steps(const std::string& folder, const std::string& path) {
    int32_t done = 0;
    std::string last;
    for (;;) {
        std::string command = folder + "/command" + std::to_string(done + 1);
        if (exists(command)) {
            std::ifstream in(command);
            std::string line;
            std::getline(in, line);
            run_command(line, folder);
            done++;
        }
        std::string now = std::to_string(done) + " " + std::to_string(func__screenx()) + " " +
                          std::to_string(func__screeny()) + " " + std::to_string(func__screenhide()) + " " +
                          std::to_string(func__fullscreen());
        if (now != last) write_answer(path, now);
        last = now;
        libzv_sleep_ms(10);
        if (stop_program.load()) end();
    }
}

void ZVMAIN() {
    std::string scenario = program_argument(1), title = program_argument(3);
    uint32_t mark = zvs_tmp_list_nexti();
    sub__title(zvs_new_txt(title.c_str()));
    zvs_tmp_release_to(mark, 0);
    if (scenario == "move_full") {
        sub__screenmove(200, 100, 2);
        step(1);
        sub__fullscreen(0, 0);
        step(2);
        sub__fullscreen(1, 0);
    } else if (scenario == "focus") {
        std::string path = program_argument(2) + "/" + title;
        int32_t last = 1;
        for (;;) {
            int32_t now = func__hasfocus();
            if (now != last) write_answer(path, std::to_string(now));
            last = now;
            libzv_sleep_ms(10);
            if (stop_program.load()) end();
        }
    } else if (scenario == "place") {
        std::string path = program_argument(2) + "/" + title;
        sub__screenmove(200, 100, 2);
        bool moved_again = false;
        std::string last;
        for (;;) {
            std::string now = std::to_string(func__screenx()) + " " + std::to_string(func__screeny());
            if (now != last) write_answer(path, now);
            last = now;
            if (!moved_again && exists(program_argument(2) + "/go1")) {
                sub__screenmove(50, 60, 2);
                moved_again = true;
            }
            libzv_sleep_ms(10);
            if (stop_program.load()) end();
        }
    } else if (scenario == "steps") {
        steps(program_argument(2), program_argument(2) + "/" + title);
    }
    wait_until_stopped();
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
