// Picture files to pixels: which files are read at all, the bounds that keep
// a hostile file from taking the machine's memory and time, and whether the
// picture carries its own transparency.
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_state.h"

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
int16_t LittleEndian16(const unsigned char* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

PictureKind KindOf(const std::vector<unsigned char>& b) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), png, sizeof png) == 0) return PictureKind::Png;
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return PictureKind::Bmp;
    return PictureKind::Unknown;
}

// The first bytes of a file, enough for the sizes and, in a BMP, the masks.
constexpr size_t HEADER_BYTES = 70;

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

// A BMP has alpha only where its header says so, with a non-zero alpha mask
// (BI_BITFIELDS with a V3 header or later, or BI_ALPHABITFIELDS). The fourth
// byte of a plain 32-bit BMP is reserved: decoders hand it over as alpha,
// and it may hold anything.
bool BmpDeclaresAlpha(const std::vector<unsigned char>& b) {
    constexpr int32_t BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;
    if (b.size() < HEADER_BYTES) return false;
    const int32_t headerSize = LittleEndian32(&b[14]);
    const int32_t compression = LittleEndian32(&b[30]);
    const bool masksFollow = (compression == BI_BITFIELDS && headerSize >= 56) ||
                             (compression == BI_ALPHABITFIELDS && headerSize >= 40);
    // Either way the alpha mask is the fourth, at byte 66.
    return masksFollow && LittleEndian32(&b[66]) != 0;
}

// A reading source over the file for the decoders. The PNG decoder reads
// through a callback that ignores a short read, and on a truncated file
// would go on reading the same stale chunk for ever. Reads past the end are
// therefore filled with 0xFF, which no decoder takes for a valid length, so
// every decoder fails promptly instead.
//
// Nothing past the size the file had when it was opened is read, so a file
// that goes on growing cannot keep the game reading.
size_t SDLCALL ReadPicture(SDL_RWops* rw, void* to, size_t size, size_t count) {
    auto* f = static_cast<PictureFile*>(rw->hidden.unknown.data1);
    if (size == 0 || count == 0) return 0;
    const size_t wanted = size * count;
    const Sint64 at = SDL_RWtell(f->file);
    const size_t left = at < 0 || at >= f->size ? 0 : static_cast<size_t>(f->size - at);
    size_t got = 0;
    while (got < std::min(wanted, left)) {
        const size_t n =
            SDL_RWread(f->file, static_cast<unsigned char*>(to) + got, 1, std::min(wanted, left) - got);
        if (n == 0) break;
        got += n;
    }
    std::memset(static_cast<unsigned char*>(to) + got, 0xFF, wanted - got);
    return got / size;
}

Sint64 SDLCALL SeekPicture(SDL_RWops* rw, Sint64 offset, int whence) {
    return SDL_RWseek(static_cast<PictureFile*>(rw->hidden.unknown.data1)->file, offset, whence);
}

Sint64 SDLCALL SizeOfPicture(SDL_RWops* rw) {
    return static_cast<PictureFile*>(rw->hidden.unknown.data1)->size;
}

size_t SDLCALL NoWriting(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int SDLCALL CloseNothing(SDL_RWops*) { return 0; }

// What the decoder made of a PNG: an alpha channel, or a colour made
// transparent by a tRNS chunk (a colour key, or palette alpha).
bool PngHasTransparency(const SDL_Surface* surface) {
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

}  // namespace

DecodedPicture DecodePictureFile(const char* path) {
    DecodedPicture decoded{nullptr, false};
    PictureFile picture{OpenPictureFile(path), 0};
    if (picture.file == nullptr) return decoded;
    picture.size = SDL_RWsize(picture.file);
    std::vector<unsigned char> header(HEADER_BYTES);
    const bool readable = picture.size > 0 && picture.size <= MAX_FILE_BYTES;
    header.resize(readable ? SDL_RWread(picture.file, header.data(), 1, header.size()) : 0);
    const PictureKind kind = KindOf(header);
    if (kind != PictureKind::Unknown && ReasonableSize(kind, header) &&
        SDL_RWseek(picture.file, 0, RW_SEEK_SET) == 0) {
        SDL_RWops source{};
        source.size = SizeOfPicture;
        source.seek = SeekPicture;
        source.read = ReadPicture;
        source.write = NoWriting;
        source.close = CloseNothing;
        source.type = SDL_RWOPS_UNKNOWN;
        source.hidden.unknown.data1 = &picture;
        QuietStandardError quiet;
        // Only the two kinds the game ships are decoded; the name of the file
        // does not matter.
        decoded.pixels = kind == PictureKind::Png ? IMG_LoadPNG_RW(&source) : IMG_LoadBMP_RW(&source);
    }
    SDL_RWclose(picture.file);
    if (decoded.pixels != nullptr) {
        decoded.hasAlpha =
            kind == PictureKind::Png ? PngHasTransparency(decoded.pixels) : BmpDeclaresAlpha(header);
    }
    return decoded;
}
