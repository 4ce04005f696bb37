// The real SDL layer, started once per test program on SDL's offscreen driver
// (or any driver the environment names), with helpers to make small pictures
// and read the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/sdl_state.h"
#include "tests/platform/picture_bytes.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

// The whole back buffer as it stands.
class Frame {
public:
    Frame();
    Rgb At(int x, int y) const;
    // How many pixels in the rectangle differ from black.
    int LitPixels(int x, int y, int w, int h) const;

private:
    std::vector<uint32_t> pixels_;
};

// Channels within `tolerance` of each other: tints round differently by one
// level on different renderers.
::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance);

enum class PictureFormat {
    Bmp24,
    Bmp8,
    // 8-bit and run-length encoded (BI_RLE8), as the game's own art is.
    Bmp8Rle,
    PngRgb,
    PngRgba,
    // 32-bit BMPs whose fourth byte is the top byte of colour(x, y): reserved
    // (BI_RGB), declared alpha by the header's alpha mask, or left out of the
    // header's masks: a V4 header's, or the three that follow a 40-byte
    // header (whose pixels then begin where a V4 header's alpha mask sits).
    Bmp32,
    Bmp32AlphaMask,
    Bmp32NoAlphaMask,
    Bmp32ShortHeaderMasks,
    // Grey with alpha: the grey is the red of colour(x, y).
    PngGreyAlpha,
    // RGB and palette PNGs with a tRNS chunk: the pixels whose top byte is 0
    // hold the one transparent colour.
    PngRgbKeyed,
    PngPaletteKeyed,
};

// Writes a w × h picture whose pixel (x, y) is colour(x, y) (alpha in the
// fourth channel, used by PngRgba and as said above) into the test's scratch
// folder, and returns its path. Bmp8, Bmp8Rle and PngPaletteKeyed keep at
// most 256 distinct colours.
std::string WritePicture(const std::string& name, PictureFormat format, int w, int h, PixelFn colour);
std::string WriteBytes(const std::string& name, const std::string& bytes);
std::string ReadBytes(const std::string& path);
std::string ScratchPath(const std::string& name);
// Whether the SDL2 the tests run over is sdl2-compat, SDL2's API over SDL3
// (which numbers its versions from 2.32.50).
bool OverSdl2Compat();

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
};
