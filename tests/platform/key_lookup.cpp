/*
 * Each lookup walks KEY_POSITIONS from the front and gives the first matching row's scan code, or
 * 0 when no row matches.
 */
#include "tests/platform/key_lookup.h"

#include <cstring>

#include "platform/key_positions.h"

int ScanCodeOfSdlKey(int sdlScancode) {
    // 0 is SDL_SCANCODE_UNKNOWN; without this line a row holding 0 would match it.
    if (sdlScancode == 0) return 0;
    for (size_t i = 0; i < KEY_POSITION_COUNT; ++i) {
        if (KEY_POSITIONS[i].sdlScancode == sdlScancode) return KEY_POSITIONS[i].scanCode;
    }
    return 0;
}

int ScanCodeOfBrowserKey(const char* code) {
    for (size_t i = 0; i < KEY_POSITION_COUNT; ++i) {
        const KeyPosition& key = KEY_POSITIONS[i];
        if (key.browserCode != nullptr && std::strcmp(key.browserCode, code) == 0) return key.scanCode;
    }
    return 0;
}
