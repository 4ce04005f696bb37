// Loading pictures: decoding by content, transparency, tiles.
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sdl_state.h"

namespace {

enum class PictureKind { Unknown, Bmp, Png };

// The game's pictures are a few hundred kilobytes and 640 x 480 pixels at
// most; these bounds keep a damaged or hostile file (a few kilobytes can
// claim gigapixels) from taking the machine's memory and time.
constexpr Sint64 MAX_FILE_BYTES = 64 << 20;
constexpr long long MAX_PIXELS = 4096LL * 4096;
constexpr long long MAX_SIDE = 16384;

// The file being decoded, read straight from disk.
struct PictureFile {
    SDL_RWops* file;
    Sint64 size;
};

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
int32_t LittleEndian32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}
int16_t LittleEndian16(const unsigned char* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

PictureKind KindOf(const std::vector<unsigned char>& b) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), png, sizeof png) == 0) return PictureKind::Png;
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return PictureKind::Bmp;
    return PictureKind::Unknown;
}

// The size the header claims, checked before anything is decoded.
bool ReasonableSize(PictureKind kind, const std::vector<unsigned char>& b) {
    long long w = 0, h = 0;
    if (kind == PictureKind::Png) {
        if (b.size() < 24) return false;
        w = BigEndian32(&b[16]);
        h = BigEndian32(&b[20]);
    } else {
        if (b.size() < 26) return false;
        if (LittleEndian32(&b[14]) == 12) {  // the oldest header: 16-bit sides
            w = LittleEndian16(&b[18]);
            h = LittleEndian16(&b[20]);
        } else {
            w = LittleEndian32(&b[18]);
            h = std::llabs(LittleEndian32(&b[22]));
        }
    }
    return w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE && w * h <= MAX_PIXELS;
}

// A reading source over the file for the decoders. The PNG decoder reads
// through a callback that ignores a short read, and on a truncated file
// would go on reading the same stale chunk for ever. Reads past the end are
// therefore filled with 0xFF, which no decoder takes for a valid length, so
// every decoder fails promptly instead.
size_t SDLCALL ReadPicture(SDL_RWops* rw, void* to, size_t size, size_t count) {
    auto* f = static_cast<PictureFile*>(rw->hidden.unknown.data1);
    if (size == 0 || count == 0) return 0;
    const size_t wanted = size * count;
    size_t got = 0;
    while (got < wanted) {
        const size_t n = SDL_RWread(f->file, static_cast<unsigned char*>(to) + got, 1, wanted - got);
        if (n == 0) break;
        got += n;
    }
    std::memset(static_cast<unsigned char*>(to) + got, 0xFF, wanted - got);
    return got / size;
}

Sint64 SDLCALL SeekPicture(SDL_RWops* rw, Sint64 offset, int whence) {
    return SDL_RWseek(static_cast<PictureFile*>(rw->hidden.unknown.data1)->file, offset, whence);
}

Sint64 SDLCALL SizeOfPicture(SDL_RWops* rw) { return static_cast<PictureFile*>(rw->hidden.unknown.data1)->size; }

size_t SDLCALL NoWriting(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int SDLCALL CloseNothing(SDL_RWops*) { return 0; }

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
    PictureFile picture{SDL_RWFromFile(path, "rb"), 0};
    if (picture.file == nullptr) return nullptr;
    picture.size = SDL_RWsize(picture.file);
    std::vector<unsigned char> header(26);
    const bool readable = picture.size > 0 && picture.size <= MAX_FILE_BYTES;
    header.resize(readable ? SDL_RWread(picture.file, header.data(), 1, header.size()) : 0);
    const PictureKind kind = KindOf(header);
    SDL_Surface* decoded = nullptr;
    if (kind != PictureKind::Unknown && ReasonableSize(kind, header) && SDL_RWseek(picture.file, 0, RW_SEEK_SET) == 0) {
        SDL_RWops source{};
        source.size = SizeOfPicture;
        source.seek = SeekPicture;
        source.read = ReadPicture;
        source.write = NoWriting;
        source.close = CloseNothing;
        source.type = SDL_RWOPS_UNKNOWN;
        source.hidden.unknown.data1 = &picture;
        QuietDecoder quiet;
        decoded = kind == PictureKind::Png ? IMG_LoadPNG_RW(&source) : IMG_LoadBMP_RW(&source);
    }
    SDL_RWclose(picture.file);
    return decoded;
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

// A 24- or 32-bit picture with neither alpha nor a colour key: the form of
// the large BMP pictures, which take a faster road to the screen.
bool IsPlainRgb(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->palette == nullptr && f->Amask == 0 && (f->BytesPerPixel == 3 || f->BytesPerPixel == 4) &&
           !SDL_HasColorKey(s);
}

Uint32 PlainPixel(const Uint8* p, const SDL_PixelFormat* f) {
    const Uint32 v = f->BytesPerPixel == 4 ? *reinterpret_cast<const Uint32*>(p)
                                           : Uint32{p[0]} | (Uint32{p[1]} << 8) | (Uint32{p[2]} << 16);
    const Uint32 r = (v & f->Rmask) >> f->Rshift, g = (v & f->Gmask) >> f->Gshift, b = (v & f->Bmask) >> f->Bshift;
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
    SDL_Texture* texture = SDL_CreateTexture(sdl.renderer, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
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
SDL_Texture* TextureFromAnyPicture(SDL_Surface* decoded, bool& opaque) {
    SDL_Surface* argb = WithTransparency(decoded, opaque);
    if (argb == nullptr) return nullptr;
    // A picture that needs no blending is kept in the screen's own format
    // (32-bit RGB, laid out as ARGB without the alpha), so that drawing it is
    // a plain copy rather than a conversion per pixel.
    const Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* texture = SDL_CreateTexture(sdl.renderer, format, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
    if (texture != nullptr && SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    SDL_FreeSurface(argb);
    return texture;
}

// Decodes a picture into a texture the platform owns; nullptr on failure.
SDL_Texture* LoadTexture(const char* path, int& width, int& height) {
    if (!sdl.started || path == nullptr) return nullptr;
    SDL_Surface* decoded = DecodePicture(path);
    if (decoded == nullptr) return nullptr;
    bool opaque = true;
    SDL_Texture* texture =
        IsPlainRgb(decoded) ? TextureFromPlainRgb(decoded, opaque) : TextureFromAnyPicture(decoded, opaque);
    width = decoded->w;
    height = decoded->h;
    SDL_FreeSurface(decoded);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return texture;
}

ImageHandle AddImage(SDL_Texture* texture, const SDL_Rect& source) {
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    sdl.images.push_back(SdlImage{texture, source, blend == SDL_BLENDMODE_NONE});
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
