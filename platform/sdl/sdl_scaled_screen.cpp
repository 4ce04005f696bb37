// The game's screen where the system leaves the display's scale to the game
// (Windows, where the program says it handles the scale itself): 640 x 480
// pixels of its own, drawn on the software path as the window surface is
// elsewhere, and shown at each present with every game pixel a square block
// of whole device pixels, never smoothed. The window is sized to the factor
// the system gives (GamePixelScale), and sized again when it moves to a
// display of another scale.
#include "platform/sdl/sdl_state.h"

namespace {

// The window at the scale's size, centred on its display.
void SizeWindow(int scale) {
    const int display = SDL_GetWindowDisplayIndex(sdl.window);
    SDL_SetWindowSize(sdl.window, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale);
    if (display >= 0) {
        SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
}

}  // namespace

bool UseScaledScreen(int scale) {
    sdl.screenScale = scale;
    SizeWindow(scale);
    const SDL_Surface* window = SDL_GetWindowSurface(sdl.window);
    if (window == nullptr) return false;
    // In the window's own format, so that showing it is a plain copy or
    // stretch of its pixels.
    sdl.scaledScreen =
        SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, window->format->format);
    if (sdl.scaledScreen == nullptr) return false;
    sdl.renderer = SDL_CreateSoftwareRenderer(sdl.scaledScreen);
    if (sdl.renderer != nullptr) sdl.windowSurface = sdl.scaledScreen;
    return sdl.renderer != nullptr;
}

void ShowScaledScreen() {
    SDL_Surface* window = SDL_GetWindowSurface(sdl.window);
    if (window == nullptr || sdl.scaledScreen == nullptr) return;
    SDL_Rect whole{0, 0, SCREEN_WIDTH * sdl.screenScale, SCREEN_HEIGHT * sdl.screenScale};
    // SDL's scaled blit takes the nearest pixel: at a whole factor, each
    // game pixel becomes a block of identical device pixels.
    if (sdl.screenScale == 1) {
        SDL_BlitSurface(sdl.scaledScreen, nullptr, window, &whole);
    } else {
        SDL_BlitScaled(sdl.scaledScreen, nullptr, window, &whole);
    }
    SDL_UpdateWindowSurface(sdl.window);
}

void FollowDisplayScale() {
    if (sdl.screenScale == 0) return;
    const int scale = GamePixelScale(sdl.window);
    if (scale == sdl.screenScale) return;
    sdl.screenScale = scale;
    SizeWindow(scale);
    // The screen still holds the last frame: shown at once at the new size.
    if (sdl.session.backBufferShown || !sdl.backBufferSelected) ShowScaledScreen();
}

void ReleaseScaledScreen() {
    if (sdl.scaledScreen != nullptr) SDL_FreeSurface(sdl.scaledScreen);
    sdl.scaledScreen = nullptr;
    sdl.screenScale = 0;
}
