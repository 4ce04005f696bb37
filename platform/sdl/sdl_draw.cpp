// Clearing, presenting, tint, pictures and rectangles.
#include <algorithm>

#include "platform/sdl/sdl_state.h"

namespace {

Uint8 ClampChannel(int v) { return static_cast<Uint8>(std::clamp(v, 0, 255)); }
Uint8 Tinted(int channel, Uint8 tint) { return static_cast<Uint8>(channel * tint / 255); }

}  // namespace

SDL_Color TintedColor(ColorValue color) {
    return SDL_Color{Tinted((color >> 16) & 0xFF, sdl.session.tintR),
                     Tinted((color >> 8) & 0xFF, sdl.session.tintG), Tinted(color & 0xFF, sdl.session.tintB),
                     255};
}

bool BeginDrawing(bool coversScreen) {
    if (!sdl.started) return false;
    WaitWhileInactive();
    sdl.session.backBufferShown = false;
    if (coversScreen) {
        sdl.session.clearPending = false;
    } else {
        ApplyPendingClear();
    }
    return true;
}

void ApplyPendingClear() {
    if (!sdl.session.clearPending) return;
    sdl.session.clearPending = false;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
}

void EndDrawing() {
    // Before a back buffer is selected, drawing shows at once.
    if (!sdl.backBufferSelected && sdl.drawsIntoWindowSurface) SDL_RenderPresent(sdl.renderer);
}

// The screen is 32-bit XRGB; the value does not depend on the platform having
// started, so colours made during static initialisation are right.
ColorValue MakeColor(int r, int g, int b) {
    return (ClampChannel(r) << 16) | (ClampChannel(g) << 8) | ClampChannel(b);
}

int SetDrawTint(int r, int g, int b) {
    sdl.session.tintR = ClampChannel(r);
    sdl.session.tintG = ClampChannel(g);
    sdl.session.tintB = ClampChannel(b);
    return 0;
}

int ClearScreen() {
    // A clear replaces everything, a clear still pending included.
    if (!BeginDrawing(true)) return -1;
    // Most frames begin with the opaque background over the whole screen,
    // which makes the clear work done twice; it waits to see.
    sdl.session.clearPending = true;
    if (!sdl.backBufferSelected) ApplyPendingClear();
    EndDrawing();
    return 0;
}

int PresentFrame() {
    if (!sdl.started) return -1;
    WaitWhileInactive();
    ApplyPendingClear();
    SDL_RenderPresent(sdl.renderer);
    sdl.session.backBufferShown = true;
    return 0;
}

int DrawImage(int x, int y, ImageHandle image, int) {
    const bool named = image >= 1 && static_cast<size_t>(image) <= sdl.images.size();
    const SdlImage* picture = named ? &sdl.images[image - 1] : nullptr;
    const bool coversScreen = picture != nullptr && picture->opaque && x <= 0 && y <= 0 &&
                              x + picture->source.w >= SCREEN_WIDTH && y + picture->source.h >= SCREEN_HEIGHT;
    if (!BeginDrawing(coversScreen) || picture == nullptr) return -1;
    // Transparency is settled when the picture is loaded: its alpha channel,
    // or black made see-through in a picture without one.
    SDL_SetTextureColorMod(picture->texture, sdl.session.tintR, sdl.session.tintG, sdl.session.tintB);
    const SDL_Rect target{x, y, picture->source.w, picture->source.h};
    SDL_RenderCopy(sdl.renderer, picture->texture, &picture->source, &target);
    EndDrawing();
    return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, ColorValue color, int filled) {
    // The game draws filled rectangles only; outlines are not offered.
    if (filled == 0 || !BeginDrawing()) return -1;
    // Half-open from the smaller corner to the larger, cut to the screen first
    // so that far-off corners cannot overflow.
    const int left = std::clamp(std::min(x1, x2), 0, SCREEN_WIDTH);
    const int right = std::clamp(std::max(x1, x2), 0, SCREEN_WIDTH);
    const int top = std::clamp(std::min(y1, y2), 0, SCREEN_HEIGHT);
    const int bottom = std::clamp(std::max(y1, y2), 0, SCREEN_HEIGHT);
    if (left == right || top == bottom) return 0;
    const SDL_Color c = TintedColor(color);
    SDL_SetRenderDrawColor(sdl.renderer, c.r, c.g, c.b, 255);
    const SDL_Rect area{left, top, right - left, bottom - top};
    SDL_RenderFillRect(sdl.renderer, &area);
    EndDrawing();
    return 0;
}
