// Text in the default font: Japanese shows, cells are fixed, colour and tint
// apply. Glyph shapes change with FreeType versions, so only their extent
// and colours are checked.
#include "tests/platform/platform_fixture.h"

namespace {

using TextTest = PlatformTest;

TEST_F(TextTest, AJapaneseFontWasFound) { ASSERT_NE(sdl.font, nullptr); }

TEST_F(TextTest, JapaneseTextDrawsInsideItsCells) {
    ASSERT_NE(sdl.font, nullptr);
    // "記録: 01:05": two full-width cells of 16 and seven half-width of 8.
    DrawTextFormat(100, 200, MakeColor(255, 255, 255), "記録: %02d:%02d", 1, 5);
    Frame f;
    EXPECT_GT(f.LitPixels(100, 200, 16, 16), 20) << "記";
    EXPECT_GT(f.LitPixels(116, 200, 16, 16), 20) << "録";
    EXPECT_GT(f.LitPixels(176, 200, 8, 16), 5) << "the last digit";
    const int all = f.LitPixels(100, 200, 88, 16);
    EXPECT_EQ(f.LitPixels(90, 190, 110, 36), all) << "nothing outside 88 × 16";
}

TEST_F(TextTest, TextIsSolidInItsColourTimesTheTint) {
    ASSERT_NE(sdl.font, nullptr);
    SetDrawTint(128, 255, 255);
    DrawTextAt(0, 0, "FPS:0.0", MakeColor(255, 255, 255), 0);
    SetDrawTint(255, 255, 255);
    DrawTextAt(0, 20, "FPS:0.0", MakeColor(0, 200, 0), 0);
    Frame f;
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Rgb c = f.At(x, y);
            if (c == Rgb{0, 0, 0}) continue;
            ++lit;
            // Not anti-aliased: every lit pixel has the full colour.
            const Rgb expected = y < 20 ? Rgb{128, 255, 255} : Rgb{0, 200, 0};
            ASSERT_TRUE(Near(c, expected, 1)) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(lit, 60);
}

TEST_F(TextTest, LongFormattedTextIsCutNotOverrun) {
    const std::string longText(5000, 'W');
    EXPECT_EQ(DrawTextFormat(0, 0, MakeColor(255, 255, 255), "%s", longText.c_str()), 0);
    EXPECT_GT(Frame().LitPixels(0, 0, 640, 16), 0);
}

}  // namespace
