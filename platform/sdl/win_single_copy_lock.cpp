// Only one copy of the game runs per user session. The lock is a named mutex
// in the session's own namespace: it writes no file, Windows frees it when
// the process ends however it ends, and other users' sessions have their
// own. A second copy brings the running copy's window to the front and ends.
#include <windows.h>

#include <string>

#include "platform/sdl/sdl_state.h"

namespace {

HANDLE lockMutex = nullptr;

void BringTheRunningCopyForward() {
    HWND window = FindWindowW(L"SDL_app", L"Pelmora");
    if (window == nullptr) return;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

}  // namespace

bool AcquireSingleCopyLock() {
    if (lockMutex != nullptr) return true;
    // The installer looks for the game's own name, Local\\pelmora-single-copy.
    const std::string name = "Local\\" + sdl.singleCopyName;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    // A mutex this copy may not open was made by a copy with more rights
    // (run elevated, or under another session's rules): it runs all the
    // same. Without a mutex for any other reason there is no way to tell;
    // let the player play.
    if (mutex == nullptr) {
        if (GetLastError() != ERROR_ACCESS_DENIED) return true;
        BringTheRunningCopyForward();
        return false;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        BringTheRunningCopyForward();
        return false;
    }
    lockMutex = mutex;
    return true;
}

// The second copy brings the first forward itself.
bool AnotherCopyKnocked() { return false; }

void ReleaseSingleCopyLock() {
    if (lockMutex == nullptr) return;
    CloseHandle(lockMutex);
    lockMutex = nullptr;
}
