// Decoded pictures into the form the drawing path draws, with their
// transparency settled once: black made see-through in a picture without
// alpha, and pictures that need no blending kept in the screen's own format
// so that drawing them is a copy.
//
// The software path draws into the window's own surface, and pictures are
// blitted straight into it as surfaces: those with see-through pixels run-
// length encoded, so that their see-through runs are skipped and their
// opaque runs copied (a title picture mostly see-through costs a tenth of
// what blending every pixel did). A GPU renderer draws textures.
#include "platform/sdl/sdl_state.h"

namespace {

// Converts to 32-bit ARGB with the picture's transparency in the alpha
// channel: its own alpha where it has one, otherwise black (0, 0, 0) is
// see-through. Sets opaque when no pixel needs blending.
SDL_Surface* WithTransparency(const DecodedPicture& picture, bool& opaque) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture.pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return nullptr;
    opaque = true;
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            Uint32& p = row[x];
            if (!picture.hasAlpha) p = (p & 0x00FFFFFF) == 0 ? 0 : (p | 0xFF000000);
            if ((p >> 24) != 0xFF) opaque = false;
        }
    }
    return argb;
}

// A 24- or 32-bit picture without transparency of its own: the form of the
// large BMP pictures, which take a faster road to the screen. A fourth byte
// the picture does not declare alpha is ignored.
bool IsPlainRgb(const DecodedPicture& picture) {
    const SDL_PixelFormat* f = picture.pixels->format;
    return !picture.hasAlpha && f->palette == nullptr && (f->BytesPerPixel == 3 || f->BytesPerPixel == 4);
}

Uint32 PlainPixel(const Uint8* p, const SDL_PixelFormat* f) {
    const Uint32 v = f->BytesPerPixel == 4 ? *reinterpret_cast<const Uint32*>(p)
                                           : Uint32{p[0]} | (Uint32{p[1]} << 8) | (Uint32{p[2]} << 16);
    const Uint32 r = (v & f->Rmask) >> f->Rshift, g = (v & f->Gmask) >> f->Gshift,
                 b = (v & f->Bmask) >> f->Bshift;
    return (r << 16) | (g << 8) | b;
}

// Writes the picture straight into the texture's memory, black see-through,
// with no picture-sized copy in between.
SDL_Texture* TextureFromPlainRgb(SDL_Surface* s, bool& opaque) {
    SDL_LockSurface(s);
    const SDL_PixelFormat* f = s->format;
    opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            if (PlainPixel(row + x * f->BytesPerPixel, f) == 0) {
                opaque = false;
                break;
            }
        }
    }
    SDL_Texture* texture =
        SDL_CreateTexture(sdl.renderer, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                          SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    void* pixels = nullptr;
    int pitch = 0;
    if (texture != nullptr && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < s->h; ++y) {
            const Uint8* from = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
            for (int x = 0; x < s->w; ++x) {
                const Uint32 rgb = PlainPixel(from + x * f->BytesPerPixel, f);
                to[x] = rgb == 0 && !opaque ? 0 : (rgb | 0xFF000000u);
            }
        }
        SDL_UnlockTexture(texture);
    } else if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    SDL_UnlockSurface(s);
    return texture;
}

// Any other picture goes through 32-bit ARGB first.
SDL_Texture* TextureFromAnyPicture(const DecodedPicture& picture, bool& opaque) {
    SDL_Surface* argb = WithTransparency(picture, opaque);
    if (argb == nullptr) return nullptr;
    // A picture that needs no blending is kept in the screen's own format
    // (32-bit RGB, laid out as ARGB without the alpha), so that drawing it is
    // a plain copy rather than a conversion per pixel.
    const Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* texture =
        SDL_CreateTexture(sdl.renderer, format, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
    if (texture != nullptr && SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    SDL_FreeSurface(argb);
    return texture;
}

SDL_Surface* SurfaceFromPicture(const DecodedPicture& picture, bool& opaque) {
    SDL_Surface* argb = WithTransparency(picture, opaque);
    if (argb == nullptr || !opaque) {
        if (argb != nullptr) SDL_SetSurfaceRLE(argb, 1);
        return argb;
    }
    SDL_Surface* screenFormat = SDL_ConvertSurface(argb, sdl.canvas->format, 0);
    SDL_FreeSurface(argb);
    return screenFormat;
}

}  // namespace

SdlPicture DrawableFromPicture(const DecodedPicture& picture) {
    SdlPicture made{nullptr, nullptr, true, !picture.hasAlpha};
    if (sdl.canvas != nullptr) {
        made.surface = SurfaceFromPicture(picture, made.opaque);
    } else {
        made.texture = IsPlainRgb(picture) ? TextureFromPlainRgb(picture.pixels, made.opaque)
                                           : TextureFromAnyPicture(picture, made.opaque);
    }
    SetPictureBlendMode(made, made.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return made;
}

void SetPictureBlendMode(const SdlPicture& picture, SDL_BlendMode mode) {
    SDL_BlendMode now = SDL_BLENDMODE_INVALID;
    if (picture.surface != nullptr && SDL_GetSurfaceBlendMode(picture.surface, &now) == 0 && now != mode) {
        SDL_SetSurfaceBlendMode(picture.surface, mode);
    }
    if (picture.texture != nullptr && SDL_GetTextureBlendMode(picture.texture, &now) == 0 && now != mode) {
        SDL_SetTextureBlendMode(picture.texture, mode);
    }
}

void ReleasePicture(const SdlPicture& picture) {
    if (picture.surface != nullptr) SDL_FreeSurface(picture.surface);
    if (picture.texture != nullptr) SDL_DestroyTexture(picture.texture);
}
