// The browser's side of the key table, natively: every KeyboardEvent.code of
// a 104/106-key keyboard and the media keys, with the DirectInput scan code
// of its position, as the desktop's side gives them. Written out row by row.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/key_positions.h"
#include "tests/platform/key_lookup.h"

namespace {

// The expected map is written out apart from KEY_POSITIONS, so a key added to or changed in that
// table must be changed here too. Many keys come in pairs whose codes differ only by 0x80, which
// DirectInput sets for the extended key: Enter is 0x1C and NumpadEnter 0x9C, ControlLeft 0x1D and
// ControlRight 0x9D. Two names may share a scan code, as MetaLeft and OSLeft share 0xDB, but a
// name may stand only once.
TEST(BrowserKeyCodesTest, EveryKeyHasTheScanCodeOfItsPosition) {
    // clang-format off
    const std::map<std::string, int> expected = {
        {"Escape", 0x01},
        {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41},
        {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"F11", 0x57}, {"F12", 0x58},
        {"F13", 0x64}, {"F14", 0x65}, {"F15", 0x66},
        {"PrintScreen", 0xB7}, {"ScrollLock", 0x46}, {"Pause", 0xC5},
        {"Backquote", 0x29},
        {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04}, {"Digit4", 0x05}, {"Digit5", 0x06},
        {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09}, {"Digit9", 0x0A}, {"Digit0", 0x0B},
        {"Minus", 0x0C}, {"Equal", 0x0D}, {"IntlYen", 0x7D}, {"Backspace", 0x0E},
        {"Tab", 0x0F},
        {"KeyQ", 0x10}, {"KeyW", 0x11}, {"KeyE", 0x12}, {"KeyR", 0x13}, {"KeyT", 0x14},
        {"KeyY", 0x15}, {"KeyU", 0x16}, {"KeyI", 0x17}, {"KeyO", 0x18}, {"KeyP", 0x19},
        {"BracketLeft", 0x1A}, {"BracketRight", 0x1B}, {"Backslash", 0x2B},
        {"CapsLock", 0x3A},
        {"KeyA", 0x1E}, {"KeyS", 0x1F}, {"KeyD", 0x20}, {"KeyF", 0x21}, {"KeyG", 0x22},
        {"KeyH", 0x23}, {"KeyJ", 0x24}, {"KeyK", 0x25}, {"KeyL", 0x26},
        {"Semicolon", 0x27}, {"Quote", 0x28}, {"Enter", 0x1C},
        {"ShiftLeft", 0x2A}, {"IntlBackslash", 0x56},
        {"KeyZ", 0x2C}, {"KeyX", 0x2D}, {"KeyC", 0x2E}, {"KeyV", 0x2F}, {"KeyB", 0x30},
        {"KeyN", 0x31}, {"KeyM", 0x32}, {"Comma", 0x33}, {"Period", 0x34}, {"Slash", 0x35},
        {"IntlRo", 0x73}, {"ShiftRight", 0x36},
        {"ControlLeft", 0x1D}, {"MetaLeft", 0xDB}, {"OSLeft", 0xDB}, {"AltLeft", 0x38},
        {"NonConvert", 0x7B}, {"Space", 0x39}, {"Convert", 0x79}, {"KanaMode", 0x70},
        {"AltRight", 0xB8}, {"MetaRight", 0xDC}, {"OSRight", 0xDC}, {"ContextMenu", 0xDD},
        {"ControlRight", 0x9D},
        {"Insert", 0xD2}, {"Home", 0xC7}, {"PageUp", 0xC9},
        {"Delete", 0xD3}, {"End", 0xCF}, {"PageDown", 0xD1},
        {"ArrowUp", 0xC8}, {"ArrowLeft", 0xCB}, {"ArrowDown", 0xD0}, {"ArrowRight", 0xCD},
        {"NumLock", 0x45}, {"NumpadDivide", 0xB5}, {"NumpadMultiply", 0x37}, {"NumpadSubtract", 0x4A},
        {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"NumpadAdd", 0x4E},
        {"Numpad4", 0x4B}, {"Numpad5", 0x4C}, {"Numpad6", 0x4D},
        {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51}, {"NumpadEnter", 0x9C},
        {"Numpad0", 0x52}, {"NumpadDecimal", 0x53}, {"NumpadEqual", 0x8D}, {"NumpadComma", 0xB3},
        {"MediaTrackPrevious", 0x90}, {"MediaTrackNext", 0x99}, {"MediaPlayPause", 0xA2},
        {"MediaStop", 0xA4}, {"AudioVolumeMute", 0xA0}, {"AudioVolumeDown", 0xAE}, {"AudioVolumeUp", 0xB0},
        {"LaunchApp2", 0xA1}, {"Power", 0xDE}, {"Sleep", 0xDF}, {"LaunchApp1", 0xEB},
        {"LaunchMail", 0xEC}, {"MediaSelect", 0xED},
        {"BrowserHome", 0xB2}, {"BrowserSearch", 0xE5}, {"BrowserFavorites", 0xE6},
        {"BrowserRefresh", 0xE7}, {"BrowserStop", 0xE8}, {"BrowserForward", 0xE9}, {"BrowserBack", 0xEA},
    };
    // clang-format on
    std::map<std::string, int> listed;
    for (size_t i = 0; i < KEY_POSITION_COUNT; ++i) {
        const KeyPosition& key = KEY_POSITIONS[i];
        // A row may have no browser code. It is passed over, because a std::string key cannot be
        // made from a null pointer.
        if (key.browserCode != nullptr) {
            // emplace keeps the first entry and returns false for a name already present. Without
            // this check a repeated row would vanish in the map and the comparison below could
            // still pass.
            EXPECT_TRUE(listed.emplace(key.browserCode, key.scanCode).second) << key.browserCode << " twice";
        }
    }
    EXPECT_EQ(listed, expected) << "the table holds every key above, and no other";
    // The comparison above covers the table's contents; this loop covers the lookup, which could
    // still miss a row or stop at the wrong one.
    for (const auto& key : expected)
        EXPECT_EQ(ScanCodeOfBrowserKey(key.first.c_str()), key.second) << key.first;
    // Browsers report this name for a key they cannot identify. Zero can stand for no key because
    // no expected key has scan code 0.
    EXPECT_EQ(ScanCodeOfBrowserKey("Unidentified"), 0);
}

}  // namespace
