/*
 * Runs the tests against one platform started once for the whole program. Control begins in main,
 * which chooses the drivers and the lock name and starts the platform; only then does the
 * registered environment make the scratch folder and select the back buffer, and at the end it
 * shuts the platform down and clears the folder away. Between those, the picture helpers write
 * files into that folder, by way of an SDL surface or from bytes built directly, and Frame copies
 * the drawn pixels back for checking. The fixture resets tint and screen before a test, since
 * drawing state outlives the test that set it.
 */
#include "tests/platform/platform_fixture.h"

#include "tests/platform/picture_bytes.h"

#include <SDL_image.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

// Empty until the environment's SetUp has run, so ScratchPath gives a usable path only while tests
// run, not from main or a static initialiser.
std::string scratchFolder;

class SdlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::random_device random;
        const auto folder =
            std::filesystem::temp_directory_path() / ("pelmora-platform-" + std::to_string(random()));
        // create_directory returns false for a folder that already exists, so two runs that draw
        // the same number do not share one: the second fails here.
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        scratchFolder = folder.generic_string();
        SelectBackBuffer();
    }
    void TearDown() override {
        EndPlatform();
        // The variable's presence counts, not its value: PELMORA_KEEP_SCRATCH=0 keeps the folder
        // too.
        if (!getenv("PELMORA_KEEP_SCRATCH")) std::filesystem::remove_all(scratchFolder);
    }
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Frame::Frame() : pixels_(SCREEN_WIDTH * SCREEN_HEIGHT) {
    ApplyPendingClear();
    // The pitch of SCREEN_WIDTH * 4 bytes matches pixels_, which has no padding between rows; At
    // relies on that. The copy is taken once, so drawing done later needs a new Frame to be seen.
    SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), SCREEN_WIDTH * 4);
}

Rgb Frame::At(int x, int y) const {
    const uint32_t p = pixels_[static_cast<size_t>(y) * SCREEN_WIDTH + x];
    return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
               static_cast<int>(p & 0xFF)};
}

// The right and bottom edges are left out: x 100 and w 16 cover columns 100 to 115. The rectangle
// must lie on the screen, because At does not check its coordinates.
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
    // Asks the library that is running, not the headers compiled against: 2.32.74 answers true,
    // 2.32.10 false.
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
        // WriteBytes puts the scratch folder in front itself, so it takes the bare name; path here
        // would name the folder twice.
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
                    // emplace leaves a known colour's number alone, and a new one gets the
                    // palette's size before it is added. Pixels red, blue, red become 0, 1, 0 with
                    // a palette of two.
                    auto found = index.emplace(c, static_cast<int>(colours.size()));
                    if (found.second) {
                        colours.push_back(SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                                    static_cast<Uint8>(c), 255});
                    }
                    // One byte holds the number, which is why 256 colours are the limit: the next
                    // would be number 256 and be stored as 0.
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
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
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
    // Listing the tests runs none of them, so it needs no platform. The flag is known only after
    // InitGoogleTest, and SDL_RENDER_DRIVER has to be set before the start.
    if (!::testing::GTEST_FLAG(list_tests) && StartPlatform() != 0) {
        std::fprintf(stderr, "The platform did not start (%s).\n", SDL_GetError());
        return 1;
    }
    ::testing::AddGlobalTestEnvironment(new SdlEnvironment);
    return RUN_ALL_TESTS();
}
