// The block copy that enlarges the game's screen, into a surface whose rows
// are longer than the picture (as a window's surface may be); the smooth
// reduction between whole blocks; a present that sends only the rows that
// changed; and a scaled screen that cannot be made whole, let go.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <thread>

#include "platform/sdl/sdl_state.h"
#include "tests/platform/platform_fixture.h"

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

void SetPixel(SDL_Surface* s, int x, int y, Uint32 colour) {
    reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = colour;
}

int Channel(Uint32 colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// How far two colours stand apart, channel by channel.
int Distance(Uint32 a, Uint32 b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) sum += std::abs(Channel(a, shift) - Channel(b, shift));
    return sum;
}

// At 175 % each game pixel is enlarged to 2 x 2 and reduced, so that a
// device pixel on a seam is two game pixels mixed by how near its centre
// stands to each (55 and 201 in 256 there, unlike 150 %'s even halves):
// the mix leans to the nearer, never the farther. Stripes of one game
// pixel, in colours far apart, make every seam show it.
TEST(ScaledScreenTest, ASeamPixelBetweenWholeBlocksLeansToTheNearerGamePixel) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1120, 840, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(out, nullptr);
    const Uint32 stripes[] = {0x102030, 0xF0E0C0, 0x20F010};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) SetPixel(screen, x, y, stripes[(x + y) % 3]);
    }
    ReduceScreen(screen, out, ReductionTaps(1120, 640, 2), ReductionTaps(840, 480, 2), 0, 840);
    int seams = 0, wrong = 0;
    for (int i = 0; i < 1120; ++i) {
        // The centre of device pixel i in the enlarged picture's pixels, and
        // the two game pixels (of two enlarged ones each) it falls between.
        const double at = (i + 0.5) * 1280 / 1120 - 0.5;
        const int low = static_cast<int>(std::floor(at));
        const double beyond = at - low;
        if (at <= 0 || low + 1 >= 1280 || low / 2 == (low + 1) / 2 || std::abs(beyond - 0.5) < 0.01) continue;
        const int nearer = beyond < 0.5 ? low / 2 : (low + 1) / 2,
                  farther = beyond < 0.5 ? (low + 1) / 2 : low / 2;
        ++seams;
        // Along the first game row's exact device row.
        const Uint32 shown = PixelAt(out, i, 0);
        wrong += Distance(shown, PixelAt(screen, nearer, 0)) >= Distance(shown, PixelAt(screen, farther, 0));
    }
    EXPECT_GT(seams, 200) << "seams found across";
    EXPECT_EQ(wrong, 0) << "of " << seams << " seams across, leaning to the farther game pixel";
    SDL_FreeSurface(out);
    SDL_FreeSurface(screen);
}

// The fixture's window and its path, put back when a test that made its own
// is done with them.
struct KeptPath {
    SDL_Window* window = sdl.window;
    SDL_Renderer* renderer = sdl.renderer;
    SDL_Surface* canvas = sdl.canvas;
    ScreenScale scale = sdl.scale;
    ~KeptPath() {
        sdl.window = window;
        sdl.renderer = renderer;
        sdl.canvas = canvas;
        sdl.scale = scale;
    }
};

// A hidden window of the size the scale gives, taken as the game's.
SDL_Window* WindowAtScale(const ScreenScale& scale) {
    SDL_Window* window = SDL_CreateWindow("", 0, 0, scale.width, scale.height, SDL_WINDOW_HIDDEN);
    if (window != nullptr) {
        sdl.window = window;
        sdl.scale = scale;
    }
    return window;
}

// A present sends the rows that changed since the last, in bands; more bands
// than it keeps apart are sent as one, from the last it kept through the last
// row that changed.
TEST(ScaledScreenTest, APresentShowsEveryRowThatChangedHoweverManyBandsApart) {
    ASSERT_EQ(sdl.scaledScreen, nullptr);
    const KeptPath kept;
    for (const ScreenScale scale : {WholeBlocks(2), ChooseScreenScale(1.5, 960, 720)}) {
        SDL_Window* window = WindowAtScale(scale);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        sdl.renderer = nullptr;
        ASSERT_TRUE(UseScaledScreen()) << SDL_GetError();
        SDL_FillRect(sdl.scaledScreen, nullptr, 0x203040);
        ShowScaledScreen();
        // 30 rows apart from each other, in 30 bands, the last far below.
        for (int band = 0; band < 30; ++band) {
            const int y = band < 29 ? band * 4 : 470;
            for (int x = 0; x < 640; ++x) SetPixel(sdl.scaledScreen, x, y, 0xF0E0D0);
        }
        ShowScaledScreen();
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        for (int band = 0; band < 30; ++band) {
            const int y = band < 29 ? band * 4 : 470;
            // The device row through the middle of game row y.
            const int device = static_cast<int>((y + 0.5) * scale.height / 480);
            EXPECT_EQ(PixelAt(shown, scale.width / 2, device) & 0xFFFFFF, 0xF0E0D0u)
                << scale.width << " x " << scale.height << ": game row " << y << " not shown";
        }
        SDL_DestroyRenderer(sdl.renderer);
        ReleaseScaledScreen();
        SDL_DestroyWindow(window);
    }
}

// SDL's allocations, with the one numbered `failing` (from 0, counted from
// the last FailOneAllocation) on the test's own thread refused.
SDL_malloc_func sdlMalloc;
SDL_calloc_func sdlCalloc;
SDL_realloc_func sdlRealloc;
SDL_free_func sdlFree;
std::thread::id testThread;
int allocations = 0;
int failing = -1;

bool Refused() { return std::this_thread::get_id() == testThread && allocations++ == failing; }
void* FailingMalloc(size_t size) { return Refused() ? nullptr : sdlMalloc(size); }
void* FailingCalloc(size_t count, size_t size) { return Refused() ? nullptr : sdlCalloc(count, size); }
void* FailingRealloc(void* memory, size_t size) { return Refused() ? nullptr : sdlRealloc(memory, size); }

void FailOneAllocation(int n) {
    testThread = std::this_thread::get_id();
    allocations = 0;
    failing = n;
}

// Where any of it cannot be made (the software renderer among it), nothing
// of the scaled screen is kept: the path tried next, a texture renderer,
// would otherwise find it, and the window would show a screen no one draws.
TEST(ScaledScreenTest, AScreenThatCannotBeMadeWholeIsLetGo) {
    // Seen with sdl2-compat 2.32.74 over SDL 3.4: a surface whose memory is
    // refused ends the program inside the library, before the game hears.
    if (OverSdl2Compat()) GTEST_SKIP() << "sdl2-compat does not survive a refused allocation";
    ASSERT_EQ(sdl.scaledScreen, nullptr);
    const KeptPath kept;
    for (const ScreenScale scale : {WholeBlocks(2), ChooseScreenScale(1.5, 960, 720)}) {
        SDL_Window* window = WindowAtScale(scale);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The window's own surface is SDL's to make (it does not survive a
        // refusal there); what is refused is what the scaled screen makes.
        ASSERT_NE(SDL_GetWindowSurface(window), nullptr) << SDL_GetError();
        SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
        ASSERT_EQ(SDL_SetMemoryFunctions(FailingMalloc, FailingCalloc, FailingRealloc, sdlFree), 0);
        int refused = 0;
        bool madeWhole = false;
        // Each allocation refused in turn, until one is made with none refused.
        for (int n = 0; n < 1000 && !madeWhole; ++n) {
            sdl.renderer = nullptr;
            sdl.canvas = nullptr;
            FailOneAllocation(n);
            const bool made = UseScaledScreen();
            const bool reached = allocations > n;
            failing = -1;
            if (made) {
                EXPECT_EQ(sdl.canvas, sdl.scaledScreen);
                EXPECT_NE(sdl.renderer, nullptr);
                EXPECT_NE(sdl.shownScreen, nullptr);
                SDL_DestroyRenderer(sdl.renderer);
                ReleaseScaledScreen();
                madeWhole = !reached;
                continue;
            }
            ++refused;
            EXPECT_EQ(sdl.renderer, nullptr) << "allocation " << n;
            EXPECT_EQ(sdl.canvas, nullptr) << "allocation " << n;
            EXPECT_EQ(sdl.scaledScreen, nullptr) << "allocation " << n;
            EXPECT_EQ(sdl.shownScreen, nullptr) << "allocation " << n;
            EXPECT_TRUE(sdl.tapsAcross.empty() && sdl.tapsDown.empty()) << "allocation " << n;
        }
        SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree);
        EXPECT_TRUE(madeWhole) << "never made, even with nothing refused";
        EXPECT_GT(refused, 0) << scale.width << " x " << scale.height
                              << ": no allocation refused made it fail";
        SDL_DestroyWindow(window);
    }
}

}  // namespace
