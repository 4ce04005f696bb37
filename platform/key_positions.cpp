// The keyboard by position, one table for every implementation of the seam.
// DirectInput scan codes, SDL's scancodes (USB's usage codes of the keys)
// and the browser's KeyboardEvent.code all name where a key sits, not what
// it is labelled, so one row maps a key in all three.
#include "platform/key_positions.h"

#include <cstring>
#include <iterator>

// clang-format off
const KeyPosition KEY_POSITIONS[] = {
    // scan code, SDL scancode, KeyboardEvent.code   // SDL_SCANCODE_...
    {0x01, 41, "Escape"},               // ESCAPE
    {0x02, 30, "Digit1"},               // 1
    {0x03, 31, "Digit2"},               // 2
    {0x04, 32, "Digit3"},               // 3
    {0x05, 33, "Digit4"},               // 4
    {0x06, 34, "Digit5"},               // 5
    {0x07, 35, "Digit6"},               // 6
    {0x08, 36, "Digit7"},               // 7
    {0x09, 37, "Digit8"},               // 8
    {0x0A, 38, "Digit9"},               // 9
    {0x0B, 39, "Digit0"},               // 0
    {0x0C, 45, "Minus"},                // MINUS
    {0x0D, 46, "Equal"},                // EQUALS
    {0x0E, 42, "Backspace"},            // BACKSPACE
    {0x0F, 43, "Tab"},                  // TAB
    {0x10, 20, "KeyQ"},                 // Q
    {0x11, 26, "KeyW"},                 // W
    {0x12, 8, "KeyE"},                  // E
    {0x13, 21, "KeyR"},                 // R
    {0x14, 23, "KeyT"},                 // T
    {0x15, 28, "KeyY"},                 // Y
    {0x16, 24, "KeyU"},                 // U
    {0x17, 12, "KeyI"},                 // I
    {0x18, 18, "KeyO"},                 // O
    {0x19, 19, "KeyP"},                 // P
    {0x1A, 47, "BracketLeft"},          // LEFTBRACKET
    {0x1B, 48, "BracketRight"},         // RIGHTBRACKET
    {0x1C, 40, "Enter"},                // RETURN
    {0x1D, 224, "ControlLeft"},         // LCTRL
    {0x1E, 4, "KeyA"},                  // A
    {0x1F, 22, "KeyS"},                 // S
    {0x20, 7, "KeyD"},                  // D
    {0x21, 9, "KeyF"},                  // F
    {0x22, 10, "KeyG"},                 // G
    {0x23, 11, "KeyH"},                 // H
    {0x24, 13, "KeyJ"},                 // J
    {0x25, 14, "KeyK"},                 // K
    {0x26, 15, "KeyL"},                 // L
    {0x27, 51, "Semicolon"},            // SEMICOLON
    {0x28, 52, "Quote"},                // APOSTROPHE
    {0x29, 53, "Backquote"},            // GRAVE
    {0x2A, 225, "ShiftLeft"},           // LSHIFT
    {0x2B, 49, "Backslash"},            // BACKSLASH
    {0x2C, 29, "KeyZ"},                 // Z
    {0x2D, 27, "KeyX"},                 // X
    {0x2E, 6, "KeyC"},                  // C
    {0x2F, 25, "KeyV"},                 // V
    {0x30, 5, "KeyB"},                  // B
    {0x31, 17, "KeyN"},                 // N
    {0x32, 16, "KeyM"},                 // M
    {0x33, 54, "Comma"},                // COMMA
    {0x34, 55, "Period"},               // PERIOD
    {0x35, 56, "Slash"},                // SLASH
    {0x36, 229, "ShiftRight"},          // RSHIFT
    {0x37, 85, "NumpadMultiply"},       // KP_MULTIPLY
    {0x38, 226, "AltLeft"},             // LALT
    {0x39, 44, "Space"},                // SPACE
    {0x3A, 57, "CapsLock"},             // CAPSLOCK
    {0x3B, 58, "F1"},                   // F1
    {0x3C, 59, "F2"},                   // F2
    {0x3D, 60, "F3"},                   // F3
    {0x3E, 61, "F4"},                   // F4
    {0x3F, 62, "F5"},                   // F5
    {0x40, 63, "F6"},                   // F6
    {0x41, 64, "F7"},                   // F7
    {0x42, 65, "F8"},                   // F8
    {0x43, 66, "F9"},                   // F9
    {0x44, 67, "F10"},                  // F10
    {0x45, 83, "NumLock"},              // NUMLOCKCLEAR
    {0x46, 71, "ScrollLock"},           // SCROLLLOCK
    {0x47, 95, "Numpad7"},              // KP_7
    {0x48, 96, "Numpad8"},              // KP_8
    {0x49, 97, "Numpad9"},              // KP_9
    {0x4A, 86, "NumpadSubtract"},       // KP_MINUS
    {0x4B, 92, "Numpad4"},              // KP_4
    {0x4C, 93, "Numpad5"},              // KP_5
    {0x4D, 94, "Numpad6"},              // KP_6
    {0x4E, 87, "NumpadAdd"},            // KP_PLUS
    {0x4F, 89, "Numpad1"},              // KP_1
    {0x50, 90, "Numpad2"},              // KP_2
    {0x51, 91, "Numpad3"},              // KP_3
    {0x52, 98, "Numpad0"},              // KP_0
    {0x53, 99, "NumpadDecimal"},        // KP_PERIOD
    {0x56, 100, "IntlBackslash"},       // NONUSBACKSLASH
    {0x57, 68, "F11"},                  // F11
    {0x58, 69, "F12"},                  // F12
    {0x64, 104, "F13"},                 // F13
    {0x65, 105, "F14"},                 // F14
    {0x66, 106, "F15"},                 // F15
    {0x70, 136, "KanaMode"},            // INTERNATIONAL2
    {0x73, 135, "IntlRo"},              // INTERNATIONAL1
    {0x79, 138, "Convert"},             // INTERNATIONAL4
    {0x7B, 139, "NonConvert"},          // INTERNATIONAL5
    {0x7D, 137, "IntlYen"},             // INTERNATIONAL3
    {0x8D, 103, "NumpadEqual"},         // KP_EQUALS
    {0x90, 259, "MediaTrackPrevious"},  // AUDIOPREV
    {0x95, 120, nullptr},               // STOP
    {0x99, 258, "MediaTrackNext"},      // AUDIONEXT
    {0x9C, 88, "NumpadEnter"},          // KP_ENTER
    {0x9D, 228, "ControlRight"},        // RCTRL
    {0xA0, 127, "AudioVolumeMute"},     // MUTE
    {0xA1, 266, "LaunchApp2"},          // CALCULATOR
    {0xA2, 261, "MediaPlayPause"},      // AUDIOPLAY
    {0xA4, 260, "MediaStop"},           // AUDIOSTOP
    {0xAE, 129, "AudioVolumeDown"},     // VOLUMEDOWN
    {0xB0, 128, "AudioVolumeUp"},       // VOLUMEUP
    {0xB2, 269, "BrowserHome"},         // AC_HOME
    {0xB3, 133, "NumpadComma"},         // KP_COMMA
    {0xB5, 84, "NumpadDivide"},         // KP_DIVIDE
    {0xB7, 70, "PrintScreen"},          // PRINTSCREEN
    {0xB8, 230, "AltRight"},            // RALT
    {0xC5, 72, "Pause"},                // PAUSE
    {0xC7, 74, "Home"},                 // HOME
    {0xC8, 82, "ArrowUp"},              // UP
    {0xC9, 75, "PageUp"},               // PAGEUP
    {0xCB, 80, "ArrowLeft"},            // LEFT
    {0xCD, 79, "ArrowRight"},           // RIGHT
    {0xCF, 77, "End"},                  // END
    {0xD0, 81, "ArrowDown"},            // DOWN
    {0xD1, 78, "PageDown"},             // PAGEDOWN
    {0xD2, 73, "Insert"},               // INSERT
    {0xD3, 76, "Delete"},               // DELETE
    {0xDB, 227, "MetaLeft"},            // LGUI
    {0xDC, 231, "MetaRight"},           // RGUI
    {0xDD, 101, "ContextMenu"},         // APPLICATION
    {0xDE, 102, "Power"},               // POWER
    {0xDF, 282, "Sleep"},               // SLEEP
    {0xE5, 268, "BrowserSearch"},       // AC_SEARCH
    {0xE6, 274, "BrowserFavorites"},    // AC_BOOKMARKS
    {0xE7, 273, "BrowserRefresh"},      // AC_REFRESH
    {0xE8, 272, "BrowserStop"},         // AC_STOP
    {0xE9, 271, "BrowserForward"},      // AC_FORWARD
    {0xEA, 270, "BrowserBack"},         // AC_BACK
    {0xEB, 267, "LaunchApp1"},          // COMPUTER
    {0xEC, 265, "LaunchMail"},          // MAIL
    {0xED, 263, "MediaSelect"},         // MEDIASELECT
    {0xDB, 0, "OSLeft"},                // an older name of the key above
    {0xDC, 0, "OSRight"},               // an older name of the key above
};
// clang-format on
const size_t KEY_POSITION_COUNT = std::size(KEY_POSITIONS);

int ScanCodeOfSdlKey(int sdlScancode) {
    if (sdlScancode == 0) return 0;
    for (const KeyPosition& key : KEY_POSITIONS) {
        if (key.sdlScancode == sdlScancode) return key.scanCode;
    }
    return 0;
}

int ScanCodeOfBrowserKey(const char* code) {
    for (const KeyPosition& key : KEY_POSITIONS) {
        if (key.browserCode != nullptr && std::strcmp(key.browserCode, code) == 0) return key.scanCode;
    }
    return 0;
}
