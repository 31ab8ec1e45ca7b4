// Starts hidden, titles its window "abc" before it exists (an empty title when
// argv[1] is "empty", the bytes of the hex digits that follow "hex:", COUNT bytes of
// CODE for "repeat:CODE:COUNT"), then shows it and waits.
#include <cstdio>
#include <string>
#include <string_view>

#include "waiting.h"
#include "zv.h"

namespace {
void ZVMAIN() {
    std::string_view argument;
    bool given = command_argument(1, &argument);
    std::string title = given && argument == "empty" ? "" : "abc";
    if (given && argument.substr(0, 4) == "hex:") {
        title.clear();
        for (size_t i = 4; i + 1 < argument.size(); i += 2)
            title += char(std::stoi(std::string(argument.substr(i, 2)), nullptr, 16));
    }
    int code = 0, count = 0;
    if (given && sscanf(std::string(argument).c_str(), "repeat:%d:%d", &code, &count) == 2)
        title.assign(size_t(count), char(code));
    uint32_t mark = zvs_tmp_list_nexti();
    sub__title(zvs_new_txt_len(title.data(), int32_t(title.size())));
    zvs_tmp_release_to(mark, 0);
    sub__screenshow();
    wait_until_stopped();
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
