// The millisecond clock and the sleep, straight from the system, as precise
// whether frames run or not.
#include <time.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/sdl/sdl_system.h"

void FramesRunning(bool) {}

int NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return static_cast<int>(ms & 0x7FFFFFFF);
}

void SleepMs(int ms) {
    if (ms <= 0) return;
    timespec wait{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // A signal cuts the sleep short; sleep what is left of it.
    while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {}
}
