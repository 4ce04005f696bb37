// The millisecond clock and the sleep on Windows. While frames run the
// system timer is kept at its finest period (1 ms), so that both are
// accurate to about a millisecond, as frame pacing needs; while the game
// waits in the background it is given back.
#include <windows.h>

#include <timeapi.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_system.h"

namespace {

bool fineTimer = false;

}  // namespace

void FramesRunning(bool running) {
    if (running == fineTimer) return;
    fineTimer = running;
    if (running) {
        timeBeginPeriod(1);
    } else {
        timeEndPeriod(1);
    }
}

// Milliseconds since Windows started, low 31 bits.
int NowMs() { return static_cast<int>(timeGetTime() & 0x7FFFFFFFu); }

void SleepMs(int ms) {
    if (ms > 0) Sleep(static_cast<DWORD>(ms));
}
