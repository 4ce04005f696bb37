// The block copy that enlarges the game's screen, into a surface whose rows
// are longer than the picture (as a window's surface may be).
#include <gtest/gtest.h>

#include "platform/sdl/sdl_state.h"

namespace {

Uint32 PixelAt(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

TEST(ScaledScreenTest, EveryGamePixelBecomesABlockOfItsOwnColour) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(screen, nullptr);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch)[x] =
                static_cast<Uint32>(x * 7919 + y * 104729);
        }
    }
    for (int blocks : {1, 2, 3}) {
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, 640 * blocks + 13, 480 * blocks, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(out, nullptr);
        EnlargeInBlocks(screen, out, blocks);
        int wrong = 0;
        for (int y = 0; y < 480 * blocks; ++y) {
            for (int x = 0; x < 640 * blocks; ++x)
                wrong += PixelAt(out, x, y) != PixelAt(screen, x / blocks, y / blocks);
        }
        EXPECT_EQ(wrong, 0) << blocks << " x " << blocks;
        SDL_FreeSurface(out);
    }
    SDL_FreeSurface(screen);
}

}  // namespace
