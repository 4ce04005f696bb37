// Pictures decoded in the page's own code, with stb_image (Debian's
// libstb-dev): a 640 x 480 BMP takes a few milliseconds here, where the
// browser's decoder, reached through createImageBitmap, takes tens of them
// and a trip to another thread for every picture. Only the two kinds the
// game reads are built in. The game's own BMPs are 8-bit run-length encoded,
// which stb_image does not read: those are decoded here, as SDL decodes them
// on the desktop, so that the first frame does not wait for the browser's
// decoder three times over.
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/picture_header.h"
#include "platform/web/web_state.h"

namespace {

uint32_t Le32(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// An 8-bit run-length encoded BMP (BI_RLE8) as RGBA, as SDL reads it: rows
// bottom up, each a sequence of runs (a count and an index), stretches of
// indices given one by one (padded to an even count), moves, an end of row
// and an end of the picture. The palette holds the colours the header
// counts, 256 where it says none or more than 256, read from the file
// where it stands even where the pixels begin sooner; a pixel never
// written, or moved over, is the palette's first colour; an index past the
// palette is clear black; a pixel past the top is dropped. Refused, as by
// the desktop's loading path: a file whose runs leave their row, or that
// ends before its end mark (RunsStayInside), and one of a negative height
// or whose palette runs past its end (ReadPictureHeader). nullptr for
// those, anything else, or where there is no room.
unsigned char* DecodeRle8(const unsigned char* b, size_t size, int& width, int& height) {
    if (size < 54 || b[0] != 'B' || b[1] != 'M') return nullptr;
    const uint32_t header = Le32(b + 14);
    if (header < 40 || header > size - 14 || (b[28] | (b[29] << 8)) != 8 || Le32(b + 30) != 1) return nullptr;
    const auto w = static_cast<int32_t>(Le32(b + 18)), h = static_cast<int32_t>(Le32(b + 22));
    if (w <= 0 || h <= 0 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE ||
        static_cast<long long>(w) * h > MAX_PICTURE_PIXELS || !RunsStayInside(b, size)) {
        return nullptr;
    }
    uint32_t colours = Le32(b + 46);
    if (colours == 0 || colours > 256) colours = 256;
    const size_t palette = 14 + size_t{header};
    if (palette + 4 * size_t{colours} > size) return nullptr;
    uint32_t rgba[256] = {};
    for (uint32_t i = 0; i < colours; ++i) {
        // Blue, green, red, reserved; in memory as red, green, blue, alpha
        // on a little-endian machine.
        const unsigned char* c = b + palette + 4 * size_t{i};
        rgba[i] = 0xFF000000u | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
    }
    size_t at = Le32(b + 10);
    if (at >= size) return nullptr;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto* out = static_cast<uint32_t*>(std::malloc(pixels * 4));
    if (out == nullptr) return nullptr;
    for (size_t i = 0; i < pixels; ++i) out[i] = rgba[0];
    long long x = 0, row = 0;  // row counts up from the bottom
    const auto put = [&](unsigned char index) {
        if (x < w && row < h)
            out[static_cast<size_t>(h - 1 - row) * w + x] = index < colours ? rgba[index] : 0;
        ++x;
    };
    for (;;) {
        if (at + 2 > size) break;
        const unsigned char count = b[at], what = b[at + 1];
        at += 2;
        if (count != 0) {
            for (int i = 0; i < count; ++i) put(what);
        } else if (what == 0) {
            x = 0;
            ++row;
        } else if (what == 1) {
            width = w;
            height = h;
            return reinterpret_cast<unsigned char*>(out);
        } else if (what == 2) {
            if (at + 2 > size) break;
            x += b[at];
            row += b[at + 1];
            at += 2;
        } else {
            if (at + what + (what & 1) > size) break;
            for (int i = 0; i < what; ++i) put(b[at + i]);
            at += what + (what & 1);
        }
    }
    std::free(out);
    return nullptr;
}

struct Bytes {
    const unsigned char* data;
    size_t size;
};

bool ReadChunkHeadFromBytes(void* file, long long at, unsigned char head[8]) {
    const auto* bytes = static_cast<const Bytes*>(file);
    if (at < 0 || static_cast<size_t>(at) + 8 > bytes->size) return false;
    std::memcpy(head, bytes->data + at, 8);
    return true;
}

}  // namespace

bool ForTheBrowser(const unsigned char* bytes, size_t size) {
    // A 4-bit run-length encoded BMP: neither decoder here reads it, the
    // browser does; its runs checked as the desktop checks them.
    return IsRunLengthEncodedBmp(bytes, size) && Le32(bytes + 30) == 2 && RunsStayInside(bytes, size);
}

DecodedPixels DecodePixels(const unsigned char* bytes, size_t size, bool ownTransparency) {
    DecodedPixels decoded{nullptr, 0, 0, false};
    Bytes file{bytes, size};
    if (KindOf(bytes, size) == PictureKind::Png &&
        !PngChunksFitTheFile(static_cast<long long>(size), ReadChunkHeadFromBytes, &file)) {
        return decoded;
    }
    int channels = 0;
    unsigned char* rgba =
        stbi_load_from_memory(bytes, static_cast<int>(size), &decoded.width, &decoded.height, &channels, 4);
    if (rgba == nullptr) rgba = DecodeRle8(bytes, size, decoded.width, decoded.height);
    if (rgba == nullptr) return decoded;
    // Opaque: every pixel covers what lies under it. In a picture without
    // alpha of its own black is see-through, and nothing else: a fourth byte
    // the header does not declare alpha is ignored.
    bool opaque = true;
    const size_t pixels = static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height);
    for (unsigned char* p = rgba; p < rgba + pixels * 4; p += 4) {
        if (!ownTransparency) {
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            p[3] = black ? 0 : 255;
        }
        opaque = opaque && p[3] == 255;
    }
    decoded.rgba = rgba;
    decoded.opaque = opaque;
    return decoded;
}

void ReleasePixels(DecodedPixels& decoded) {
    // stb_image's pixels and ours alike come from malloc.
    stbi_image_free(decoded.rgba);
    decoded.rgba = nullptr;
}
