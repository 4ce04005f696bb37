// Loading pictures: decoding by content, transparency, tiles.
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sdl_state.h"

namespace {

enum class PictureKind { Unknown, Bmp, Png };

PictureKind KindOf(SDL_RWops* file) {
    unsigned char magic[8] = {};
    const Sint64 start = SDL_RWtell(file);
    const size_t got = SDL_RWread(file, magic, 1, sizeof magic);
    SDL_RWseek(file, start, RW_SEEK_SET);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got == sizeof magic && std::memcmp(magic, png, sizeof png) == 0) return PictureKind::Png;
    if (got >= 2 && magic[0] == 'B' && magic[1] == 'M') return PictureKind::Bmp;
    return PictureKind::Unknown;
}

// The PNG decoder reports damaged files on standard error by itself; with the
// log switched off, the game prints nothing at all.
class QuietDecoder {
public:
    QuietDecoder() {
        if (sdl.logEnabled) return;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ != -1 && nowhere != -1) dup2(nowhere, STDERR_FILENO);
        if (nowhere != -1) close(nowhere);
    }
    ~QuietDecoder() {
        if (saved_ == -1) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietDecoder(const QuietDecoder&) = delete;
    QuietDecoder& operator=(const QuietDecoder&) = delete;

private:
    int saved_ = -1;
};

// Only the two kinds the game ships are decoded; the name of the file does
// not matter.
SDL_Surface* DecodePicture(const char* path) {
    QuietDecoder quiet;
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) return nullptr;
    SDL_Surface* surface = nullptr;
    switch (KindOf(file)) {
        case PictureKind::Png: surface = IMG_LoadPNG_RW(file); break;
        case PictureKind::Bmp: surface = IMG_LoadBMP_RW(file); break;
        case PictureKind::Unknown: break;
    }
    SDL_RWclose(file);
    return surface;
}

bool HasAlphaChannel(const SDL_Surface* surface) {
    if (SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) return true;
    if (SDL_HasColorKey(const_cast<SDL_Surface*>(surface))) return true;
    const SDL_Palette* palette = surface->format->palette;
    if (palette != nullptr) {
        for (int i = 0; i < palette->ncolors; ++i) {
            if (palette->colors[i].a != SDL_ALPHA_OPAQUE) return true;
        }
    }
    return false;
}

// Converts to 32-bit ARGB with the picture's transparency in the alpha
// channel: its own alpha where it has one, otherwise black (0, 0, 0) is
// see-through. Sets opaque when no pixel needs blending.
SDL_Surface* WithTransparency(SDL_Surface* decoded, bool& opaque) {
    const bool ownAlpha = HasAlphaChannel(decoded);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return nullptr;
    opaque = true;
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            Uint32& p = row[x];
            if (!ownAlpha) p = (p & 0x00FFFFFF) == 0 ? 0 : (p | 0xFF000000);
            if ((p >> 24) != 0xFF) opaque = false;
        }
    }
    return argb;
}

// Decodes a picture into a texture the platform owns; nullptr on failure.
SDL_Texture* LoadTexture(const char* path, int& width, int& height) {
    if (!sdl.started || path == nullptr) return nullptr;
    SDL_Surface* decoded = DecodePicture(path);
    if (decoded == nullptr) return nullptr;
    bool opaque = true;
    SDL_Surface* argb = WithTransparency(decoded, opaque);
    SDL_FreeSurface(decoded);
    if (argb == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl.renderer, argb);
    width = argb->w;
    height = argb->h;
    SDL_FreeSurface(argb);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return texture;
}

ImageHandle AddImage(SDL_Texture* texture, const SDL_Rect& source) {
    sdl.images.push_back(SdlImage{texture, source});
    return static_cast<ImageHandle>(sdl.images.size());
}

}  // namespace

ImageHandle LoadImageFile(const char* path, int) {
    int width = 0, height = 0;
    SDL_Texture* texture = LoadTexture(path, width, height);
    if (texture == nullptr) return NO_IMAGE;
    sdl.textures.push_back(texture);
    return AddImage(texture, SDL_Rect{0, 0, width, height});
}

int LoadImageTiles(const char* path, int count, int across, int down, int tileWidth,
                   int tileHeight, ImageHandle* firstSlot, int) {
    if (firstSlot == nullptr || count <= 0) return -1;
    for (int i = 0; i < count; ++i) firstSlot[i] = NO_IMAGE;
    if (across <= 0 || down <= 0 || tileWidth <= 0 || tileHeight <= 0) return -1;

    int width = 0, height = 0;
    SDL_Texture* texture = LoadTexture(path, width, height);
    if (texture == nullptr) return -1;

    // Every tile must begin inside the picture; one that runs past the right
    // or bottom edge is cut short there.
    for (int i = 0; i < count; ++i) {
        const int64_t left = int64_t{i % across} * tileWidth;
        const int64_t top = int64_t{i / across} * tileHeight;
        if (left >= width || top >= height) {
            SDL_DestroyTexture(texture);
            return -1;
        }
    }
    sdl.textures.push_back(texture);
    for (int i = 0; i < count; ++i) {
        const int left = (i % across) * tileWidth;
        const int top = (i / across) * tileHeight;
        const SDL_Rect source{left, top, std::min(tileWidth, width - left),
                              std::min(tileHeight, height - top)};
        firstSlot[i] = AddImage(texture, source);
    }
    return 0;
}

void ReleaseImages() {
    for (SDL_Texture* texture : sdl.textures) SDL_DestroyTexture(texture);
    sdl.textures.clear();
    sdl.images.clear();
}
