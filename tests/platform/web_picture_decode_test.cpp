// The browser's own picture decoder, natively: a run-length encoded BMP
// comes out of it as it comes out of SDL on the desktop, pixel for pixel,
// whatever the file holds, or is refused by both.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/picture_header.h"
#include "platform/web/web_state.h"
#include "tests/platform/picture_bytes.h"

namespace {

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
        int counted = -1;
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
        // The palette where it stands, 256 colours where none are counted:
        // the pixels' own bytes among them.
        {"no colours counted, the pixels inside the palette",
         3,
         1,
         std::vector<uint32_t>(254, 0x00FF00),
         {1, 0, 1, 1, 1, 5, 0, 1},
         true,
         0},
        {"more than 256 colours counted",
         3,
         1,
         std::vector<uint32_t>(256, 0xFF0000),
         {2, 1, 1, 0, 0, 1},
         true,
         300},
    };
    for (const Case& c : cases) {
        const std::string file = Rle8Bmp(c.w, c.h, c.palette, c.body, c.counted);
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

// Files SDL reads but no two decoders agree on: both readers refuse them,
// the desktop's loading path by the same shared checks.
TEST(WebPictureDecodeTest, DamagedRunLengthEncodingIsRefusedByBothReaders) {
    const std::vector<uint32_t> colours = {0x102030, 0xFF0000};
    struct Case {
        const char* what;
        std::string file;
        bool sdlReads = true;
    } cases[] = {
        // SDL puts what passes the right edge into the rows around it.
        {"a run past the right edge", Rle8Bmp(4, 2, colours, {6, 1, 0, 0, 4, 0, 0, 1})},
        {"a stretch past the right edge", Rle8Bmp(2, 1, colours, {0, 3, 1, 1, 1, 0, 0, 1})},
        {"a move, then a run past the right edge", Rle8Bmp(4, 1, colours, {0, 2, 3, 0, 2, 1, 0, 1})},
        // Run-length encoded pixels run bottom up; SDL shows it upside down.
        {"a negative height", Rle8Bmp(2, -2, colours, {2, 1, 0, 0, 2, 0, 0, 1})},
        // 256 colours where none or more are counted, past the file's end:
        // SDL 2 reads white there, SDL 3 refuses the file.
        {"no colours counted, and a short palette", Rle8Bmp(3, 1, colours, {1, 0, 1, 1, 1, 5, 0, 1}, 0),
         false},
        {"more than 256 colours counted, and a short palette",
         Rle8Bmp(3, 1, colours, {2, 1, 1, 0, 0, 1}, 300), false},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.file.data());
        int w = 0, h = 0;
        if (c.sdlReads) {
            EXPECT_FALSE(AsSdlReadsIt(c.file, w, h).empty()) << c.what << ": SDL reads it";
        }
        DecodedPixels decoded = DecodePixels(bytes, c.file.size(), false);
        EXPECT_EQ(decoded.rgba, nullptr) << c.what << ": the page's decoder refuses it";
        ReleasePixels(decoded);
        EXPECT_FALSE(ForTheBrowser(bytes, c.file.size())) << c.what << ": nor is it handed to the browser";
        const PictureHeader header =
            ReadPictureHeader(bytes, c.file.size(), static_cast<long long>(c.file.size()));
        EXPECT_FALSE(header.withinBounds && RunsStayInside(bytes, c.file.size()))
            << c.what << ": the desktop's loading path refuses it";
    }
}

// A PNG whose end chunk claims more bytes than the file holds: the length
// is checked before any decoder trusts it.
TEST(WebPictureDecodeTest, AnEndChunkPastTheEndIsRefused) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(surface, nullptr);
    SDL_RWops* out = SDL_RWFromFile("iend.png", "wb");
    ASSERT_EQ(IMG_SavePNG_RW(surface, out, 1), 0);
    SDL_FreeSurface(surface);
    SDL_RWops* in = SDL_RWFromFile("iend.png", "rb");
    std::string png(static_cast<size_t>(SDL_RWsize(in)), '\0');
    SDL_RWread(in, png.data(), 1, png.size());
    SDL_RWclose(in);
    std::remove("iend.png");
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    DecodedPixels whole = DecodePixels(bytes, png.size(), false);
    EXPECT_NE(whole.rgba, nullptr) << "the file as written";
    ReleasePixels(whole);
    ASSERT_EQ(png.substr(png.size() - 8, 4), "IEND");
    png[png.size() - 9] = '\x10';  // the end chunk's length: 16 bytes that are not there
    DecodedPixels cut = DecodePixels(bytes, png.size(), false);
    EXPECT_EQ(cut.rgba, nullptr);
    ReleasePixels(cut);
}

}  // namespace
