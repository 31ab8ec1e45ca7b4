// Window managers for window tests.
#include "support/window_manager.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "support/x11_probe.h"

const char* window_manager_name(window_manager manager) {
    switch (manager) {
    case window_manager::none: return "NoWindowManager";
    case window_manager::openbox: return "Openbox";
    case window_manager::metacity: return "Metacity";
    }
    return "?";
}

void PrintTo(window_manager manager, std::ostream* out) { *out << window_manager_name(manager); }

bool window_manager_start(window_manager manager, running_window_manager* running) {
    running->manager = manager;
    if (manager == window_manager::none) return true;
    char name[] = "/tmp/zv_wm_XXXXXX";
    if (!mkdtemp(name)) return false;
    running->folder = name;
    std::vector<std::string> env{"env", "XDG_CACHE_HOME=" + running->folder, "XDG_CONFIG_HOME=" + running->folder,
                                 "XDG_DATA_HOME=" + running->folder};
    if (manager == window_manager::openbox) {
        env.insert(env.end(), {"openbox", "--sm-disable"});
    } else {
        // Settings in memory: no D-Bus session and no settings daemon are needed; no
        // compositor under Xvfb.
        env.insert(env.end(), {"GSETTINGS_BACKEND=memory", "metacity", "--sm-disable", "--compositor=none"});
    }
    running->process = child_start(env, {"DBUS_SESSION_BUS_ADDRESS"});
    if (running->process.pid <= 0) return false;
    int64_t deadline = monotonic_ms() + 10000;
    while (!x11_window_manager_running()) {
        if (monotonic_ms() > deadline || !child_running(running->process)) return false;
        usleep(20000);
    }
    return true;
}

void window_manager_stop(running_window_manager* running) {
    if (running->process.pid > 0) {
        kill(running->process.pid, SIGTERM);
        child_wait(running->process, 5000);
        running->process = {};
    }
    if (!running->folder.empty()) {
        std::string command = "rm -rf '" + running->folder + "'";
        int removed = system(command.c_str());
        (void)removed;
        running->folder.clear();
    }
}
