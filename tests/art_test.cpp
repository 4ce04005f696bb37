// The pictures under image/ are exactly what the generator draws, at the
// sizes the game cuts them to.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pictures.h"

namespace {

struct Picture {
    const char* file;
    std::function<Canvas()> make;
    int width, height;  // 0: any
    bool keyedBlack;    // a BMP: see-through black instead of alpha
};

const Picture PICTURES[] = {
    {"back.bmp", MakeBackground, 640, 480, true},   {"castle.bmp", MakeCastle, 100, 400, true},
    {"title.bmp", MakeTitle, 640, 480, true},       {"cursor.png", MakeCursor, 16, 0, false},
    {"weapon.png", MakeWeights, 192, 32, false},    {"enemy.png", MakeEnemies, 192, 64, false},
    {"gauge.png", MakeGaugeLabels, 160, 24, false},
};

TEST(ArtTest, CommittedPicturesAreWhatTheGeneratorDraws) {
    for (const Picture& p : PICTURES) {
        const std::string path = std::string(PELMORA_SOURCE_DIR) + "/image/" + p.file;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path;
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
        for (int y = 0; y < std::min(argb->h, drawn.Height()); ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < std::min(argb->w, drawn.Width()); ++x) {
                Uint32 want = drawn.Get(x, y);
                if (p.keyedBlack) {
                    want = (want >> 24) == 0 ? 0xFF000000u : ((want & 0xFFFFFF) == 0 ? 0xFF020202u : want);
                }
                differing += row[x] != want;
            }
        }
        EXPECT_EQ(differing, 0) << p.file << ": run pelmora-art image to draw it again";
        SDL_FreeSurface(argb);
    }
}

TEST(ArtTest, IconsScaleByWholeSteps) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const Canvas icon = MakeIcon(size);
        EXPECT_EQ(icon.Width(), size);
        EXPECT_EQ(icon.Height(), size);
    }
}

}  // namespace
