// Waits for keys while the window thread has nothing due for hours: its pace is set
// so long that only a wake-up by X input can bring a key in. Writes to the file
// named by ZV_KEYS_OUT: "sleeping", then "woke" once a key ends SLEEP, then "keys"
// and the next three INKEY$ characters, then "hits" and the _KEYHIT codes of the
// same keys in the order they came. The window is titled "keywake".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zv.h"

namespace {

void ZVMAIN() {
    ZV_MAIN_PROLOGUE();
    FILE* out = fopen(getenv("ZV_KEYS_OUT"), "w");
    ZV_STATEMENT(1, sub__title(zvs_new_txt("keywake")); ZV_RELEASE_TEMPORARIES());
    // A present or a look at the window once in 10,000 s; the window thread takes up
    // the new pace at its next pass.
    max_fps.store(1e-4);
    libzv_sleep_ms(200);
    fprintf(out, "sleeping\n");
    fflush(out);
    ZV_STATEMENT(2, sub_sleep(0, 0));
    fprintf(out, "woke\n");
    fflush(out);
    std::string keys, hits;
    int32_t releases = 0;
    while (releases < 3) {
        ZV_STATEMENT(3, {
            while (int32_t hit = func__keyhit()) {
                hits += " " + std::to_string(hit);
                if (hit < 0) releases++;
            }
            for (zvs* k = zvs_inkey(); k->length; k = zvs_inkey()) keys.append(reinterpret_cast<char*>(k->text), k->length);
            ZV_RELEASE_TEMPORARIES();
            libzv_sleep_ms(10);
        });
    }
    fprintf(out, "keys %s\nhits%s\n", keys.c_str(), hits.c_str());
    fclose(out);
    for (;;) {
        libzv_sleep_ms(10);
        if (stop_program.load()) end();
    }
}
void sub_clear() {}
void dispatch_handler(int32_t, int64_t) {}
}  // namespace

ZV_PROGRAM(ZVMAIN, sub_clear, dispatch_handler, nullptr, 0);
