// Tinted copies of pictures. Drawing under a tint makes the drawing path
// multiply every pixel on every frame, a slow road in software: the title
// and the result screen draw the whole field darkened. A copy with the tint
// applied is made the first time a picture is drawn under that tint, by the
// same blitter or renderer that would have tinted it while drawing (so it is
// the same picture), and kept until the pictures are released.
#include <new>

#include "platform/sdl/sdl_state.h"

namespace {

// Ample for the game (one tint, four pictures); a program that used many
// tints would simply start the copies over.
constexpr size_t COPY_LIMIT = 32;

SDL_Surface* TintedSurface(SDL_Surface* source, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, source->w, source->h, source->format->BitsPerPixel,
                                                       source->format->format);
    if (copy == nullptr) return nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &blend);
    // Every channel, alpha too, goes across as the tint leaves it.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(source, r, g, b);
    const bool made = SDL_BlitSurface(source, nullptr, copy, nullptr) == 0;
    SDL_SetSurfaceColorMod(source, 255, 255, 255);
    SDL_SetSurfaceBlendMode(source, blend);
    if (!made) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(copy, blend);
    if (blend != SDL_BLENDMODE_NONE) SDL_SetSurfaceRLE(copy, 1);
    return copy;
}

SDL_Texture* TintedTexture(SDL_Texture* source, Uint8 r, Uint8 g, Uint8 b) {
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(source, &format, nullptr, &w, &h) != 0) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(sdl.renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (copy == nullptr) return nullptr;
    SDL_Texture* const screen = SDL_GetRenderTarget(sdl.renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, r, g, b);
    const bool made = SDL_SetRenderTarget(sdl.renderer, copy) == 0 &&
                      SDL_RenderCopy(sdl.renderer, source, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(sdl.renderer, screen);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureBlendMode(source, blend);
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, blend);
    return copy;
}

}  // namespace

const SdlPicture* PictureUnderTint(size_t picture) {
    const Uint8 r = sdl.session.tintR, g = sdl.session.tintG, b = sdl.session.tintB;
    if (r == 255 && g == 255 && b == 255) return &sdl.pictures[picture];
    for (const TintedCopy& c : sdl.tintedCopies) {
        if (c.picture == picture && c.r == r && c.g == g && c.b == b) return &c.copy;
    }
    if (sdl.tintedCopies.size() >= COPY_LIMIT) ReleaseTintedCopies();
    // Without room for the copy, the picture is tinted as it is drawn.
    try {
        sdl.tintedCopies.reserve(sdl.tintedCopies.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    SdlPicture copy = sdl.pictures[picture];
    if (copy.surface != nullptr) copy.surface = TintedSurface(copy.surface, r, g, b);
    if (copy.texture != nullptr) copy.texture = TintedTexture(copy.texture, r, g, b);
    if (copy.surface == nullptr && copy.texture == nullptr) return nullptr;
    sdl.tintedCopies.push_back(TintedCopy{picture, r, g, b, copy});
    return &sdl.tintedCopies.back().copy;
}

void ReleaseTintedCopies() {
    for (const TintedCopy& c : sdl.tintedCopies) ReleasePicture(c.copy);
    sdl.tintedCopies.clear();
}
