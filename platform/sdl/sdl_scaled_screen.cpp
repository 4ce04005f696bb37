// The game's screen where the display's scale shows each of its pixels as
// a block of device pixels larger than one (Windows, where the program
// handles the scale itself): 640 x 480 pixels of its own, drawn on the
// software path as the window surface is elsewhere, and shown at each
// present with every game pixel a square block of whole device pixels,
// never smoothed.
#include "platform/sdl/sdl_state.h"

void SizeWindowForScale() {
    const int display = SDL_GetWindowDisplayIndex(sdl.window);
    SDL_SetWindowSize(sdl.window, SCREEN_WIDTH * sdl.screenScale, SCREEN_HEIGHT * sdl.screenScale);
    if (display >= 0) {
        SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
}

bool UseScaledScreen() {
    // Four bytes a pixel, blue first in memory, as the system's stretch and
    // the window's own surface both take them.
    sdl.scaledScreen =
        SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    if (sdl.scaledScreen == nullptr) return false;
    sdl.renderer = SDL_CreateSoftwareRenderer(sdl.scaledScreen);
    if (sdl.renderer != nullptr) sdl.windowSurface = sdl.scaledScreen;
    return sdl.renderer != nullptr;
}

void ShowScaledScreen() {
    if (sdl.scaledScreen == nullptr) return;
    if (ShowScreenStretched(sdl.window, sdl.scaledScreen, sdl.screenScale)) return;
    SDL_Surface* window = SDL_GetWindowSurface(sdl.window);
    if (window == nullptr) return;
    SDL_Rect whole{0, 0, SCREEN_WIDTH * sdl.screenScale, SCREEN_HEIGHT * sdl.screenScale};
    // SDL's scaled blit takes the nearest pixel too: at a whole factor, each
    // game pixel becomes a block of identical device pixels.
    SDL_BlitScaled(sdl.scaledScreen, nullptr, window, &whole);
    SDL_UpdateWindowSurface(sdl.window);
}

void ReleaseScaledScreen() {
    if (sdl.scaledScreen != nullptr) SDL_FreeSurface(sdl.scaledScreen);
    sdl.scaledScreen = nullptr;
}
