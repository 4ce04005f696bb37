// The game's window on an X display.
#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_system.h"

void PrepareDisplay() {
    // The window's class names the desktop entry, whatever the binary is
    // called, so the menu's icon shows for the running game.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "pelmora", 0);
    // A windowed game must not switch the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// X shows the window's pixels as the game draws them: a scale, where the
// desktop has one, is the desktop's to apply.
int GamePixelScale(SDL_Window*) { return 0; }
bool ShowScreenStretched(SDL_Window*, SDL_Surface*, int) { return false; }

std::string WhyNoDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display == nullptr ? "DISPLAY is not set"
                              : std::string("DISPLAY ") + display + " cannot be opened";
}
