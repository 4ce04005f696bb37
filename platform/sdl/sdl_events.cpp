// Window events: closing, focus and minimising, and the wait while the game
// is in the background.
#include "platform/sdl/sdl_state.h"

namespace {

constexpr Uint32 INACTIVE_POLL_MS = 25;

void ShowBackBufferAgain() {
    // The window surface still holds the last frame shown; a GPU back buffer
    // does not keep it, and the compositor or the next frame repaints there.
    if (sdl.canvas != nullptr && sdl.session.backBufferShown) {
        ForgetShownScreen();
        ShowFrame();
    }
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
    if (e.windowID != sdl.windowId) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: sdl.session.mustEnd = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: sdl.session.focused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: sdl.session.focused = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: sdl.session.minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: sdl.session.minimised = false; break;
        case SDL_WINDOWEVENT_EXPOSED: ShowBackBufferAgain(); break;
        // On another display, another scale; a window the compositor scales
        // is given other pixels.
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: FollowDisplayScale(); break;
        default: break;
    }
}

bool WindowIsActive() { return sdl.session.focused && !sdl.session.minimised; }

}  // namespace

void HandlePendingEvents() {
    if (HungUp()) sdl.session.mustEnd = true;
    // One pump a call: SDL_PollEvent would pump again for every event taken.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == SDL_QUIT) {
            sdl.session.mustEnd = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(e.window);
        }
    }
    // The desktop's scale changed on the window's own display.
    if (DesktopScaleChanged()) FollowDisplayScale();
    // The player started the game again while it runs: show them this one.
    // Asked after the window's events, so that a window minimised a moment
    // ago is known to be and is restored, not only raised.
    if (AnotherCopyKnocked()) {
        if (sdl.session.minimised) {
            // A minimised window is a hidden one to SDL 3 (under sdl2-compat),
            // which neither restores nor raises it until it is shown again.
            SDL_ShowWindow(sdl.window);
            SDL_RestoreWindow(sdl.window);
        }
        SDL_RaiseWindow(sdl.window);
    }
}

void WaitWhileInactive() {
    if (sdl.session.mustEnd || WindowIsActive()) return;
    FramesRunning(false);
    while (!sdl.session.mustEnd && !WindowIsActive()) {
        SDL_WaitEventTimeout(nullptr, INACTIVE_POLL_MS);
        HandlePendingEvents();
        CheckWindowStillThere();
    }
    if (!sdl.session.mustEnd) FramesRunning(true);
}

int PumpMessages() {
    if (!sdl.started) return -1;
    HandlePendingEvents();
    WaitWhileInactive();
    return sdl.session.mustEnd ? -1 : 0;
}
