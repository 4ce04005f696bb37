// The game's screen where it is shown scaled (screen_scale.h): 640 x 480
// pixels of its own, drawn as the window is elsewhere, and shown at each
// present with every game pixel a square block of whole device pixels,
// never smoothed; where the rule reduces the picture to a size between
// whole blocks, the enlarged picture is reduced smoothly, so that only the
// seams between game pixels blend.
//
// SDL's own scaled blit takes 20 to 30 ms a frame to enlarge by 2 or 3; the
// block copy here takes a tenth of that, and the system's stretch, where
// there is one, less.
#include <cstring>

#include "platform/sdl/sdl_state.h"

namespace {

// The layout every surface here shares with the window's: 4 bytes a pixel,
// blue first in memory, as the systems' stretches take them.
constexpr Uint32 SCREEN_FORMAT = SDL_PIXELFORMAT_RGB888;

bool SameLayout(const SDL_Surface* surface) {
    return surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
           surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF;
}

SDL_Surface* MakeSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SCREEN_FORMAT);
}

}  // namespace

void EnlargeInBlocks(const SDL_Surface* screen, SDL_Surface* out, int blocks) {
    for (int y = 0; y < screen->h; ++y) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(screen->pixels) +
                                                             static_cast<size_t>(y) * screen->pitch);
        Uint8* first = static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * blocks * out->pitch;
        Uint32* to = reinterpret_cast<Uint32*>(first);
        for (int x = 0; x < screen->w; ++x) {
            for (int i = 0; i < blocks; ++i) *to++ = from[x];
        }
        // The row once, then copied for the block's other rows.
        const size_t bytes = static_cast<size_t>(screen->w) * blocks * 4;
        for (int i = 1; i < blocks; ++i)
            std::memcpy(first + static_cast<size_t>(i) * out->pitch, first, bytes);
    }
}

bool UseScaledScreen() {
    // Shown in the window's surface where the system cannot stretch it
    // itself, so there must be one, of the same layout (a window on X 30 bits
    // deep, or on Wayland, has none: a texture renderer serves there).
    SDL_Surface* window = SDL_GetWindowSurface(sdl.window);
    if (window == nullptr || !SameLayout(window)) return false;
    sdl.scaledScreen = MakeSurface(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (sdl.scaledScreen != nullptr && sdl.scale.Reduced()) {
        sdl.enlargedScreen = MakeSurface(SCREEN_WIDTH * sdl.scale.blocks, SCREEN_HEIGHT * sdl.scale.blocks);
    }
    if (sdl.scaledScreen != nullptr && (sdl.enlargedScreen != nullptr || !sdl.scale.Reduced())) {
        sdl.renderer = SDL_CreateSoftwareRenderer(sdl.scaledScreen);
    }
    // Nothing is kept of a screen that cannot be drawn into: the path that
    // is tried next must not find it.
    if (sdl.renderer == nullptr) {
        ReleaseScaledScreen();
        return false;
    }
    sdl.windowSurface = sdl.scaledScreen;
    return true;
}

bool UseScreenTexture() {
    sdl.screenTexture =
        SDL_CreateTexture(sdl.renderer, SCREEN_FORMAT, SDL_TEXTUREACCESS_TARGET, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (sdl.screenTexture != nullptr && sdl.scale.Reduced()) {
        sdl.enlargedTexture =
            SDL_CreateTexture(sdl.renderer, SCREEN_FORMAT, SDL_TEXTUREACCESS_TARGET,
                              SCREEN_WIDTH * sdl.scale.blocks, SCREEN_HEIGHT * sdl.scale.blocks);
    }
    const bool made = sdl.screenTexture != nullptr &&
                      (sdl.enlargedTexture != nullptr || !sdl.scale.Reduced()) &&
                      SDL_SetTextureScaleMode(sdl.screenTexture, SDL_ScaleModeNearest) == 0 &&
                      (sdl.enlargedTexture == nullptr ||
                       SDL_SetTextureScaleMode(sdl.enlargedTexture, SDL_ScaleModeLinear) == 0) &&
                      SDL_SetRenderTarget(sdl.renderer, sdl.screenTexture) == 0;
    if (!made) ReleaseScaledScreen();
    return made;
}

void ShowScaledScreen() {
    if (sdl.scaledScreen == nullptr) return;
    if (!sdl.scale.Reduced() && ShowScreenStretched(sdl.window, sdl.scaledScreen, sdl.scale.blocks)) return;
    SDL_Surface* window = SDL_GetWindowSurface(sdl.window);
    if (window == nullptr || !SameLayout(window)) return;
    if (sdl.scale.Reduced()) {
        EnlargeInBlocks(sdl.scaledScreen, sdl.enlargedScreen, sdl.scale.blocks);
        if (window->format->format == SCREEN_FORMAT) {
            SDL_SoftStretchLinear(sdl.enlargedScreen, nullptr, window, nullptr);
        } else {
            // The same bytes by another name (ARGB8888): SDL stretches only
            // between surfaces of one format.
            SDL_Surface* same = SDL_CreateRGBSurfaceWithFormatFrom(window->pixels, window->w, window->h, 32,
                                                                   window->pitch, SCREEN_FORMAT);
            if (same != nullptr) SDL_SoftStretchLinear(sdl.enlargedScreen, nullptr, same, nullptr);
            SDL_FreeSurface(same);
        }
    } else {
        EnlargeInBlocks(sdl.scaledScreen, window, sdl.scale.blocks);
    }
    SDL_UpdateWindowSurface(sdl.window);
}

void ShowScreenTexture() {
    SDL_SetRenderTarget(sdl.renderer, nullptr);
    if (sdl.enlargedTexture != nullptr) {
        SDL_SetRenderTarget(sdl.renderer, sdl.enlargedTexture);
        SDL_RenderCopy(sdl.renderer, sdl.screenTexture, nullptr, nullptr);
        SDL_SetRenderTarget(sdl.renderer, nullptr);
        SDL_RenderCopy(sdl.renderer, sdl.enlargedTexture, nullptr, nullptr);
    } else {
        SDL_RenderCopy(sdl.renderer, sdl.screenTexture, nullptr, nullptr);
    }
    SDL_RenderPresent(sdl.renderer);
    SDL_SetRenderTarget(sdl.renderer, sdl.screenTexture);
}

void ReleaseScaledScreen() {
    for (SDL_Surface** surface : {&sdl.scaledScreen, &sdl.enlargedScreen}) {
        if (*surface != nullptr) SDL_FreeSurface(*surface);
        *surface = nullptr;
    }
    for (SDL_Texture** texture : {&sdl.screenTexture, &sdl.enlargedTexture}) {
        if (*texture != nullptr) SDL_DestroyTexture(*texture);
        *texture = nullptr;
    }
}
