// What Linux says about drawing: a GPU is worth trying where the kernel has a
// render node for one. There is nothing to wait for after a software
// present: X has no vertical blank to offer a window drawn by the CPU, and
// frames are paced by their 16 ms.
#include <filesystem>
#include <string>

#include "platform/sdl/sdl_system.h"

bool GpuWorthTrying() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

void WaitForRefreshAfterPresent() {}
