// The browser's own picture decoder, natively: a run-length encoded BMP
// comes out of it as it comes out of SDL on the desktop, pixel for pixel,
// whatever the file holds, or is refused by both.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/web/web_state.h"

namespace {

void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A w x h BI_RLE8 BMP with this palette (0xRRGGBB) and these pixel bytes.
std::string Rle8(int w, int h, const std::vector<uint32_t>& palette, const std::vector<int>& body) {
    std::string out = "BM";
    const uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette.size());
    Put(out, offset + static_cast<uint32_t>(body.size()), 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)}) Put(out, v, 4);
    Put(out, 1, 2);
    Put(out, 8, 2);
    Put(out, 1, 4);  // BI_RLE8
    Put(out, static_cast<uint32_t>(body.size()), 4);
    for (uint32_t v : {2835u, 2835u, static_cast<uint32_t>(palette.size()), 0u}) Put(out, v, 4);
    for (uint32_t c : palette) Put(out, c, 4);
    for (int b : body) out += static_cast<char>(b);
    return out;
}

// What SDL draws of the file (black keyed out, as the game's pictures
// without alpha are), as RGBA bytes; empty when SDL refuses it.
std::vector<unsigned char> AsSdlReadsIt(const std::string& file, int& w, int& h) {
    SDL_Surface* read = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (read == nullptr) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(read);
    w = rgba->w;
    h = rgba->h;
    std::vector<unsigned char> out;
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + 4 * x;
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            out.insert(out.end(), {p[0], p[1], p[2], static_cast<unsigned char>(black ? 0 : 255)});
        }
    }
    SDL_FreeSurface(rgba);
    return out;
}

TEST(WebPictureDecodeTest, RunLengthEncodedBmpsComeOutAsOnTheDesktop) {
    const std::vector<uint32_t> colours = {0x102030, 0xFF0000, 0x00FF00, 0x000000};
    struct Case {
        const char* what;
        int w, h;
        std::vector<uint32_t> palette;
        std::vector<int> body;
        bool read;  // by SDL, and so by the page
    } cases[] = {
        {"runs, rows and the end", 4, 2, colours, {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}, true},
        {"stretches given pixel by pixel, odd and even",
         5,
         2,
         colours,
         {0, 3, 1, 2, 3, 0, 2, 0, 0, 0, 0, 4, 3, 2, 1, 0, 1, 0, 0, 1},
         true},
        {"a move over pixels it leaves as they are",
         4,
         3,
         colours,
         {1, 1, 0, 2, 2, 1, 1, 2, 0, 0, 4, 3, 0, 1},
         true},
        {"the end before the last row", 3, 3, colours, {3, 2, 0, 1}, true},
        {"rows past the top", 2, 1, colours, {2, 1, 0, 0, 2, 2, 0, 0, 2, 3, 0, 1}, true},
        {"an index past the palette", 3, 1, {0xFF0000, 0x00FF00}, {1, 0, 1, 1, 1, 7, 0, 1}, true},
        {"no end mark", 2, 1, colours, {2, 1}, false},
        {"a run cut short", 2, 1, colours, {2}, false},
        {"a stretch cut short", 4, 1, colours, {0, 4, 1, 2}, false},
        {"a move cut short", 4, 1, colours, {0, 2, 1}, false},
    };
    for (const Case& c : cases) {
        const std::string file = Rle8(c.w, c.h, c.palette, c.body);
        int w = 0, h = 0;
        const std::vector<unsigned char> expected = AsSdlReadsIt(file, w, h);
        ASSERT_EQ(!expected.empty(), c.read) << c.what;
        DecodedPixels decoded =
            DecodePixels(reinterpret_cast<const unsigned char*>(file.data()), file.size(), false);
        if (expected.empty()) {
            EXPECT_EQ(decoded.rgba, nullptr) << c.what << ": SDL refuses it";
        } else {
            ASSERT_NE(decoded.rgba, nullptr) << c.what << ": SDL reads it";
            EXPECT_EQ(decoded.width, w) << c.what;
            EXPECT_EQ(decoded.height, h) << c.what;
            EXPECT_EQ(std::vector<unsigned char>(decoded.rgba, decoded.rgba + expected.size()), expected)
                << c.what;
        }
        ReleasePixels(decoded);
    }
}

}  // namespace
