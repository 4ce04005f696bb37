// A live and a result frame of the real game on the real SDL layer, with
// small flat-coloured pictures, read back pixel by pixel.
#include "play/play.h"
#include "play/play_state.h"
#include "shell/shell.h"
#include "tests/platform/platform_fixture.h"

namespace {

// Colours are 0xAARRGGBB. Each picture and each tile has a colour of its own, so a single pixel
// tells which one was drawn there.
constexpr uint32_t BACK = 0xFF285078, CASTLE = 0xFFC83232, CURSOR = 0xFFFFFF00;
constexpr uint32_t WEIGHT[3] = {0xFF0AC80A, 0xFF14D214, 0xFF1EDC1E};
constexpr uint32_t ENEMY[3] = {0xFFC800C8, 0xFFB400B4, 0xFFA000A0};
constexpr uint32_t LABEL[2] = {0xFFFAFAFA, 0xFFE6E6E6};

Rgb Of(uint32_t c) {
    return Rgb{static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
               static_cast<int>(c & 255)};
}
// The colour expected under a tint of 128. BACK is (40, 80, 120) and becomes (20, 40, 60). The
// division cuts off the fraction, so comparisons with a rendered pixel allow a difference of 1.
Rgb Half(uint32_t c) {
    const Rgb o = Of(c);
    return Rgb{o.r * 128 / 255, o.g * 128 / 255, o.b * 128 / 255};
}

// Writes the pictures into a scratch folder and makes it the working folder before InitGame, which
// finds them by relative paths such as image/back.bmp. TearDown restores the previous folder.
class GamePixelsTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        std::filesystem::create_directories(ScratchPath("image"));
        auto flat = [](uint32_t c) { return [c](int, int) { return c; }; };
        WritePicture("image/back.bmp", PictureFormat::Bmp24, 640, 480, flat(BACK));
        WritePicture("image/castle.bmp", PictureFormat::Bmp24, 100, 400, flat(CASTLE));
        WritePicture("image/title.bmp", PictureFormat::Bmp24, 640, 480, flat(0xFF000000));
        WritePicture("image/cursor.png", PictureFormat::PngRgba, 16, 16, flat(CURSOR));
        // Three tiles of 64 columns side by side, so x / 64 is the index of the tile.
        WritePicture("image/weapon.png", PictureFormat::PngRgba, 192, 32,
                     [](int x, int) { return WEIGHT[x / 64]; });
        WritePicture("image/enemy.png", PictureFormat::PngRgba, 192, 64,
                     [](int x, int) { return ENEMY[x / 64]; });
        WritePicture("image/gauge.png", PictureFormat::PngRgba, 160, 24,
                     [](int x, int) { return LABEL[x / 80]; });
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
    // An ASSERT, because the next lines dereference the player and the castle that SetUpPlay
    // makes.
    ASSERT_EQ(SetUpPlay(images), 0);
    play.player->x = 200.0;
    play.drops.push_back(std::make_unique<Actor>(Actor{{300.0, 100.0, images.weaponTiles[2]}, 0.0, 4.0, 2}));
    play.enemies.push_back(std::make_unique<Actor>(Actor{{-61.5, 336.0, images.enemyTiles[0]}, 2.5, 0.0, 3}));
    play.castle->hp = 50;
    play.gauge = 100;
    play.recordMs = 65000;

    ClearScreen();
    DrawLiveField(images);
    Frame live;
    EXPECT_EQ(live.At(5, 5), Of(BACK));
    EXPECT_EQ(live.At(600, 50), Of(CASTLE));
    EXPECT_EQ(live.At(207, 8), Of(CURSOR));
    EXPECT_EQ(live.At(330, 120), Of(WEIGHT[2]));
    // The picture is 64 wide, so from -61 its last column is 2. Rounding down to -62 instead would
    // leave column 2 to the background.
    EXPECT_EQ(live.At(2, 350), Of(ENEMY[0])) << "-61.5 draws at -61: columns 0 to 2 show";
    EXPECT_EQ(live.At(3, 350), Of(BACK));
    EXPECT_EQ(live.At(40, 410), Of(LABEL[0]));
    EXPECT_EQ(live.At(40, 440), Of(LABEL[1]));
    EXPECT_EQ(live.At(90, 400), (Rgb{0, 0, 255}));
    // Both bars start at column 90 and take two columns a point: 50 points are 100 columns, 100
    // points are 200.
    EXPECT_EQ(live.At(189, 423), (Rgb{0, 0, 255})) << "hp 50: columns 90 to 189";
    EXPECT_EQ(live.At(190, 410), Of(BACK));
    EXPECT_EQ(live.At(289, 457), (Rgb{0, 0, 255})) << "gauge 100: columns 90 to 289, rows to 457";
    EXPECT_EQ(live.At(289, 458), Of(BACK));

    ClearScreen();
    DrawResultScreen(images);
    Frame result;
    EXPECT_TRUE(Near(result.At(300, 5), Half(BACK), 1));
    EXPECT_TRUE(Near(result.At(600, 50), Half(CASTLE), 1));
    EXPECT_TRUE(Near(result.At(330, 120), Half(WEIGHT[2]), 1));
    EXPECT_TRUE(Near(result.At(207, 8), Half(BACK), 1)) << "no marker";
    EXPECT_TRUE(Near(result.At(100, 410), Half(BACK), 1)) << "no bars";
    // Counts pure white where the record is written. A picture at half tint reaches 128 at most,
    // so these pixels can only be text drawn without the tint.
    int white = 0;
    for (int y = 10; y < 26; ++y) {
        for (int x = 10; x < 98; ++x) white += result.At(x, y) == Rgb{255, 255, 255};
    }
    EXPECT_GT(white, 60) << "the record in white at full brightness";
    // The result screen must put the tint back to full, since a tint outlasts the frame and would
    // darken later drawing.
    EXPECT_EQ(sdl.session.tintR, 255);
}

}  // namespace
