// Window events, the wait in the background, the keyboard and the lock.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "tests/platform/platform_fixture.h"

namespace {

using WindowTest = PlatformTest;
using Clock = std::chrono::steady_clock;

// SDL_PushEvent copies the event into SDL's queue and may be called from any thread, so a local is
// enough here and the helper threads below can use this too.
void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = sdl.windowId;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// The second way to end a session: SDL_QUIT belongs to no window, while the close event goes
// through PushWindowEvent.
void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Waits in the background until another thread brings the window back.
TEST_F(WindowTest, CallsWaitWhileTheWindowIsInactiveOrMinimised) {
    // Each case pairs the event that takes the window away with the one that undoes it; `call`
    // must block in between and then return 0.
    struct Case {
        const char* what;
        Uint8 away, back;
        std::function<int()> call;
    } cases[] = {
        {"PumpMessages, unfocused", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, PumpMessages},
        {"PumpMessages, minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, PumpMessages},
        {"SnapshotKeys", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
         [] {
             KeySnapshot k;
             return SnapshotKeys(k);
         }},
        {"DrawRect", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
         [] { return DrawRect(0, 0, 1, 1, 0, 1); }},
    };
    for (const Case& c : cases) {
        PushWindowEvent(c.away);
        // Takes the event in now, so that the window is already away when the call under test
        // begins.
        HandlePendingEvents();
        const auto start = Clock::now();
        std::thread returning([&c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            PushWindowEvent(c.back);
        });
        EXPECT_EQ(c.call(), 0) << c.what;
        // The thread holds `c` by reference and must be joined before the next round; destroying a
        // std::thread that is still joinable would end the program.
        returning.join();
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(140)) << c.what;
    }
}

TEST_F(WindowTest, QuitEndsTheWaitAndEveryLaterPump) {
    // Left in the queue on purpose: PumpMessages has to take in the loss of focus itself, wait,
    // and then be ended by the close event.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    std::thread closing([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    });
    EXPECT_EQ(PumpMessages(), -1);
    closing.join();
    // Nothing new is queued here, so the -1 comes from the kept `mustEnd` flag and not from an
    // event.
    EXPECT_EQ(PumpMessages(), -1);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(PumpMessages(), -1) << "once ended, always ended";

    sdl.session.mustEnd = false;  // let the other tests of this run go on
    PushQuit();
    EXPECT_EQ(PumpMessages(), -1);
    sdl.session.mustEnd = false;
    // A 0 shows that no quit event is left in the queue and that the focus regained above still
    // counts, since an inactive window would make this call wait.
    EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(WindowTest, ScanCodesFollowTheKeyboardLayout) {
    struct Case {
        SDL_Scancode key;
        int scanCode;
    } cases[] = {{SDL_SCANCODE_Z, KEY_Z},
                 {SDL_SCANCODE_X, KEY_X},
                 {SDL_SCANCODE_LEFT, KEY_LEFT},
                 {SDL_SCANCODE_RIGHT, KEY_RIGHT},
                 {SDL_SCANCODE_ESCAPE, 0x01},
                 {SDL_SCANCODE_A, 0x1E},
                 {SDL_SCANCODE_SPACE, 0x39},
                 {SDL_SCANCODE_F12, 0x58},
                 {SDL_SCANCODE_KP_ENTER, 0x9C},
                 {SDL_SCANCODE_RCTRL, 0x9D},
                 {SDL_SCANCODE_UP, 0xC8},
                 {SDL_SCANCODE_DELETE, 0xD3},
                 {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
                 {SDL_SCANCODE_APPLICATION, 0xDD}};
    for (const Case& c : cases)
        EXPECT_EQ(DirectInputScanCode(c.key), c.scanCode) << SDL_GetScancodeName(c.key);

    // No two keys share a scan code, and every key of a full keyboard has one.
    std::set<int> seen;
    // Counted apart from `seen`, which drops repeats. A code of 0 means the key has no scan code,
    // so many keys may share it.
    int mapped = 0;
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
        const int code = DirectInputScanCode(static_cast<SDL_Scancode>(k));
        if (code == 0) continue;
        ++mapped;
        EXPECT_TRUE(seen.insert(code).second) << "scan code " << code << " twice";
    }
    EXPECT_GE(mapped, 104);
}

TEST_F(WindowTest, SnapshotHoldsOnlyTheKeysThatAreDown) {
    KeySnapshot keys;
    // Filled with a value other than 0 first, so an entry that SnapshotKeys failed to write would
    // show up as 7.
    keys.fill(7);
    EXPECT_EQ(SnapshotKeys(keys), 0);
    for (int i = 0; i < KEY_COUNT; ++i) ASSERT_EQ(keys[i], 0) << "scan code " << i;
}

TEST_F(WindowTest, ASecondCopyCannotStart) {
    const pid_t child = fork();
    if (child == 0) {
        // The child shares the parent's lock socket; let go of its copy so the
        // only holder is the running "first copy".
        ReleaseSingleCopyLock();
        // The exit status carries the answer: 0 when the lock was refused, 1 when it was taken.
        // _exit skips the exit handlers and buffered output inherited from the parent, and keeps
        // the child from running on into the remaining tests.
        _exit(AcquireSingleCopyLock() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED comes first because the exit status means nothing if a signal ended the child; a
    // crash thus fails the test too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy took the lock";
    // Asking again while already holding the lock must succeed.
    EXPECT_TRUE(AcquireSingleCopyLock()) << "the first copy keeps it";
}

}  // namespace
