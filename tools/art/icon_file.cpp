/*
 * Packs a list of canvases into the bytes of one icon file and can write them to disk. The
 * pictures are encoded first, as bitmaps below 256 pixels of width and as PNG from there up,
 * because the directory that precedes them has to state their lengths. Entries and images must
 * both follow the order of the list, since the offsets are a running sum.
 */
#include "icon_file.h"

#include <cstdint>
#include <fstream>

namespace {

void Put16(std::string& out, uint32_t v) {
    for (int shift : {0, 8}) out += static_cast<char>((v >> shift) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    for (int shift : {0, 8, 16, 24}) out += static_cast<char>((v >> shift) & 0xFF);
}

// BITMAPINFOHEADER (its height counts the mask too), the pixels bottom row
// first as BGRA, then the mask: a bit a pixel, set where nothing is drawn,
// each row padded to four bytes.
std::string BitmapBytes(const Canvas& c) {
    const int w = c.Width(), h = c.Height();
    // One bit a pixel, rounded up to whole 32-bit words: 48 pixels give (79 / 32) * 4 = 8 bytes.
    const int maskRow = ((w + 31) / 32) * 4;
    std::string out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(h * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);  // BI_RGB
    Put32(out, static_cast<uint32_t>(w * h * 4 + maskRow * h));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) Put32(out, c.Get(x, y));
    }
    for (int y = h - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(maskRow), '\0');
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel takes the top bit, so x = 10 sets 0x20 in byte 1.
            if ((c.Get(x, y) >> 24) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out += row;
    }
    return out;
}

}  // namespace

std::string IconFileBytes(const std::vector<Canvas>& sizes) {
    std::vector<std::string> images;
    for (const Canvas& c : sizes) images.push_back(c.Width() >= 256 ? c.PngBytes() : BitmapBytes(c));
    std::string out;
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, static_cast<uint32_t>(sizes.size()));
    // The images start after a 6-byte header and 16 bytes an entry: with four pictures, at 6 + 64
    // = 70.
    uint32_t at = 6 + 16 * static_cast<uint32_t>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        // 0 stands for 256.
        out += static_cast<char>(sizes[i].Width() & 0xFF);
        out += static_cast<char>(sizes[i].Height() & 0xFF);
        out += '\0';  // no palette
        out += '\0';
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits a pixel
        Put32(out, static_cast<uint32_t>(images[i].size()));
        Put32(out, at);
        at += static_cast<uint32_t>(images[i].size());
    }
    for (const std::string& image : images) out += image;
    return out;
}

bool SaveIconFile(const std::vector<Canvas>& sizes, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    const std::string bytes = IconFileBytes(sizes);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
