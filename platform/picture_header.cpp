#include "platform/picture_header.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
int32_t LittleEndian32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}
int16_t LittleEndian16(const unsigned char* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// The size the header claims, checked before anything is decoded.
bool ReasonableSize(PictureKind kind, const unsigned char* b, size_t count) {
    long long w = 0, h = 0;
    if (kind == PictureKind::Png) {
        if (count < 24) return false;
        w = BigEndian32(&b[16]);
        h = BigEndian32(&b[20]);
    } else {
        if (count < 26) return false;
        if (LittleEndian32(&b[14]) == 12) {  // the oldest header: 16-bit sides
            w = LittleEndian16(&b[18]);
            h = LittleEndian16(&b[20]);
        } else {
            w = LittleEndian32(&b[18]);
            h = std::llabs(LittleEndian32(&b[22]));
        }
    }
    return w > 0 && h > 0 && w <= MAX_PICTURE_SIDE && h <= MAX_PICTURE_SIDE && w * h <= MAX_PICTURE_PIXELS;
}

constexpr int32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// The pixels of an uncompressed BMP lie within the file; a file cut short
// holds no whole picture. A run-length encoded one runs bottom up, and a
// negative height (top down) is damage, which SDL would show upside down;
// its runs are checked whole (RunsStayInside).
bool BmpPixelsFitTheFile(const unsigned char* b, size_t count, long long fileSize) {
    if (count < 30) return false;
    const bool oldest = LittleEndian32(&b[14]) == 12;
    const long long w = oldest ? LittleEndian16(&b[18]) : LittleEndian32(&b[18]);
    const long long h = oldest ? LittleEndian16(&b[20]) : std::llabs(LittleEndian32(&b[22]));
    const long long bits = LittleEndian16(oldest ? &b[24] : &b[28]);
    const int32_t compression = oldest || count < 34 ? BI_RGB : LittleEndian32(&b[30]);
    if (compression == BI_RLE8 || compression == BI_RLE4) return LittleEndian32(&b[22]) > 0;
    if (compression != BI_RGB && compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS) return true;
    const long long rowBytes = (w * bits + 31) / 32 * 4;
    return static_cast<uint32_t>(LittleEndian32(&b[10])) + rowBytes * h <= fileSize;
}

// A paletted BMP's palette lies within the file: as many colours as the
// header counts, or as many as its depth holds where it counts none or more.
// SDL 2 reads one that runs past the end as white there, and SDL 3 (under
// sdl2-compat) refuses the file: no two readers agree, and it is damage.
bool BmpPaletteFitsTheFile(const unsigned char* b, size_t count, long long fileSize) {
    if (count < 30) return false;
    const bool oldest = LittleEndian32(&b[14]) == 12;
    const long long bits = LittleEndian16(oldest ? &b[24] : &b[28]);
    if (bits < 1 || bits > 8) return true;
    long long colours = 1LL << bits;
    if (!oldest && count >= 50) {
        const uint32_t counted = static_cast<uint32_t>(LittleEndian32(&b[46]));
        if (counted != 0 && counted < colours) colours = counted;
    }
    const long long header = static_cast<uint32_t>(LittleEndian32(&b[14]));
    return 14 + header + colours * (oldest ? 3 : 4) <= fileSize;
}

// A BMP has alpha only where its header says so, with a non-zero alpha mask
// (BI_BITFIELDS with a V3 header or later, or BI_ALPHABITFIELDS). The fourth
// byte of a plain 32-bit BMP is reserved: decoders hand it over as alpha,
// and it may hold anything.
bool BmpDeclaresAlpha(const unsigned char* b, size_t count) {
    if (count < 70) return false;
    const int32_t headerSize = LittleEndian32(&b[14]);
    const int32_t compression = LittleEndian32(&b[30]);
    const bool masksFollow = (compression == BI_BITFIELDS && headerSize >= 56) ||
                             (compression == BI_ALPHABITFIELDS && headerSize >= 40);
    // Either way the alpha mask is the fourth, at byte 66.
    return masksFollow && LittleEndian32(&b[66]) != 0;
}

// A PNG with an alpha channel (grey or colour with alpha), or with a colour
// made transparent by a tRNS chunk, which comes before the pixels.
bool PngHasTransparency(const unsigned char* b, size_t count) {
    constexpr unsigned char GREY_ALPHA = 4, COLOUR_ALPHA = 6;
    if (count < 26) return false;
    if (b[25] == GREY_ALPHA || b[25] == COLOUR_ALPHA) return true;
    for (size_t at = 8; at + 8 <= count;) {
        const uint32_t length = BigEndian32(&b[at]);
        const unsigned char* type = &b[at + 4];
        if (std::memcmp(type, "tRNS", 4) == 0) return true;
        if (std::memcmp(type, "IDAT", 4) == 0 || length > count) break;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

}  // namespace

PictureKind KindOf(const unsigned char* b, size_t count) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (count >= 8 && std::memcmp(b, png, sizeof png) == 0) return PictureKind::Png;
    if (count >= 2 && b[0] == 'B' && b[1] == 'M') return PictureKind::Bmp;
    return PictureKind::Unknown;
}

PictureHeader ReadPictureHeader(const unsigned char* bytes, size_t count, long long fileSize) {
    PictureHeader header{KindOf(bytes, count), false, false};
    if (header.kind == PictureKind::Unknown || fileSize <= 0 || fileSize > MAX_PICTURE_FILE_BYTES)
        return header;
    header.withinBounds =
        ReasonableSize(header.kind, bytes, count) &&
        (header.kind != PictureKind::Bmp ||
         (BmpPixelsFitTheFile(bytes, count, fileSize) && BmpPaletteFitsTheFile(bytes, count, fileSize)));
    header.ownTransparency =
        header.kind == PictureKind::Png ? PngHasTransparency(bytes, count) : BmpDeclaresAlpha(bytes, count);
    return header;
}

bool PngChunksFitTheFile(long long fileSize, ReadChunkHead readAt, void* file) {
    for (long long at = 8; at + 12 <= fileSize;) {
        unsigned char head[8];
        if (!readAt(file, at, head)) return false;
        const long long length = BigEndian32(head);
        if (at + 12 + length > fileSize) return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

bool IsRunLengthEncodedBmp(const unsigned char* b, size_t count) {
    if (KindOf(b, count) != PictureKind::Bmp || count < 34 || LittleEndian32(&b[14]) < 40) return false;
    const int32_t compression = LittleEndian32(&b[30]);
    return compression == BI_RLE8 || compression == BI_RLE4;
}

bool RunsStayInside(const unsigned char* b, size_t size) {
    if (!IsRunLengthEncodedBmp(b, size) || size < 54) return false;
    const bool eightBit = LittleEndian32(&b[30]) == BI_RLE8;
    const long long w = LittleEndian32(&b[18]);
    if (w <= 0 || LittleEndian32(&b[22]) <= 0) return false;
    size_t at = static_cast<uint32_t>(LittleEndian32(&b[10]));
    long long x = 0;
    while (at + 2 <= size) {
        const unsigned count = b[at], what = b[at + 1];
        at += 2;
        if (count != 0) {
            x += count;
            if (x > w) return false;
        } else if (what == 0) {
            x = 0;
        } else if (what == 1) {
            return true;
        } else if (what == 2) {
            if (at + 2 > size) return false;
            x += b[at];
            at += 2;
        } else {
            x += what;
            if (x > w) return false;
            // Given one by one, padded to a whole number of 16-bit words.
            const size_t bytes = eightBit ? what : (what + 1) / 2;
            at += bytes + (bytes & 1);
        }
    }
    return false;
}
