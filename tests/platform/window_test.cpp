// Window events, the wait in the background, the keyboard and the lock.
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "platform/key_positions.h"
#include "tests/platform/key_lookup.h"
#include "tests/platform/platform_fixture.h"

namespace {

using WindowTest = PlatformTest;
using Clock = std::chrono::steady_clock;

// Only queues the event; nothing changes until a later call takes it off SDL's queue. Background
// threads use this too, which works because SDL_PushEvent may be called from any thread.
void PushWindowEvent(Uint8 event) {
    // Value-initialised, so the fields not set below reach the handler as zero.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = sdl.windowId;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// Queues the application-wide quit, which carries no window id, unlike the SDL_WINDOWEVENT_CLOSE
// that QuitEndsTheWaitAndEveryLaterPump sends first.
void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Waits in the background until another thread brings the window back.
TEST_F(WindowTest, CallsWaitWhileTheWindowIsInactiveOrMinimised) {
    // Each row pairs the event that takes the window away with the one that undoes it. Focus lost
    // must be matched by focus gained and minimised by restored; a mismatched pair would leave the
    // window away, and the call could block the whole run.
    struct Case {
        const char* what;
        Uint8 away, back;
        std::function<int()> call;
    } cases[] = {
        {"PumpMessages, unfocused", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, PumpMessages},
        {"PumpMessages, minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, PumpMessages},
        {"SnapshotKeys", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
         [] {
             // The snapshot is only somewhere for the call to write; its contents are never read
             // here, just the return code.
             KeySnapshot k;
             return SnapshotKeys(k);
         }},
        {"DrawRect", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
         [] { return DrawRect(0, 0, 1, 1, 0, 1); }},
    };
    for (const Case& c : cases) {
        PushWindowEvent(c.away);
        // Handles the away event now, so the window is already inactive or minimised when the call
        // begins and the call need not find that event itself.
        HandlePendingEvents();
        const auto start = Clock::now();
        // Holds c by reference, so the thread has to finish before this pass of the loop does. The
        // event must come from another thread because this one is busy inside the call.
        std::thread returning([&c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            PushWindowEvent(c.back);
        });
        // EXPECT rather than ASSERT: a failing ASSERT would return from the test with the thread
        // still joinable, and destroying a joinable std::thread ends the whole program.
        EXPECT_EQ(c.call(), 0) << c.what;
        // Besides ending the thread, this makes sure the back event is queued before the next row
        // queues its away event.
        returning.join();
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(140)) << c.what;
    }
}

// Ending is remembered in sdl.session.mustEnd, which outlives a single pump and is shared with the
// other tests, so this test has to clear it by hand after each way of ending.
TEST_F(WindowTest, QuitEndsTheWaitAndEveryLaterPump) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The close arrives about 50 ms later, when PumpMessages on the main thread should be waiting
    // for focus. The window never gets its focus back in that time, so the -1 comes from the close
    // alone.
    std::thread closing([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    });
    EXPECT_EQ(PumpMessages(), -1);
    closing.join();
    // No new event has been queued since, so this -1 comes from the remembered state.
    EXPECT_EQ(PumpMessages(), -1);
    // Focus normally lets PumpMessages go on with 0, but it must not undo the end. It is also
    // needed further down: with the window still unfocused, the last pump of this test would wait
    // instead of returning 0.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(PumpMessages(), -1) << "once ended, always ended";

    // Also needed by the next check: with the flag still set, the pump would return -1 whether or
    // not SDL_QUIT is handled.
    sdl.session.mustEnd = false;  // let the other tests of this run go on
    PushQuit();
    EXPECT_EQ(PumpMessages(), -1);
    // The 0 that follows shows that clearing the flag is enough to go on, and that no quit or
    // close event is still queued.
    sdl.session.mustEnd = false;
    EXPECT_EQ(PumpMessages(), 0);
}

// Every key of a 104/106-key keyboard, and the extra keys of ISO and media
// keyboards, row by row as they stand, with the DirectInput scan code of its
// position. No other key has a code.
TEST_F(WindowTest, ScanCodesFollowTheKeyboardLayout) {
    struct Case {
        SDL_Scancode key;
        int scanCode;
    };
    // clang-format off
    const Case cases[] = {
        // Escape and the function keys.
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
        {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
        {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_PAUSE, 0xC5},
        // The digit row (hankaku/zenkaku sits where the grave accent does).
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
        {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
        {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D} /* yen */,
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        // The top letter row.
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
        {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
        {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_BACKSLASH, 0x2B},
        // The home row.
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
        {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
        {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_RETURN, 0x1C},
        // The bottom letter row (ISO's extra key left of Z; ro right of the slash).
        {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
        {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_INTERNATIONAL1, 0x73} /* ro */,
        {SDL_SCANCODE_RSHIFT, 0x36},
        // The space bar row (muhenkan, henkan and katakana/hiragana on 106 keys).
        {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_INTERNATIONAL5, 0x7B}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_INTERNATIONAL4, 0x79},
        {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_RGUI, 0xDC},
        {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_RCTRL, 0x9D},
        // The editing block and the arrows.
        {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_RIGHT, 0xCD},
        // The keypad.
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
        {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_KP_COMMA, 0xB3},
        // Media, power and browser keys.
        {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_AUDIONEXT, 0x99}, {SDL_SCANCODE_AUDIOPLAY, 0xA2},
        {SDL_SCANCODE_AUDIOSTOP, 0xA4}, {SDL_SCANCODE_STOP, 0x95}, {SDL_SCANCODE_MUTE, 0xA0},
        {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_CALCULATOR, 0xA1},
        {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF}, {SDL_SCANCODE_COMPUTER, 0xEB},
        {SDL_SCANCODE_MAIL, 0xEC}, {SDL_SCANCODE_MEDIASELECT, 0xED},
        {SDL_SCANCODE_AC_HOME, 0xB2}, {SDL_SCANCODE_AC_SEARCH, 0xE5}, {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
        {SDL_SCANCODE_AC_REFRESH, 0xE7}, {SDL_SCANCODE_AC_STOP, 0xE8}, {SDL_SCANCODE_AC_FORWARD, 0xE9},
        {SDL_SCANCODE_AC_BACK, 0xEA},
    };
    // clang-format on
    std::map<int, int> expected;
    // Guards the list itself: insert().second is false when the code is already present, so two
    // keys given the same code are reported here and not mistaken for a fault in ScanCodeOfSdlKey.
    std::set<int> codes;
    for (const Case& c : cases) {
        expected[c.key] = c.scanCode;
        EXPECT_TRUE(codes.insert(c.scanCode).second) << "scan code " << c.scanCode << " twice in the list";
    }
    // A lower bound, not the exact length, since the list also has the extra keys. It catches a
    // list that has lost many rows, not one that has lost a single row.
    EXPECT_GE(expected.size(), 106u);
    // Goes through every SDL index and not just the listed keys, so a key that wrongly gains a
    // code fails too. SDL_SCANCODE_A is index 4 and must give 0x1E; index 0, SDL_SCANCODE_UNKNOWN,
    // is not listed and must give 0.
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
        const auto listed = expected.find(k);
        // 0 can stand for "no code" because no row of the list uses it.
        EXPECT_EQ(ScanCodeOfSdlKey(k), listed == expected.end() ? 0 : listed->second)
            << SDL_GetScancodeName(static_cast<SDL_Scancode>(k)) << " (SDL scancode " << k << ")";
    }
}

// No key event is queued here, so every slot is expected to be up.
TEST_F(WindowTest, SnapshotHoldsOnlyTheKeysThatAreDown) {
    KeySnapshot keys;
    // Any non-zero filler will do: a slot that SnapshotKeys failed to write would still hold 7,
    // where a zeroed array would hide the omission.
    keys.fill(7);
    EXPECT_EQ(SnapshotKeys(keys), 0);
    // ASSERT stops at the first wrong slot instead of reporting up to KEY_COUNT failures.
    for (int i = 0; i < KEY_COUNT; ++i) ASSERT_EQ(keys[i], 0) << "scan code " << i;
}

}  // namespace
