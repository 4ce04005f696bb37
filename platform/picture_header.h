// What the first bytes of a picture file say, shared by every implementation
// of the seam: its kind (told by content, whatever its name), whether the
// size it claims is within the bounds the game reads at all, and whether it
// carries transparency of its own.
#pragma once

#include <cstddef>

enum class PictureKind { Unknown, Bmp, Png };

// The game's pictures are a few hundred kilobytes and 640 x 480 pixels at
// most; these bounds keep a damaged or hostile file (a few kilobytes can
// claim gigapixels) from taking the machine's memory and time.
constexpr long long MAX_PICTURE_FILE_BYTES = 64LL << 20;
constexpr long long MAX_PICTURE_PIXELS = 4096LL * 4096;
constexpr long long MAX_PICTURE_SIDE = 16384;

// Enough of the file for every answer below; a PNG's chunks before its
// pixels are looked for in what is given.
constexpr size_t PICTURE_HEADER_BYTES = 64 * 1024;

struct PictureHeader {
    PictureKind kind;
    bool withinBounds;  // a BMP or PNG of a size the game reads, a BMP's palette and pixels all in the file
    bool ownTransparency;  // blended by its own alpha; otherwise black is see-through
};

// The kind of picture the first `count` bytes of a file say it is.
PictureKind KindOf(const unsigned char* bytes, size_t count);

// `bytes` holds the first `count` bytes of a file of `fileSize` bytes.
PictureHeader ReadPictureHeader(const unsigned char* bytes, size_t count, long long fileSize);

// Every chunk of a PNG of `fileSize` bytes lies within the file, up to its
// end chunk. A decoder trusts a chunk's length before it reads the chunk:
// libpng reads through one it skips, stb_image makes room for one of pixels,
// and a small file that claims gigabytes would cost seconds or gigabytes.
// `readAt` reads the 8 bytes (length and type) at a place in the file, false
// where it cannot.
using ReadChunkHead = bool (*)(void* file, long long at, unsigned char head[8]);
bool PngChunksFitTheFile(long long fileSize, ReadChunkHead readAt, void* file);

// Whether the first bytes are of a run-length encoded BMP (BI_RLE8 or
// BI_RLE4), whose pixels are checked whole with RunsStayInside.
bool IsRunLengthEncodedBmp(const unsigned char* bytes, size_t count);

// A run-length encoded BMP, the whole file: every run, stretch and move
// writes its pixels within the row it is in, and the picture has its end
// mark. SDL puts a run that goes past the right edge into the rows around
// it, and no two decoders agree on such a file: it is damaged, and both
// the desktop's loading path and the browser's decoder refuse it.
bool RunsStayInside(const unsigned char* file, size_t size);
