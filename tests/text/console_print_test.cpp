// PRINT, the comma, CLS and SCREEN() on the console image of a console program, and
// what a terminal of each locale receives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "input/key_functions.h"
#include "lifecycle/diagnostics.h"
#include "lifecycle/end.h"
#include "lifecycle/main_loop.h"
#include "platform/alert.h"
#include "palette/palette_statements.h"
#include "platform/pty_fixture.h"
#include "support/scoped_env.h"
#include "text/input_editor.h"
#include "text/text_fixture.h"

namespace {

using ConsolePrint = TextTest;

// A pipe standing for the console's output, read without flushing the layer's stream,
// with standard input at its end.
class ConsolePipe {
public:
    ConsolePipe() {
        if (pipe(fds_) != 0) abort();
        fcntl(fds_[0], F_SETFL, O_NONBLOCK);
        out_ = fdopen(fds_[1], "w");
        in_ = open("/dev/null", O_RDONLY);
        console_terminal_use(in_, out_);
    }
    ~ConsolePipe() {
        console_terminal_reset_for_tests();
        fclose(out_);
        close(fds_[0]);
        close(in_);
    }
    ConsolePipe(const ConsolePipe&) = delete;
    ConsolePipe& operator=(const ConsolePipe&) = delete;
    // What has reached the pipe so far.
    std::string sent() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        return text;
    }
    int input() const { return in_; }

private:
    int fds_[2] = {-1, -1};
    int in_ = -1;
    FILE* out_ = nullptr;
};

TEST_F(ConsolePrint, TextGoesOutUnchangedEveryByteIncluded) {
    ConsolePipe pipe;
    console_page();
    print_line(std::string("a\x07\0b", 4));
    item("prompt? ");
    console_flush_due();  // the housekeeping pass
    EXPECT_EQ(pipe.sent(), std::string("a\x07\0b\nprompt? ", 13));
}

// Console output to a pipe waits in one buffer until the program reads input, waits,
// shows a box or ends, or the housekeeping pass comes.
TEST_F(ConsolePrint, APipeGetsTheTextAtEachFlushPoint) {
    static void (*const no_hook)() = [] {};
    static const main_loop_hooks quiet{no_hook, no_hook, no_hook, no_hook, no_hook};
    struct flush_point {
        const char* name;
        void (*action)(int input);
    };
    const flush_point points[] = {
        {"housekeeping pass",
         [](int) {
             main_loop_set_hooks(&quiet);
             main_loop_state state;
             main_loop_pass(state);
             main_loop_set_hooks(nullptr);
         }},
        {"SLEEP", [](int) { sub_sleep(0, 0); }},
        {"INPUT",
         [](int) {
             int16_t value = 0;
             zvs_input_target(1, 16, &value);
             zvs_input(1, 1);
         }},
        {"_CINP", [](int) { func__getconsoleinput(); }},
        {"an alert",
         [](int) {
             gui_alert_set_backend([](const char*, const char*, const char*) { return int32_t(1); });
             gui_alert("message", "title", "ok");
             gui_alert_set_backend(nullptr);
         }},
        {"END's wait", [](int input) { end_wait_on_console(input); }},
    };
    for (const flush_point& point : points) {
        SCOPED_TRACE(point.name);
        ConsolePipe pipe;
        console_page();
        print_line("line");
        item("prompt? ");
        EXPECT_EQ(pipe.sent(), "");
        point.action(pipe.input());
        EXPECT_EQ(pipe.sent().substr(0, 13), "line\nprompt? ");
        EXPECT_EQ(take_error(), 0);
    }
}

// The housekeeping thread flushes while the program prints: every byte arrives once,
// in order.
TEST_F(ConsolePrint, HousekeepingFlushesWhileTheProgramPrints) {
    ConsolePipe pipe;
    console_page();
    std::atomic<bool> done{false};
    std::thread housekeeping([&] {
        while (!done.load()) console_flush_due();
    });
    std::string expected, got;
    for (int i = 0; i < 3000; i++) {
        std::string line = "line " + std::to_string(i);
        print_line(line);
        expected += line + "\n";
        if (i % 100 == 0) got += pipe.sent();
    }
    done.store(true);
    housekeeping.join();
    console_flush();
    got += pipe.sent();
    EXPECT_EQ(got, expected);
}

TEST_F(ConsolePrint, AtATerminalEachPrintLineGoesOutAtItsEnd) {
    pseudo_terminal pty;
    console_page();
    item("a");
    tab();
    item("b");
    EXPECT_EQ(pty.sent(), "");
    end_line();
    EXPECT_EQ(pty.sent(), "a" + std::string(8, ' ') + "b\n");
    // A prompt with ';' shows before the program waits for input.
    item("name? ");
    EXPECT_EQ(pty.sent(), "");
    func__getconsoleinput();
    EXPECT_EQ(pty.sent().substr(0, 6), "name? ");  // then the key reading mode's mouse reports
}

// The process is killed in the middle of a PRINT loop: every line printed before the
// signal reaches the pipe.
TEST_F(ConsolePrint, ATerminatingSignalSendsEveryLinePrintedBeforeIt) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string expected;
    for (int i = 0; i < 2000; i++) expected += "line " + std::to_string(i) + "\n";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        console_terminal_global_init();  // the signal guards of a real start-up
        console_terminal_use(STDIN_FILENO, fdopen(fds[1], "w"));
        console_page();
        for (int i = 0; i < 2000; i++) print_line("line " + std::to_string(i));
        raise(SIGTERM);
        _exit(3);
    }
    close(fds[1]);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(got, expected);
}


TEST_F(ConsolePrint, TheCommaStopsAtEveryTenthColumnAndWrapsNearTheEnd) {
    pseudo_terminal pty;
    console_page();
    item("a");
    tab();
    item("b");
    EXPECT_EQ(pty.output(), "a" + std::string(8, ' ') + "b");
    EXPECT_EQ(func_pos(0), 11);
    tab();
    EXPECT_EQ(func_pos(0), 20);
    zvg_sub_locate(0, 71, 0, 0, 0, 2);
    pty.output();
    tab();
    EXPECT_EQ(pty.output(), "\n");
    EXPECT_EQ(func_pos(0), 1);
}

TEST_F(ConsolePrint, ClsClearsTheTerminalAndHomes) {
    pseudo_terminal pty;
    console_page();
    print_line("some text");
    pty.output();
    sub_cls(0, 0, 0);
    EXPECT_EQ(pty.output(), "\x1b[2J\x1b[H\x1b[1;1H");
    EXPECT_EQ(func_csrlin(), 1);
    EXPECT_EQ(func_screen(1, 1, 0, 0), 32);
}

TEST_F(ConsolePrint, ScreenReadsTheShadowCellsWithTheColourAttribute) {
    pseudo_terminal pty(40, 10);
    console_page();
    zvg_sub_color(14, 1, 0, 3);
    print_line("Hi");
    EXPECT_EQ(func_screen(1, 1, 0, 0), 'H');
    EXPECT_EQ(func_screen(1, 2, 0, 0), 'i');
    EXPECT_EQ(func_screen(1, 2, 1, 1), 0x1E);
    EXPECT_EQ(func_screen(1, 3, 1, 1), 7);
    // No range check: outside the terminal it reads 0, without an error.
    EXPECT_EQ(func_screen(11, 1, 0, 0), 0);
    EXPECT_EQ(func_screen(0, 0, 1, 1), 0);
    EXPECT_EQ(take_error(), 0);
}

// The locale variables of one row; nullptr removes a variable.
struct locale_env {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
};
constexpr locale_env c_utf8{nullptr, nullptr, "C.UTF-8"};
struct scoped_locale {
    explicit scoped_locale(locale_env e)
        : lc_all("LC_ALL", e.lc_all), lc_ctype("LC_CTYPE", e.lc_ctype), lang("LANG", e.lang) {}
    scoped_env lc_all, lc_ctype, lang;
};

// Every code 128-255 once, and what a UTF-8 terminal shows for them.
std::string high_codes() {
    std::string s;
    for (int c = 128; c < 256; c++) s += static_cast<char>(c);
    return s;
}
const char* const high_shown =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

TEST_F(ConsolePrint, AUtf8TerminalShowsCodePage437AndPassesUtf8) {
    const std::string box = "A\xC9\xCD\xBB\x82\xDB|";
    const std::string mixed = "\xC3\xA9\x82";  // UTF-8 é, then code 130: not UTF-8 as a whole
    struct row {
        const char* name;
        locale_env env;
        std::vector<std::string> printed;  // one PRINT item each
        std::string received;
        int32_t pos;
    };
    const row rows[] = {
        {"box, C.UTF-8", c_utf8, {box}, "A╔═╗é█|", 8},
        {"codes 128-255", c_utf8, {high_codes()}, high_shown, 129},
        {"UTF-8 text", c_utf8, {"B café €|"}, "B café €|", 10},
        {"UTF-8 and code 130 mixed", c_utf8, {mixed}, "├⌐é", 4},
        {"controls act, ASCII as it is", c_utf8, {"x\xB0\t\xB1"}, "x░\t▒", 10},
        {"a double-width character counts one cell", c_utf8, {"漢|"}, "漢|", 3},
        {"LC_ALL over LANG", {"en_US.UTF-8", nullptr, "de_DE.ISO-8859-1"}, {box}, "A╔═╗é█|", 8},
        {"LC_CTYPE over LANG", {nullptr, "C.utf8", "de_DE.ISO-8859-1"}, {box}, "A╔═╗é█|", 8},
        {"LANG=C", {nullptr, nullptr, "C"}, {box}, "A╔═╗é█|", 8},
        {"no locale variable", {nullptr, nullptr, nullptr}, {box}, "A╔═╗é█|", 8},
        {"LC_ALL Latin-1 over a UTF-8 LANG", {"de_DE.ISO-8859-1", nullptr, "C.UTF-8"}, {box}, box, 8},
        {"Latin-1: UTF-8 text counts bytes", {nullptr, nullptr, "fr_FR.ISO-8859-1"}, {"B café €|"}, "B café €|", 13},
        {"a character printed in pieces", c_utf8, {"caf\xC3", "\xA9|"}, "café|", 6},
        {"a character in three pieces", c_utf8, {"\xE2", "\x82", "\xAC"}, "€", 2},
        {"a piece that shows it is not UTF-8", c_utf8, {"\xC3", "x"}, "├x", 3},
        {"a held byte before code page text", c_utf8, {"\xC3", "\xA9\x82"}, "├⌐é", 4},
        {"a byte that starts no character is shown at once", c_utf8, {"\xC0"}, "└", 2},
        {"a C1 control takes no cell", c_utf8, {"x\xC2\x85y|"}, "x\xC2\x85y|", 4},
        {"a combining mark takes no cell", c_utf8, {"e\xCC\x81\xE2\x83\x9D|"}, "e\xCC\x81\xE2\x83\x9D|", 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scoped_locale locale(r.env);
        pseudo_terminal pty(200, 25);
        console_page();
        for (const std::string& piece : r.printed) item(piece);
        EXPECT_EQ(pty.output(), r.received);
        EXPECT_EQ(func_pos(0), r.pos);
    }
}

TEST_F(ConsolePrint, MapUnicodeChangesWhatTheTerminalShowsAndReadsBack) {
    scoped_locale locale(c_utf8);
    pseudo_terminal pty;
    console_page();
    sub__mapunicode(0x20AC, 219);  // code 219 becomes the euro sign
    sub__mapunicode(0x0A, 220);    // a control still takes its cell
    item("\xDB\xDC");
    EXPECT_EQ(pty.output(), "€?");
    print_line("|€");
    EXPECT_EQ(func_screen(1, 4, 0, 0), 219);
    codepage437_reset_for_tests();
}

TEST_F(ConsolePrint, ScreenGivesTheCodeOfEachCharacterShown) {
    scoped_locale locale(c_utf8);
    pseudo_terminal pty(6, 5);
    console_page();
    item("B café €x");  // wraps after six characters
    const int32_t first_row[] = {'B', ' ', 'c', 'a', 'f', 130}, second_row[] = {' ', '?', 'x'};
    for (int32_t c = 1; c <= 6; c++) EXPECT_EQ(func_screen(1, c, 0, 0), first_row[c - 1]) << c;
    EXPECT_EQ(func_csrlin(), 2);
    for (int32_t c = 1; c <= 3; c++) EXPECT_EQ(func_screen(2, c, 0, 0), second_row[c - 1]) << c;
}

TEST_F(ConsolePrint, APipeGetsTheProgramsBytesWhateverTheLocale) {
    scoped_locale locale(c_utf8);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* out = fdopen(fds[1], "w");
    console_terminal_use(STDIN_FILENO, out);
    console_page();
    const std::string bytes = "A\xC9\xCD\xBB\x82\xDB| caf\xC3\xA9";
    item(bytes);
    console_flush();
    char buffer[64];
    ASSERT_EQ(read(fds[0], buffer, sizeof buffer), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(std::string(buffer, bytes.size()), bytes);
    EXPECT_EQ(func_pos(0), static_cast<int32_t>(bytes.size()) + 1);  // one cell a byte
    console_terminal_reset_for_tests();
    fclose(out);
    close(fds[0]);
}

int64_t fake_ns = 0;

TEST_F(ConsolePrint, AHeldCharacterShowsAsCodePageTextAfter20MsOrAtAFlushPoint) {
    scoped_locale locale(c_utf8);
    pseudo_terminal pty;
    console_set_clock_for_tests([] { return fake_ns; });
    console_page();
    item("x\xC3");
    console_flush_due();
    EXPECT_EQ(pty.sent(), "x");
    fake_ns += 19'999'999;
    console_flush_due();
    EXPECT_EQ(pty.sent(), "");
    fake_ns += 1;
    console_flush_due();
    EXPECT_EQ(pty.sent(), "├");
    EXPECT_EQ(func_pos(0), 3);
    item("\xE2");
    func__getconsoleinput();  // the program reads input
    EXPECT_EQ(pty.sent().substr(0, 2), "Γ");
    item("\xE2\x82");
    print_line("");  // any other output shows it is not UTF-8
    EXPECT_EQ(pty.sent(), "Γé\n");
    console_set_clock_for_tests(nullptr);
}

TEST_F(ConsolePrint, EchoGoesThroughTheConsoleAsPrintDoes) {
    scoped_locale locale(c_utf8);
    pseudo_terminal pty;
    console_page();
    echo_set_console_print(print_console_line);  // as start-up wires it
    item("ab");
    sub__echo(text("\xC9\xCD"));
    EXPECT_EQ(pty.sent(), "ab╔═\n");
    EXPECT_EQ(func_screen(1, 3, 0, 0), 201);
    EXPECT_EQ(func_csrlin(), 2);
    echo_set_console_print(nullptr);
}

}  // namespace
