// Picture files to pixels: which files are read at all (their first bytes
// decide, platform/picture_header.h), and a reader that keeps a damaged file
// from holding the decoders.
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/picture_header.h"
#include "platform/sdl/sdl_state.h"

namespace {

// The file being decoded, read straight from disk.
struct PictureFile {
    SDL_RWops* file;
    Sint64 size;
    Sint64 at = 0;  // where the next read begins, kept here: no system call to ask
};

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
    // A decoder skipping a chunk that claims gigabytes reads the padding in
    // small pieces: past the end, no system call is made at all.
    const size_t readable =
        std::min(wanted, f->at >= f->size ? size_t{0} : static_cast<size_t>(f->size - f->at));
    size_t got = 0;
    while (got < readable) {
        const size_t n = SDL_RWread(f->file, static_cast<unsigned char*>(to) + got, 1, readable - got);
        if (n == 0) break;
        got += n;
    }
    f->at += static_cast<Sint64>(wanted);
    std::memset(static_cast<unsigned char*>(to) + got, 0xFF, wanted - got);
    return got / size;
}

Sint64 SDLCALL SeekPicture(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* f = static_cast<PictureFile*>(rw->hidden.unknown.data1);
    const Sint64 to = whence == RW_SEEK_SET   ? offset
                      : whence == RW_SEEK_CUR ? f->at + offset
                                              : f->size + offset;
    if (to < 0) return -1;
    // Within the file the file follows; past its end only the count moves.
    if (SDL_RWseek(f->file, std::min(to, f->size), RW_SEEK_SET) < 0) return -1;
    f->at = to;
    return to;
}

Sint64 SDLCALL SizeOfPicture(SDL_RWops* rw) {
    return static_cast<PictureFile*>(rw->hidden.unknown.data1)->size;
}

bool ReadChunkHeadFromFile(void* file, long long at, unsigned char head[8]) {
    auto* picture = static_cast<PictureFile*>(file);
    return SDL_RWseek(picture->file, at, RW_SEEK_SET) == at && SDL_RWread(picture->file, head, 1, 8) == 8;
}

// A run-length encoded BMP's runs, the whole file read to check them (the
// bounds on its size keep that small).
bool RunsStayInsideTheFile(PictureFile& picture, std::vector<unsigned char>& bytes) {
    if (picture.size <= 0 || picture.size > MAX_PICTURE_FILE_BYTES) return false;
    try {
        bytes.resize(static_cast<size_t>(picture.size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (SDL_RWseek(picture.file, 0, RW_SEEK_SET) != 0 ||
        SDL_RWread(picture.file, bytes.data(), 1, bytes.size()) != bytes.size()) {
        return false;
    }
    return RunsStayInside(bytes.data(), bytes.size());
}

size_t SDLCALL NoWriting(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int SDLCALL CloseNothing(SDL_RWops*) { return 0; }

}  // namespace

DecodedPicture DecodePictureFile(const char* path) {
    DecodedPicture decoded{nullptr, false};
    PictureFile picture{OpenPictureFile(path), 0};
    if (picture.file == nullptr) return decoded;
    picture.size = SDL_RWsize(picture.file);
    std::vector<unsigned char> start;
    try {
        start.resize(PICTURE_HEADER_BYTES);
    } catch (const std::bad_alloc&) {
        SDL_RWclose(picture.file);
        return decoded;
    }
    start.resize(SDL_RWread(picture.file, start.data(), 1, start.size()));
    const PictureHeader header = ReadPictureHeader(start.data(), start.size(), picture.size);
    const bool whole =
        header.kind != PictureKind::Png
            ? !IsRunLengthEncodedBmp(start.data(), start.size()) || RunsStayInsideTheFile(picture, start)
            : PngChunksFitTheFile(picture.size, ReadChunkHeadFromFile, &picture);
    if (header.withinBounds && whole && SDL_RWseek(picture.file, 0, RW_SEEK_SET) == 0) {
        picture.at = 0;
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
        decoded.pixels = header.kind == PictureKind::Png ? IMG_LoadPNG_RW(&source) : IMG_LoadBMP_RW(&source);
        decoded.hasAlpha = header.ownTransparency;
    }
    SDL_RWclose(picture.file);
    return decoded;
}
