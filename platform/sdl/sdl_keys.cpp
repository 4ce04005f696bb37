// The keyboard as DirectInput scan codes. SDL scancodes name physical key
// positions, as the scan codes do; the table beside the seam pairs them.
#include "platform/key_positions.h"
#include "platform/sdl/sdl_state.h"

int SnapshotKeys(KeySnapshot& keys) {
    keys.fill(0);
    if (!sdl.started) return -1;
    // The key state is as the frame's PumpMessages left it, a moment ago.
    WaitWhileInactive();
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    for (size_t i = 0; i < KEY_POSITION_COUNT; ++i) {
        const KeyPosition& key = KEY_POSITIONS[i];
        if (key.sdlScancode != 0 && key.sdlScancode < count && held[key.sdlScancode] != 0) {
            keys[key.scanCode] = 1;
        }
    }
    return 0;
}
