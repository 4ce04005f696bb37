// A live and a result frame of the real game on the real SDL layer, with
// flat-coloured pictures in the fixture's colours (tests/fixture/), read
// back pixel by pixel where every harness reads the screen.
#include "fixture_values.h"
#include "play/play.h"
#include "play/play_state.h"
#include "shell/shell.h"
#include "tests/platform/platform_fixture.h"

namespace {

namespace colours = fixture_colours;
namespace screen = fixture_screen;

// Flat one-colour pictures are written to a scratch folder and loaded by the game, so that a
// single pixel read back tells which picture was drawn there. SetUp writes and loads them; the
// test then sets the play state by hand and draws two screens from it, the live field and the
// result screen, clearing before each. Each Frame is made only after the drawing it checks. Live
// colours must mostly match exactly, those of the result screen at half brightness within 1.
Rgb Of(const int (&c)[3]) { return Rgb{c[0], c[1], c[2]}; }
// Integer division rounds down: 255 gives 128 and 200 gives 100. The comparisons allow 1 either
// way for a drawing that rounds differently.
Rgb Half(const int (&c)[3]) { return Rgb{c[0] * 128 / 255, c[1] * 128 / 255, c[2] * 128 / 255}; }
// The colour as a picture's pixel, opaque.
uint32_t Pixel(const int (&c)[3]) {
    return 0xFF000000u | (static_cast<uint32_t>(c[0]) << 16) | (static_cast<uint32_t>(c[1]) << 8) |
           static_cast<uint32_t>(c[2]);
}
Rgb At(const Frame& f, const int (&point)[2]) { return f.At(point[0], point[1]); }
// A picture all of one colour.
auto Flat(const int (&c)[3]) {
    return [p = Pixel(c)](int, int) { return p; };
}

class GamePixelsTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        std::filesystem::create_directories(ScratchPath("image"));
        WritePicture("image/back.bmp", PictureFormat::Bmp24, 640, 480, Flat(colours::BACK));
        WritePicture("image/castle.bmp", PictureFormat::Bmp24, 100, 400, Flat(colours::CASTLE));
        WritePicture("image/title.bmp", PictureFormat::Bmp24, 640, 480, Flat(colours::BLACK));
        WritePicture("image/cursor.png", PictureFormat::PngRgba, 16, 16, Flat(colours::CURSOR));
        // Three bands of 64 columns: x / 64 is 0 up to column 63 and 2 from 128 to 191, so the
        // colour names the tile.
        WritePicture("image/weapon.png", PictureFormat::PngRgba, 192, 32,
                     [](int x, int) { return Pixel(colours::WEIGHTS[x / 64]); });
        WritePicture("image/enemy.png", PictureFormat::PngRgba, 192, 64,
                     [](int x, int) { return Pixel(colours::ENEMIES[x / 64]); });
        WritePicture("image/gauge.png", PictureFormat::PngRgba, 160, 24,
                     [](int x, int) { return Pixel(colours::LABELS[x / 80]); });
        // The working folder belongs to the whole process, so it is kept here for TearDown to put
        // back.
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(ScratchPath(""));
        ASSERT_EQ(InitGame(images), 0);  // the platform already runs: loads only
        play = PlayState{};
    }
    void TearDown() override {
        TearDownPlay();
        std::filesystem::current_path(previousFolder);
    }

    std::filesystem::path previousFolder;
    ImageSet images{};
};

TEST_F(GamePixelsTest, LiveFieldAndResultScreen) {
    // Must come before the lines below, which write through play.player and play.castle.
    ASSERT_EQ(SetUpPlay(images), 0);
    play.player->x = 200.0;
    // The third weapon tile, 64 x 32: the point (330, 120) read below lies 30 columns and 20 rows
    // inside it.
    play.drops.push_back(std::make_unique<Actor>(Actor{{300.0, 100.0, images.weaponTiles[2]}, 0.0, 4.0, 2}));
    // 64 columns from -61 end at column 2. Rounding down to -62 instead would end them at column 1
    // and fail the check at column 2.
    play.enemies.push_back(std::make_unique<Actor>(Actor{{-61.5, 336.0, images.enemyTiles[0]}, 2.5, 0.0, 3}));
    play.castle->hp = 50;
    play.gauge = 100;
    play.recordMs = 65000;

    ClearScreen();
    DrawLiveField(images);
    Frame live;
    EXPECT_EQ(At(live, screen::FIELD), Of(colours::BACK));
    EXPECT_EQ(At(live, screen::CASTLE), Of(colours::CASTLE));
    EXPECT_EQ(live.At(207, screen::MARKER_ROW), Of(colours::CURSOR));
    EXPECT_EQ(live.At(330, 120), Of(colours::WEIGHTS[2]));
    EXPECT_EQ(live.At(2, 350), Of(colours::ENEMIES[0])) << "-61.5 draws at -61: columns 0 to 2 show";
    EXPECT_EQ(live.At(3, 350), Of(colours::BACK));
    EXPECT_EQ(At(live, screen::LABELS[0]), Of(colours::LABELS[0]));
    EXPECT_EQ(At(live, screen::LABELS[1]), Of(colours::LABELS[1]));
    // The bars from where they begin: hp 50 is 100 columns, the full gauge 200.
    EXPECT_EQ(live.At(screen::BARS_FROM, screen::HIT_POINTS_BAR), Of(colours::BLUE));
    EXPECT_EQ(live.At(screen::BARS_FROM + 99, 423), Of(colours::BLUE)) << "hp 50: 100 columns, rows to 423";
    // Offset 99 is the last of 100 columns and offset 100 the first beyond, so the pair fixes the
    // bar's length exactly.
    EXPECT_EQ(live.At(screen::BARS_FROM + 100, screen::HIT_POINTS_BAR), Of(colours::BACK));
    EXPECT_EQ(live.At(screen::BARS_FROM + 199, 457), Of(colours::BLUE))
        << "gauge 100: 200 columns, rows to 457";
    EXPECT_EQ(live.At(screen::BARS_FROM + 199, 458), Of(colours::BACK));

    ClearScreen();
    DrawResultScreen(images);
    Frame result;
    EXPECT_TRUE(Near(At(result, screen::FIELD), Half(colours::BACK), 1));
    EXPECT_TRUE(Near(At(result, screen::CASTLE), Half(colours::CASTLE), 1));
    EXPECT_TRUE(Near(result.At(330, 120), Half(colours::WEIGHTS[2]), 1));
    EXPECT_TRUE(Near(result.At(207, screen::MARKER_ROW), Half(colours::BACK), 1)) << "no marker";
    EXPECT_TRUE(Near(At(result, screen::UNDER_THE_BARS), Half(colours::BACK), 1)) << "no bars";
    // Counted over the whole box, right and bottom edges excluded, because the shapes of the
    // letters are not known here. Dimmed or blended pixels do not equal pure white and are not
    // counted.
    int white = 0;
    for (int y = screen::RECORD[1]; y < screen::RECORD[3]; ++y) {
        for (int x = screen::RECORD[0]; x < screen::RECORD[2]; ++x)
            white += result.At(x, y) == Of(colours::WHITE);
    }
    EXPECT_GT(white, 60) << "the record in white at full brightness";
    // A tint left at half would darken whatever is drawn next.
    EXPECT_EQ(sdl.session.tintR, 255);
}

}  // namespace
