// The game's window on a Linux desktop. In a Wayland session it is a Wayland
// client of its own: through Xwayland the compositor would enlarge the
// window at a scale above 1 itself, smoothing every pixel into its
// neighbours, and nothing tells an X client there what the scale is. X11
// serves where Wayland cannot be had, and where the player names a driver,
// theirs serves.
#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_system.h"

void PrepareDisplay() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && wayland[0] != '\0' && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
    }
    // The window's class (X) and application id (Wayland) are the desktop
    // entry's own name, whatever the binary is called, so that the menu's
    // icon and name show for the running game. sdl2-compat takes both
    // variables for SDL 3's one application id: they must agree.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "io.github.pelmora.Pelmora", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "io.github.pelmora.Pelmora", 0);
    // Pixels of its own at the session's scale, fractional ones too, as SDL 2
    // gives a high-density window: sdl2-compat otherwise makes a Wayland
    // window one device pixel a unit and sizes it down to fit (its hint is
    // set inside SDL_Init, and only the environment stands above it).
    SDL_setenv("SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY", "0", 0);
    // A windowed game must not switch the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// Wayland gives a high-density window pixels of its own at the output's
// scale; X ignores the flag.
Uint32 WindowFlagsForScale() { return SDL_WINDOW_ALLOW_HIGHDPI; }

std::string WhyNoDisplay() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr && (wayland == nullptr || wayland[0] == '\0')) {
        return "neither WAYLAND_DISPLAY nor DISPLAY is set";
    }
    return display == nullptr ? std::string("WAYLAND_DISPLAY ") + wayland + " cannot be used"
                              : std::string("DISPLAY ") + display + " cannot be opened";
}
