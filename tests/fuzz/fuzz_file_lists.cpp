// A list of file statements from the input (tests/file/file_lists.h), run once with the
// file layer's buffers and once without: every value, error and final file byte must
// agree.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file/file_lists.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_install_seams();
    std::string transcript[2];
    for (int buffered = 1; buffered >= 0; buffered--) {
        fuzz_reset_runtime();
        fuzz_reset_files();
        fuzz_scratch_clear();
        // A fatal error in either run ends that run; the other must end the same way.
        int32_t code = fuzz_run([&] { transcript[buffered] = file_lists::run(data, size, buffered == 1); });
        if (code != -1) transcript[buffered] += "exit " + std::to_string(code) + "\n";
        gfs_buffers_switch_for_tests(true);
    }
    fuzz_reset_files();
    if (transcript[0] != transcript[1]) {
        fprintf(stderr, "the file layer with and without buffers parts:\n%s\n--- with:\n%s--- without:\n%s",
                file_lists::first_difference(transcript[1], transcript[0]).c_str(), transcript[1].c_str(),
                transcript[0].c_str());
        abort();
    }
    return 0;
}
