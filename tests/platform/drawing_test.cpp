// Rectangles, colours and tint on the real renderer.
#include "tests/platform/platform_fixture.h"

namespace {

using DrawingTest = PlatformTest;

const Rgb BLACK{0, 0, 0};

// The pixel tests run once per drawing path; make sure the path asked for is
// the one drawing.
TEST_F(DrawingTest, DrawsOnThePathAskedFor) {
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(sdl.renderer, &info), 0);
    RecordProperty("renderer", info.name);
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    EXPECT_STREQ(info.name, asked != nullptr ? asked : "software");
    EXPECT_EQ(sdl.canvas != nullptr, std::string(info.name) == "software");
}

TEST_F(DrawingTest, RectanglesAreHalfOpenFromEitherCorner) {
    const ColorValue red = MakeColor(255, 0, 0);
    DrawRect(10, 20, 14, 23, red, 1);  // corners in order
    DrawRect(34, 23, 30, 20, red, 1);  // the other way round
    Frame f;
    for (int left : {10, 30}) {
        EXPECT_EQ(f.LitPixels(left, 20, 4, 3), 12) << "at column " << left;
        EXPECT_EQ(f.LitPixels(left - 1, 19, 6, 5), 12) << "nothing outside, at column " << left;
    }
    EXPECT_EQ(f.At(10, 20), (Rgb{255, 0, 0}));
}

TEST_F(DrawingTest, EmptyAndOffScreenRectanglesAreCutOrSkipped) {
    const ColorValue green = MakeColor(0, 255, 0);
    DrawRect(50, 10, 50, 40, green, 1);            // no width
    DrawRect(60, 10, 90, 10, green, 1);            // no height
    DrawRect(-10, -10, 3, 2, green, 1);            // over the top-left corner
    DrawRect(630, 470, 100000, 100000, green, 1);  // past the bottom-right
    Frame f;
    EXPECT_EQ(f.LitPixels(40, 0, 60, 60), 0);
    EXPECT_EQ(f.LitPixels(0, 0, 10, 10), 6);
    EXPECT_EQ(f.LitPixels(620, 460, 20, 20), 100);
}

// Made during static initialisation, before main starts the platform, as
// the game makes its blue: MakeColor needs nothing of the platform.
const ColorValue blueMadeBeforeStartUp = MakeColor(0, 0, 255);

TEST_F(DrawingTest, BlueMadeBeforeStartUpIsPureBlue) {
    EXPECT_EQ(blueMadeBeforeStartUp, MakeColor(0, 0, 255));
    DrawRect(0, 0, 4, 4, blueMadeBeforeStartUp, 1);
    EXPECT_EQ(Frame().At(1, 1), (Rgb{0, 0, 255}));
}

TEST_F(DrawingTest, TintScalesRectanglesClampsAndLasts) {
    const ColorValue white = MakeColor(255, 255, 255);
    SetDrawTint(128, 300, -5);  // clamped to (128, 255, 0)
    DrawRect(0, 0, 4, 4, white, 1);
    PresentFrame();  // the tint outlasts the frame
    ClearScreen();
    DrawRect(10, 0, 14, 4, MakeColor(200, 100, 255), 1);
    SetDrawTint(255, 255, 255);
    DrawRect(20, 0, 24, 4, white, 1);
    Frame f;
    EXPECT_TRUE(Near(f.At(1, 1), BLACK, 0)) << "cleared after the present";
    EXPECT_TRUE(Near(f.At(11, 1), Rgb{100, 100, 0}, 1));
    EXPECT_EQ(f.At(21, 1), (Rgb{255, 255, 255}));
}

TEST_F(DrawingTest, HandlesThatNameNoImageDrawNothing) {
    for (ImageHandle h : {NO_IMAGE, 0, 1 << 20}) EXPECT_EQ(DrawImage(0, 0, h, 1), -1);
    EXPECT_EQ(Frame().LitPixels(0, 0, 64, 64), 0);
}

}  // namespace
