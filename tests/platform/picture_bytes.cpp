// Picture files as bytes, for the C++ tests: every BMP and PNG they make or
// damage is made here.
#include "tests/platform/picture_bytes.h"

#include <zlib.h>

#include <map>

namespace {

// Builds BMP and PNG files in memory as strings, field by field, mostly from a function that gives
// each pixel's colour. BMP numbers go out low byte first and PNG numbers high byte first, each
// through its own helper. Two functions write the container around a body they do not check, which
// lets a test pass a damaged one; the encoders for run lengths, grey with alpha and keyed colours
// prepare a body and hand it to them. No state is kept between calls.
void Put16(std::string& out, uint32_t v) {
    for (int shift : {0, 8}) out += static_cast<char>((v >> shift) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    for (int shift : {0, 8, 16, 24}) out += static_cast<char>((v >> shift) & 0xFF);
}
void PutBig32(std::string& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>((v >> shift) & 0xFF);
}

}  // namespace

// `header` must be 40 or at least 60, since a longer header is filled up with header - 60 zeros.
// Four-byte pixels need no padding at the end of a row.
std::string Bmp32Bytes(int w, int h, const PixelFn& colour, int header, uint32_t alphaMask, bool bitfields) {
    std::string pixels;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) Put32(pixels, colour(x, y));
    }
    // Only a 40-byte header has its masks after it; a longer one holds them inside and already
    // counts them in its size.
    const int masks = header == 40 && bitfields ? 12 : 0;
    std::string out = "BM";
    Put32(out, 14 + header + masks + pixels.size());
    Put32(out, 0);
    Put32(out, 14 + header + masks);
    Put32(out, header);
    Put32(out, w);
    Put32(out, h);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, header == 40 && !bitfields ? 0 : 3);  // BI_RGB or BI_BITFIELDS
    Put32(out, pixels.size());
    for (int i = 0; i < 4; ++i) Put32(out, i < 2 ? 2835 : 0);
    if (masks != 0) {
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) Put32(out, mask);
    }
    if (header > 40) {
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, alphaMask}) Put32(out, mask);
        Put32(out, 0x73524742);  // "sRGB"
        // 40 bytes of basic fields, 16 of masks and 4 of colour space are written by now, so a
        // 108-byte header still lacks 48.
        out += std::string(header - 60, '\0');
    }
    return out + pixels;
}

std::string Rle8Bmp(int w, int h, const std::vector<uint32_t>& palette, const std::vector<int>& body,
                    int counted) {
    std::string out = "BM";
    // Reckoned from the palette really written, not from `counted`, so a false count leaves the
    // pixel offset right: two colours give 62.
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
    Put32(out, offset + body.size());
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(h));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 1);  // BI_RLE8
    Put32(out, body.size());
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(counted < 0 ? static_cast<int>(palette.size()) : counted));
    Put32(out, 0);
    for (uint32_t c : palette) Put32(out, c);
    for (int b : body) out += static_cast<char>(b);
    return out;
}

// A one-row picture of red, red, black, red becomes 2 0, 1 1, 1 0, 0 1. Alpha is dropped, and the
// picture may hold at most 256 colours, as an index is written as one byte.
std::string Bmp8RleBytes(int w, int h, const PixelFn& colour) {
    std::map<uint32_t, int> index;
    std::vector<uint32_t> palette;
    const auto indexOf = [&](int x, int y) {
        const uint32_t c = colour(x, y) & 0xFFFFFF;
        // The size is taken before the insertion, so a new colour gets the next free index, which
        // is also its place in the palette.
        const auto found = index.emplace(c, static_cast<int>(index.size()));
        if (found.second) palette.push_back(c);
        return found.first->second;
    };
    std::vector<int> body;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w;) {
            int run = 1;
            // The edge is tested first, so no pixel past the row is asked for. A row of 300 equal
            // pixels gives runs of 255 and 45.
            while (x + run < w && run < 255 && (colour(x + run, y) & 0xFFFFFF) == (colour(x, y) & 0xFFFFFF))
                ++run;
            body.push_back(run);
            body.push_back(indexOf(x, y));
            x += run;
        }
        body.push_back(0);
        body.push_back(y == 0 ? 1 : 0);
    }
    return Rle8Bmp(w, h, palette, body);
}

std::string PngChunk(const char* type, const std::string& body) {
    std::string out;
    PutBig32(out, body.size());
    const std::string typed = type + body;
    // The checksum covers the type and the body but not the length, so `out` holds length and
    // checksum, and the two are parted around `typed`.
    PutBig32(out, crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
    return out.substr(0, 4) + typed + out.substr(4);
}

std::string PngBytes(int w, int h, char colourType, const std::string& extraChunks, const std::string& rows) {
    std::string header;
    PutBig32(header, w);
    PutBig32(header, h);
    // Eight bits a channel, the colour type, then the standard compression and filter methods and
    // no interlacing.
    header += std::string{8, colourType, 0, 0, 0};
    uLongf packedSize = compressBound(rows.size());
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             rows.size());
    // compress has put the true length into packedSize; without the cut, the spare zeros would
    // follow the stream into the chunk.
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + extraChunks +
           PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

std::string GreyAlphaPngBytes(int w, int h, const PixelFn& colour) {
    std::string rows;
    for (int y = 0; y < h; ++y) {
        // Each row begins with filter type 0: its bytes stand unchanged.
        rows += '\0';
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            rows += static_cast<char>((c >> 16) & 0xFF);
            rows += static_cast<char>(c >> 24);
        }
    }
    return PngBytes(w, h, 4, "", rows);
}

std::string KeyedPngBytes(int w, int h, const PixelFn& colour, bool palette) {
    std::map<uint32_t, int> index;
    std::string rows, paletteBytes;
    uint32_t key = 0;
    for (int y = 0; y < h; ++y) {
        rows += '\0';
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            // The last pixel with alpha 0 sets the key, so all such pixels must share one colour,
            // and opaque pixels of that colour turn transparent too.
            if ((c >> 24) == 0) key = c & 0xFFFFFF;
            if (!palette) {
                for (int shift : {16, 8, 0}) rows += static_cast<char>((c >> shift) & 0xFF);
                continue;
            }
            auto found = index.emplace(c & 0xFFFFFF, static_cast<int>(index.size()));
            if (found.second) {
                for (int shift : {16, 8, 0}) paletteBytes += static_cast<char>((c >> shift) & 0xFF);
            }
            rows += static_cast<char>(found.first->second);
        }
    }
    std::string transparency;
    if (palette) {
        // One alpha for each palette entry up to the key's; entries after the list count as
        // opaque. A key at index 3 gives 255, 255, 255, 0.
        for (size_t i = 0; i <= static_cast<size_t>(index[key]); ++i) {
            transparency += static_cast<char>(static_cast<int>(i) == index[key] ? 0 : 255);
        }
    } else {
        // Without a palette the key is three 16-bit numbers, high byte first: 0x00FF00 gives 0 0,
        // 0 255, 0 0.
        for (int shift : {16, 8, 0}) {
            transparency += '\0';
            transparency += static_cast<char>((key >> shift) & 0xFF);
        }
    }
    // PNG wants the palette before tRNS, and both before the pixels.
    return PngBytes(w, h, palette ? 3 : 2,
                    (palette ? PngChunk("PLTE", paletteBytes) : "") + PngChunk("tRNS", transparency), rows);
}
