// The millisecond clock and the sleep on Windows. The system timer is kept at
// its finest period (1 ms) while the game runs, so that both are accurate to
// about a millisecond, as frame pacing needs.
#include <windows.h>

#include <timeapi.h>

#include "platform/platform.h"

namespace {

struct FineTimer {
    FineTimer() { timeBeginPeriod(1); }
    ~FineTimer() { timeEndPeriod(1); }
};
const FineTimer fineTimer;

}  // namespace

// Milliseconds since Windows started, low 31 bits.
int NowMs() { return static_cast<int>(timeGetTime() & 0x7FFFFFFFu); }

void SleepMs(int ms) {
    if (ms > 0) Sleep(static_cast<DWORD>(ms));
}
