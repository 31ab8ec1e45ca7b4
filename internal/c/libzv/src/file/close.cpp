// CLOSE, and the close-all core behind CLOSE without arguments, END, CLEAR and the
// shutdown. A write behind that fails at the close is the CLOSE statement's error.
#include "error/error.h"
#include "file/file_numbers.h"
#include "file/gfs.h"
#include "file/gfs_buffer.h"
#include "net/net_file.h"

void file_close_all() {
    net_file_close_all();
    gfs_close_all_files();
}

int32_t file_settle_all() {
    int32_t failed = gfs_settle_all_numbers();
    return failed ? gfs_error_number(failed, gfs_errors::transfer) : 0;
}

void sub_close(int32_t n, int32_t passed) {
    if (new_error_is_set()) return;
    if (!passed) {
        net_file_close_all();
        // One statement raises one error: the first number whose bytes did not all
        // reach its file. The others are closed with it, so no later statement can
        // tell theirs: each goes to standard error.
        int32_t failed = gfs_settle_all_numbers();
        gfs_buffers_tell_untold(true);
        int32_t late = gfs_close_all_numbers();
        if (failed || late) error(gfs_error_number(failed ? failed : late, gfs_errors::transfer));
        return;
    }
    if (n < 0) {
        net_file_close(n);
        return;
    }
    if (gfs_fileno_valid(n) != 1) return;
    if (int32_t failed = gfs_close(gfs_get_fileno(n))) error(gfs_error_number(failed, gfs_errors::transfer));
}
