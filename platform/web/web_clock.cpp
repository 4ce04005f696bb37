// The millisecond clock and the sleep, in the page.
#include <emscripten.h>

#include <cmath>

#include "platform/web/web_state.h"

// performance.now() counts from the page's opening; an offset chosen at
// random makes the game meet the 31-bit clock's wrap as it would on a
// machine that has run for weeks.
int NowMs() {
    if (!web.clock.offsetChosen) {
        web.clock.offset = pelmora_web_clock_offset();
        web.clock.offsetChosen = true;
    }
    const long long ms = static_cast<long long>(std::floor(web.clock.offset + emscripten_get_now()));
    return static_cast<int>(ms & 0x7FFFFFFF);
}

// The browser runs other work meanwhile; the game's own loop resumes after.
void SleepMs(int ms) {
    if (ms > 0) emscripten_sleep(static_cast<unsigned>(ms));
}
