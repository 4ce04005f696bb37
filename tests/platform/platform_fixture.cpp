#include "tests/platform/platform_fixture.h"

#include <SDL_image.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

std::string scratchFolder;

void Put16(std::string& out, uint32_t v) {
    for (int shift : {0, 8}) out += static_cast<char>((v >> shift) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    for (int shift : {0, 8, 16, 24}) out += static_cast<char>((v >> shift) & 0xFF);
}
void PutBig32(std::string& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>((v >> shift) & 0xFF);
}

// A 32-bit BMP, bottom row first. `header` is 40 (BI_RGB, or with
// `bitfields` BI_BITFIELDS and its three colour masks after the header, so
// that the pixels begin at byte 66) or 108 (a V4 header with BI_BITFIELDS
// and the given alpha mask).
std::string Bmp32Bytes(int w, int h, const PixelFn& colour, int header, uint32_t alphaMask,
                       bool bitfields = false) {
    std::string pixels;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) Put32(pixels, colour(x, y));
    }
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
        out += std::string(header - 60, '\0');
    }
    return out + pixels;
}

// An 8-bit run-length encoded BMP (BI_RLE8), bottom row first: runs of up to
// 255 pixels of one palette index; 0, 0 ends a row and 0, 1 the picture.
std::string Bmp8RleBytes(int w, int h, const PixelFn& colour) {
    std::map<uint32_t, int> index;
    std::string palette;
    const auto indexOf = [&](int x, int y) {
        const uint32_t c = colour(x, y) & 0xFFFFFF;
        const auto found = index.emplace(c, static_cast<int>(index.size()));
        if (found.second) Put32(palette, c);
        return static_cast<char>(found.first->second);
    };
    std::string pixels;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w;) {
            int run = 1;
            while (x + run < w && run < 255 && (colour(x + run, y) & 0xFFFFFF) == (colour(x, y) & 0xFFFFFF))
                ++run;
            pixels += static_cast<char>(run);
            pixels += indexOf(x, y);
            x += run;
        }
        pixels += '\0';
        pixels += static_cast<char>(y == 0 ? 1 : 0);
    }
    std::string out = "BM";
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    Put32(out, offset + pixels.size());
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, w);
    Put32(out, h);
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 1);  // BI_RLE8
    Put32(out, pixels.size());
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, index.size());
    Put32(out, 0);
    return out + palette + pixels;
}

std::string PngChunk(const char* type, const std::string& body) {
    std::string out;
    PutBig32(out, body.size());
    const std::string typed = type + body;
    PutBig32(out, crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
    return out.substr(0, 4) + typed + out.substr(4);
}

std::string PngBytes(int w, int h, char colourType, const std::string& extraChunks, const std::string& rows) {
    std::string header;
    PutBig32(header, w);
    PutBig32(header, h);
    header += std::string{8, colourType, 0, 0, 0};
    uLongf packedSize = compressBound(rows.size());
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             rows.size());
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + extraChunks +
           PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

// A grey PNG with alpha (colour type 4): the grey is colour(x, y)'s red.
std::string GreyAlphaPngBytes(int w, int h, const PixelFn& colour) {
    std::string rows;
    for (int y = 0; y < h; ++y) {
        rows += '\0';
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            rows += static_cast<char>((c >> 16) & 0xFF);
            rows += static_cast<char>(c >> 24);
        }
    }
    return PngBytes(w, h, 4, "", rows);
}

// An RGB (colour type 2) or palette (3) PNG whose pixels with alpha 0 hold
// the one colour a tRNS chunk makes transparent.
std::string KeyedPngBytes(int w, int h, const PixelFn& colour, bool palette) {
    std::map<uint32_t, int> index;
    std::string rows, paletteBytes;
    uint32_t key = 0;
    for (int y = 0; y < h; ++y) {
        rows += '\0';
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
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
        for (size_t i = 0; i <= static_cast<size_t>(index[key]); ++i) {
            transparency += static_cast<char>(static_cast<int>(i) == index[key] ? 0 : 255);
        }
    } else {
        for (int shift : {16, 8, 0}) {
            transparency += '\0';
            transparency += static_cast<char>((key >> shift) & 0xFF);
        }
    }
    return PngBytes(w, h, palette ? 3 : 2,
                    (palette ? PngChunk("PLTE", paletteBytes) : "") + PngChunk("tRNS", transparency), rows);
}

class SdlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::random_device random;
        const auto folder =
            std::filesystem::temp_directory_path() / ("pelmora-platform-" + std::to_string(random()));
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        scratchFolder = folder.generic_string();
        SelectBackBuffer();
    }
    void TearDown() override {
        EndPlatform();
        if (!getenv("PELMORA_KEEP_SCRATCH")) std::filesystem::remove_all(scratchFolder);
    }
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Frame::Frame() : pixels_(SCREEN_WIDTH * SCREEN_HEIGHT) {
    ApplyPendingClear();
    SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), SCREEN_WIDTH * 4);
}

Rgb Frame::At(int x, int y) const {
    const uint32_t p = pixels_[static_cast<size_t>(y) * SCREEN_WIDTH + x];
    return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
               static_cast<int>(p & 0xFF)};
}

int Frame::LitPixels(int x, int y, int w, int h) const {
    int lit = 0;
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            if (!(At(col, row) == Rgb{0, 0, 0})) ++lit;
        }
    }
    return lit;
}

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

std::string ScratchPath(const std::string& name) { return scratchFolder + "/" + name; }

bool OverSdl2Compat() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    return linked.major == 2 && linked.minor >= 32 && linked.patch >= 50;
}

std::string WritePicture(const std::string& name, PictureFormat format, int w, int h, PixelFn colour) {
    const std::string path = ScratchPath(name);
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < w; ++x) row[x] = colour(x, y);
    }
    SDL_Surface* out = nullptr;
    switch (format) {
        case PictureFormat::PngRgba: IMG_SavePNG(argb, path.c_str()); break;
        case PictureFormat::Bmp24:
        case PictureFormat::PngRgb:
            out = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGB24, 0);
            if (format == PictureFormat::Bmp24) {
                SDL_SaveBMP(out, path.c_str());
            } else {
                IMG_SavePNG(out, path.c_str());
            }
            break;
        case PictureFormat::Bmp8Rle: WriteBytes(name, Bmp8RleBytes(w, h, colour)); break;
        case PictureFormat::Bmp32: WriteBytes(name, Bmp32Bytes(w, h, colour, 40, 0)); break;
        case PictureFormat::Bmp32AlphaMask:
            WriteBytes(name, Bmp32Bytes(w, h, colour, 108, 0xFF000000));
            break;
        case PictureFormat::Bmp32NoAlphaMask: WriteBytes(name, Bmp32Bytes(w, h, colour, 108, 0)); break;
        case PictureFormat::Bmp32ShortHeaderMasks:
            WriteBytes(name, Bmp32Bytes(w, h, colour, 40, 0, true));
            break;
        case PictureFormat::PngGreyAlpha: WriteBytes(name, GreyAlphaPngBytes(w, h, colour)); break;
        case PictureFormat::PngRgbKeyed: WriteBytes(name, KeyedPngBytes(w, h, colour, false)); break;
        case PictureFormat::PngPaletteKeyed: WriteBytes(name, KeyedPngBytes(w, h, colour, true)); break;
        case PictureFormat::Bmp8: {
            out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
            std::map<uint32_t, int> index;
            std::vector<SDL_Color> colours;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const uint32_t c = colour(x, y) & 0xFFFFFF;
                    auto found = index.emplace(c, static_cast<int>(colours.size()));
                    if (found.second) {
                        colours.push_back(SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                                    static_cast<Uint8>(c), 255});
                    }
                    static_cast<uint8_t*>(out->pixels)[y * out->pitch + x] =
                        static_cast<uint8_t>(found.first->second);
                }
            }
            SDL_SetPaletteColors(out->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
            SDL_SaveBMP(out, path.c_str());
            break;
        }
    }
    if (out != nullptr) SDL_FreeSurface(out);
    SDL_FreeSurface(argb);
    return path;
}

std::string WriteBytes(const std::string& name, const std::string& bytes) {
    const std::string path = ScratchPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void PlatformTest::SetUp() {
    SetDrawTint(255, 255, 255);
    ClearScreen();
}

int main(int argc, char** argv) {
    // Headless unless the environment asks for a driver by name.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    const std::string pathOption = "--drawing-path=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(pathOption, 0) == 0)
            SDL_setenv("SDL_RENDER_DRIVER", arg.substr(pathOption.size()).c_str(), 1);
    }
    // A lock of this run's own: the platform's tests run side by side, and
    // beside a game a player has open.
    sdl.singleCopyName = "pelmora-platform-test-" + std::to_string(std::random_device{}());
    // Started here rather than in the environment: a platform that cannot
    // start must fail the run, not skip every test.
    SetLogFileEnabled(0);  // as the game runs
    if (!::testing::GTEST_FLAG(list_tests) && StartPlatform() != 0) {
        std::fprintf(stderr, "The platform did not start (%s).\n", SDL_GetError());
        return 1;
    }
    ::testing::AddGlobalTestEnvironment(new SdlEnvironment);
    return RUN_ALL_TESTS();
}
