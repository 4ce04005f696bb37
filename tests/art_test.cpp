// The pictures under image/ are exactly what the generator draws, at the
// sizes the game cuts them to.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pictures.h"

namespace {

// One row of the table below: a stored picture, the generator function that draws it again, and
// the size it must have. The size is stated apart from the generator, so a file and a generator
// that change size together still fail.
struct Picture {
    const char* file;
    std::function<Canvas()> make;
    int width, height;  // 0: any
    bool keyedBlack;    // a BMP: see-through black instead of alpha
};

// The weapon and enemy sheets are 192 wide: three tiles of 64, one for each grade or kind. The
// cursor's 0 leaves its height to the comparison with the drawn canvas alone.
const Picture PICTURES[] = {
    {"back.bmp", MakeBackground, 640, 480, true},   {"castle.bmp", MakeCastle, 100, 400, true},
    {"title.bmp", MakeTitle, 640, 480, true},       {"cursor.png", MakeCursor, 16, 0, false},
    {"weapon.png", MakeWeights, 192, 32, false},    {"enemy.png", MakeEnemies, 192, 64, false},
    {"gauge.png", MakeGaugeLabels, 160, 24, false},
};

// Binary mode keeps Windows from translating line ends, which would spoil a byte comparison. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A picture that fails to load ends the test at once, while a mismatch only records a failure, so
// one run names each stale picture.
TEST(ArtTest, CommittedPicturesAreWhatTheGeneratorDraws) {
    for (const Picture& p : PICTURES) {
        const std::string path = std::string(PELMORA_SOURCE_DIR) + "/image/" + p.file;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path;
        // Brought to one 32-bit format, whatever the file holds, so that a pixel compares directly
        // with the canvas's value, alpha in the top byte.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        const Canvas drawn = p.make();
        EXPECT_EQ(argb->w, drawn.Width()) << p.file;
        EXPECT_EQ(argb->h, drawn.Height()) << p.file;
        if (p.width != 0) {
            EXPECT_EQ(argb->w, p.width) << p.file;
        }
        if (p.height != 0) {
            EXPECT_EQ(argb->h, p.height) << p.file;
        }

        int differing = 0;
        // A wrong size above does not stop the test, so the loops stay within the smaller of the
        // two pictures.
        for (int y = 0; y < std::min(argb->h, drawn.Height()); ++y) {
            // The pitch counts bytes and may include padding, so the row is found through a byte
            // pointer.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < std::min(argb->w, drawn.Width()); ++x) {
                Uint32 want = drawn.Get(x, y);
                if (p.keyedBlack) {
                    // What the canvas looks like once stored with a black key: a clear pixel
                    // becomes 0xFF000000, and a visible black one becomes 0xFF020202 so that it is
                    // not taken for the key. Other colours stay as they are.
                    want = (want >> 24) == 0 ? 0xFF000000u : ((want & 0xFFFFFF) == 0 ? 0xFF020202u : want);
                }
                differing += row[x] != want;
            }
        }
        EXPECT_EQ(differing, 0) << p.file << ": run pelmora-art image to draw it again";
        SDL_FreeSurface(argb);

        // A BMP is stored as the generator writes it, run-length encoded: the
        // browser fetches it before it can show the title.
        if (p.keyedBlack) {
            // Equal pixels could still come from a differently encoded file, so the generator's
            // own output is saved and compared byte for byte.
            const std::string drawnFile = testing::TempDir() + "art-test-" + p.file;
            ASSERT_TRUE(drawn.SaveBmp(drawnFile));
            EXPECT_EQ(ReadFile(path), ReadFile(drawnFile))
                << p.file << ": run pelmora-art image to draw it again";
            std::remove(drawnFile.c_str());
        }
    }
}

// Goes from the highest byte down: 00 01 read as two bytes gives 0x0100, 256. The cast to uint8_t
// keeps bytes from 0x80 up from being sign-extended. The caller keeps at + bytes within the
// string.
uint32_t LittleEndian(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

// The desktop icons under packaging/icons/ are what the generator draws.
TEST(ArtTest, TheDesktopIconsAreWhatTheGeneratorDraws) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string path =
            std::string(PELMORA_SOURCE_DIR) + "/packaging/icons/pelmora-" + std::to_string(size) + ".png";
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        const Canvas drawn = MakeIcon(size);
        // These must stop the test, since the loops below run to size without looking at the
        // surface's own bounds.
        ASSERT_EQ(argb->w, size) << path;
        ASSERT_EQ(argb->h, size) << path;
        int differing = 0;
        for (int y = 0; y < size; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < size; ++x) differing += row[x] != drawn.Get(x, y);
        }
        EXPECT_EQ(differing, 0) << path;
        SDL_FreeSurface(argb);
    }
}

// The Windows program's icon file holds the icon at 16, 32, 48 and 256
// pixels, each exactly as the generator draws it: a PNG, or a 32-bit bitmap
// whose mask marks the clear pixels.
TEST(ArtTest, TheWindowsIconFileIsWhatTheGeneratorDraws) {
    const std::string path = std::string(PELMORA_SOURCE_DIR) + "/packaging/windows/pelmora.ico";
    std::ifstream file(path, std::ios::binary);
    const std::string ico((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(ico.size(), 6u) << path;
    ASSERT_EQ(LittleEndian(ico, 2, 2), 1u) << "an icon file";
    const uint32_t count = LittleEndian(ico, 4, 2);
    std::vector<int> sizes;
    for (uint32_t i = 0; i < count; ++i) {
        // A 6-byte header, then 16 bytes an entry: the second entry starts at 22.
        const size_t entry = 6 + 16 * i;
        // The width is a single byte, which cannot hold 256; the format writes that as 0.
        const int size = static_cast<uint8_t>(ico[entry]) == 0 ? 256 : static_cast<uint8_t>(ico[entry]);
        sizes.push_back(size);
        // The entry keeps the image's length at byte 8 and its offset at byte 12; substr takes the
        // offset first.
        const std::string image =
            ico.substr(LittleEndian(ico, entry + 12, 4), LittleEndian(ico, entry + 8, 4));
        const Canvas drawn = MakeIcon(size);
        int differing = 0;
        if (image.compare(0, 4, "\x89PNG") == 0) {
            // The surface is decoded from image's own bytes without a copy; the final 1 has
            // SDL_image close the reader.
            SDL_Surface* png =
                IMG_Load_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1);
            ASSERT_NE(png, nullptr) << size;
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    differing +=
                        static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] != drawn.Get(x, y);
                }
            }
            SDL_FreeSurface(argb);
            SDL_FreeSurface(png);
        } else {
            // A bitmap inside an icon gives a doubled height, because the mask's rows follow the
            // colour rows: 32 for a 16-pixel icon.
            ASSERT_EQ(LittleEndian(image, 8, 4), static_cast<uint32_t>(2 * size)) << "pixels and mask";
            ASSERT_EQ(LittleEndian(image, 14, 2), 32u) << size;
            // The mask follows the 40-byte header and four bytes a pixel, at 1064 for size 16. Its
            // rows hold one bit a pixel, padded to 32 bits: 4 bytes for 16 pixels, 8 for 48.
            const size_t maskAt = 40 + static_cast<size_t>(size) * size * 4, maskRow = (size + 31) / 32 * 4;
            for (int y = 0; y < size; ++y) {
                // Rows are stored bottom first, so the canvas's top row is the last one.
                const int row = size - 1 - y;
                for (int x = 0; x < size; ++x) {
                    const uint32_t pixel =
                        LittleEndian(image, 40 + (static_cast<size_t>(row) * size + x) * 4, 4);
                    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by
                    // 5.
                    const bool masked =
                        (static_cast<uint8_t>(image[maskAt + row * maskRow + x / 8]) >> (7 - x % 8)) & 1;
                    // Colour and mask must both agree; a pixel wrong in both counts once.
                    differing += pixel != drawn.Get(x, y) || masked != ((drawn.Get(x, y) >> 24) == 0);
                }
            }
        }
        EXPECT_EQ(differing, 0) << size
                                << " pixels: run pelmora-art --windows-icon packaging/windows/pelmora.ico";
    }
    // Checks the order as well, and catches a missing or extra entry, which the loop alone would
    // let pass.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

TEST(ArtTest, IconsScaleByWholeSteps) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const Canvas icon = MakeIcon(size);
        EXPECT_EQ(icon.Width(), size);
        EXPECT_EQ(icon.Height(), size);
    }
}

}  // namespace
