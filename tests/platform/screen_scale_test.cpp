// The display's scale rule, as a table: each desktop's scale and room, and
// the window and blocks the game shows its 640 x 480 screen at.
#include "platform/screen_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the table: the scale and room given to ChooseScreenScale, then the blocks and window
// expected of it. A room of 0 by 0 sets no limit.
struct Case {
    const char* what;
    double scale;
    int roomWidth, roomHeight;
    // The window need not be 640 * blocks wide. At 150 % in a room of 1918 x 954, the 2 x 2 window
    // of 1280 x 960 is 6 rows too tall, so the window is 640 * 1.5 = 960 wide and 480 * 1.5 = 720
    // high, still drawn from 2 x 2 blocks.
    int blocks, width, height;
    bool compositorSized = false;  // the room is the pixels the compositor gave the window
};

// clang-format off
const Case CASES[] = {
    {"100 %",                                       1.0,   0,    0,    1,  640,  480},
    {"125 % rounds to 1",                           1.25,  3000, 3000, 1,  640,  480},
    {"150 % rounds up to 2",                        1.5,   3000, 3000, 2,  1280, 960},
    {"175 % to 2",                                  1.75,  3000, 3000, 2,  1280, 960},
    {"250 % rounds up to 3",                        2.5,   3000, 3000, 3,  1920, 1440},
    {"nothing limits the room",                     2.0,   0,    0,    2,  1280, 960},
    {"the 2 x 2 window just fits",                  1.5,   1280, 960,  2,  1280, 960},
    {"the common laptop: 150 % exactly",            1.5,   1918, 954,  2,  960,  720},
    {"250 % exactly, where 3 x 3 does not fit",     2.5,   1800, 1300, 3,  1600, 1200},
    {"300 %, too little room: 2 x 2",               3.0,   1900, 1160, 2,  1280, 960},
    {"200 %, no room for 2 x 2: nothing larger",    2.0,   1260, 700,  1,  640,  480},
    {"175 %, neither fits: 640 x 480",              1.75,  1100, 900,  1,  640,  480},
    {"below 100 % is 100 %",                        0.75,  3000, 3000, 1,  640,  480},
    {"no scale at all",                             0.0,   3000, 3000, 1,  640,  480},
    {"a scale out of all reason",                   1e9,   3000, 3000, 1,  640,  480},
    // Wayland: the compositor's pixels, whatever the scale says.
    {"Wayland 125 %: 2 x 2, reduced",               0.0,   800,  600,  2,  800,  600,  true},
    {"Wayland 150 %",                               0.0,   960,  720,  2,  960,  720,  true},
    {"Wayland 175 %",                               0.0,   1120, 840,  2,  1120, 840,  true},
    {"Wayland 200 %: 2 x 2 blocks",                 0.0,   1280, 960,  2,  1280, 960,  true},
    {"Wayland 250 %: 3 x 3, reduced",               0.0,   1600, 1200, 3,  1600, 1200, true},
    {"Wayland 300 %: 3 x 3 blocks",                 0.0,   1920, 1440, 3,  1920, 1440, true},
    {"Wayland, a side rounded up",                  0.0,   961,  720,  2,  961,  720,  true},
};
// clang-format on

TEST(ScreenScaleTest, EachDesktopGetsTheWindowTheRuleSays) {
    // The rows share one test, so each check carries the row's text to name it, and a row that
    // fails does not stop those after it.
    for (const Case& c : CASES) {
        const ScreenScale chosen = ChooseScreenScale(c.scale, c.roomWidth, c.roomHeight, c.compositorSized);
        EXPECT_EQ(chosen.blocks, c.blocks) << c.what;
        EXPECT_EQ(chosen.width, c.width) << c.what;
        EXPECT_EQ(chosen.height, c.height) << c.what;
        // Reduced is worked out from the row, not listed in it: 960 against 640 * 2 is reduced,
        // 1280 against 640 * 2 is not.
        EXPECT_EQ(chosen.Reduced(), c.width != 640 * c.blocks) << c.what;
    }
    // NaN compares false with every number, so a range check can let it through. With no limit on
    // the room, only the handling of the scale can bring the width to 640.
    const ScreenScale unreadable = ChooseScreenScale(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    EXPECT_EQ(unreadable.width, 640);
}

}  // namespace
