// Clearing, presenting, tint, pictures and rectangles.
#include "platform/drawing_rules.h"
#include "platform/sdl/sdl_state.h"

SDL_Color TintedColor(ColorValue color) {
    int r, g, b;
    TintChannels(color, sdl.session.tintR, sdl.session.tintG, sdl.session.tintB, r, g, b);
    return SDL_Color{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 255};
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
    if (!sdl.backBufferSelected && sdl.canvas != nullptr) ShowFrame();
}

void ShowFrame() {
    if (sdl.screenTexture != nullptr) {
        ShowScreenTexture();
        return;
    }
    SDL_RenderPresent(sdl.renderer);
    if (sdl.scaledScreen != nullptr) ShowScaledScreen();
}

int SetDrawTint(int r, int g, int b) {
    sdl.session.tintR = static_cast<Uint8>(ClampChannel(r));
    sdl.session.tintG = static_cast<Uint8>(ClampChannel(g));
    sdl.session.tintB = static_cast<Uint8>(ClampChannel(b));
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
    ShowFrame();
    // A GPU renderer waits for the refresh in its present (vertical sync).
    if (sdl.canvas != nullptr) WaitForRefreshAfterPresent();
    sdl.session.backBufferShown = true;
    return 0;
}

int DrawImage(int x, int y, ImageHandle image, int) {
    const bool named = image >= 1 && static_cast<size_t>(image) <= sdl.images.size();
    if (!named) {
        // Nothing to draw, but the call waits in the background like any.
        BeginDrawing();
        return -1;
    }
    const SdlImage& region = sdl.images[image - 1];
    const SdlPicture& picture = sdl.pictures[region.picture];
    const bool coversScreen =
        x <= 0 && y <= 0 && x + region.source.w >= SCREEN_WIDTH && y + region.source.h >= SCREEN_HEIGHT;
    // Over a screen that is still to be cleared, what shows through a
    // picture's black is black: a texture can be copied, clear and all, as
    // an opaque picture is. (Software blits skip see-through runs anyway.)
    const bool copied =
        coversScreen &&
        (picture.opaque || (picture.blackKeyed && picture.texture != nullptr && sdl.session.clearPending));
    if (!BeginDrawing(copied)) return -1;

    // Transparency is settled when the picture is loaded: its alpha channel,
    // or black made see-through in a picture without one.
    const SdlPicture* tinted = PictureUnderTint(region.picture);
    // With no tinted copy to be had, the picture is tinted as it is drawn.
    const SdlPicture& drawn = tinted != nullptr ? *tinted : picture;
    const bool modulated = tinted == nullptr;
    const Uint8 r = sdl.session.tintR, g = sdl.session.tintG, b = sdl.session.tintB;
    SetPictureBlendMode(drawn, copied || picture.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect source = region.source;
    SDL_Rect target{x, y, region.source.w, region.source.h};
    if (drawn.surface != nullptr) {
        if (modulated) SDL_SetSurfaceColorMod(drawn.surface, r, g, b);
        // What the renderer has queued lands first.
        SDL_RenderFlush(sdl.renderer);
        SDL_BlitSurface(drawn.surface, &source, sdl.canvas, &target);
        if (modulated) SDL_SetSurfaceColorMod(drawn.surface, 255, 255, 255);
    } else {
        if (modulated) SDL_SetTextureColorMod(drawn.texture, r, g, b);
        SDL_RenderCopy(sdl.renderer, drawn.texture, &source, &target);
        if (modulated) SDL_SetTextureColorMod(drawn.texture, 255, 255, 255);
    }
    EndDrawing();
    return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, ColorValue color, int filled) {
    // The game draws filled rectangles only; outlines are not offered.
    if (filled == 0 || !BeginDrawing()) return -1;
    Region cut;
    if (!RectangleOnScreen(x1, y1, x2, y2, cut)) return 0;
    const SDL_Color c = TintedColor(color);
    SDL_SetRenderDrawColor(sdl.renderer, c.r, c.g, c.b, 255);
    const SDL_Rect area{cut.x, cut.y, cut.w, cut.h};
    SDL_RenderFillRect(sdl.renderer, &area);
    EndDrawing();
    return 0;
}
