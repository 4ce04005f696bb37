// What the live field and the result screen draw, through the recorded calls.
#include "play/play.h"
#include "tests/support/game_test_support.h"

namespace {

class PlayDrawTest : public GameTest {
protected:
    // SetUpPlay comes after the base set-up and makes the player and castle that the tests
    // dereference. The calls are cleared last, so that each test sees only what its own drawing
    // recorded.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(SetUpPlay(images), 0);
        scripted.calls.clear();
    }
    // The pictures have distinct numbers, so a recorded number tells which one was drawn.
    ImageSet images = NumberedImages();
};

// Drawing must not move anything: the weight has a speed of 4.0 yet is expected at the y it was
// given, 396.
TEST_F(PlayDrawTest, LiveFieldDrawsInOrderAtTruncatedPositions) {
    play.player->x = 99.9;
    // Truncation goes towards zero, so -0.5 is drawn at 0 and the enemy's -61.5 below at -61;
    // rounding down would give -1 and -62.
    play.drops.push_back(std::make_unique<Actor>(Actor{{-0.5, 396.0, 6}, 0.0, 4.0, 1}));
    play.enemies.push_back(std::make_unique<Actor>(Actor{{-61.5, 336.0, 8}, 2.5, 0.0, 3}));
    play.enemies.push_back(std::make_unique<Actor>(Actor{{-63.0, 336.0, 10}, 1.0, 0.0, 7}));
    // Hit points and gauge differ so that swapped bars would show: 90 + 2 * 57 = 204 for the
    // castle and 90 + 2 * 33 = 156 for the gauge.
    play.castle->hp = 57;
    play.gauge = 33;
    DrawLiveField(images);

    struct Drawn {
        int x, y, image;
    };
    // Background, castle, marker, weight, enemies in list order, then the two pictures level with
    // the bars.
    const std::vector<Drawn> expected{{0, 0, 1},     {540, 0, 2},    {99, 0, 4},   {0, 396, 6},
                                      {-61, 336, 8}, {-63, 336, 10}, {0, 400, 11}, {0, 434, 12}};
    // From here on this name hides the fixture's ImageSet and means the recorded calls.
    const auto images = CallsOf(Op::DrawImage);
    // Must be an ASSERT, since the loop indexes the recorded calls by the expected length.
    ASSERT_EQ(images.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(images[i].x, expected[i].x) << "drawing " << i;
        EXPECT_EQ(images[i].y, expected[i].y) << "drawing " << i;
        EXPECT_EQ(images[i].image, expected[i].image) << "drawing " << i;
    }
    const auto bars = CallsOf(Op::DrawRect);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(scripted.calls.back().op, Op::DrawRect) << "the bars come last, over any weight";
    EXPECT_EQ(std::vector<int>({bars[0].x, bars[0].y, bars[0].x2, bars[0].y2}),
              std::vector<int>({90, 400, 204, 424}));
    EXPECT_EQ(std::vector<int>({bars[1].x, bars[1].y, bars[1].x2, bars[1].y2}),
              std::vector<int>({90, 434, 156, 458}));
    EXPECT_EQ(bars[0].color, blueColor);
    EXPECT_EQ(bars[1].color, blueColor);
    EXPECT_TRUE(CallsOf(Op::SetDrawTint).empty());
}

TEST_F(PlayDrawTest, BarsFollowHitPointsAndGauge) {
    struct Case {
        // The right edge is 90 + 2 * value. Hit points can fall below zero and are not clamped: -3
        // gives 84, left of the bar's start at 90.
        int value;
        int right;  // the bar's second x
    } cases[] = {{100, 290}, {1, 92}, {0, 90}, {-3, 84}, {-6, 78}};
    for (const Case& c : cases) {
        // Without this, bars[0] and bars[1] would still be the first case's bars on every later
        // pass.
        scripted.calls.clear();
        play.castle->hp = c.value;
        // The gauge is never given a negative value here, so its bar ends at 90 or further right.
        play.gauge = std::max(c.value, 0);
        DrawLiveField(images);
        const auto bars = CallsOf(Op::DrawRect);
        EXPECT_EQ(bars[0].x2, c.right) << "hp " << c.value;
        EXPECT_EQ(bars[1].x2, 90 + 2 * std::max(c.value, 0)) << "gauge " << c.value;
    }
}

TEST_F(PlayDrawTest, ResultScreenIsDarkenedWithTheRecordOnTop) {
    play.drops.push_back(std::make_unique<Actor>(Actor{{10.7, 20.2, 5}, 0.0, 4.0, 0}));
    play.enemies.push_back(std::make_unique<Actor>(Actor{{300.5, 336.0, 9}, 2.0, 0.0, 4}));
    // 61500 ms is 61 whole seconds, so the text reads 01:01 and the half second is dropped.
    play.recordMs = 61500;
    DrawResultScreen(images);

    // The field as it stood, darkened, each picture over the one before:
    // the background, the castle, the weight, the enemy; no marker, no bars.
    struct Drawn {
        int x, y, image;
    };
    const std::vector<Drawn> expected{
        {0, 0, images.backImage}, {540, 0, images.castleImage}, {10, 20, 5}, {300, 336, 9}};
    const auto drawn = CallsOf(Op::DrawImage);
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drawn[i].x, expected[i].x) << "drawing " << i;
        EXPECT_EQ(drawn[i].y, expected[i].y) << "drawing " << i;
        EXPECT_EQ(drawn[i].image, expected[i].image) << "drawing " << i;
        EXPECT_EQ(drawn[i].tint, (Tint{128, 128, 128})) << "drawing " << i << ", darkened";
    }
    EXPECT_TRUE(CallsOf(Op::DrawRect).empty());
    // The record on top of it all, in white at full brightness, and the tint
    // back at full for the frame rate's text.
    const auto texts = CallsOf(Op::DrawTextFormat);
    ASSERT_EQ(texts.size(), 1u);
    const Call& text = texts[0];
    EXPECT_EQ(scripted.calls.back().op, Op::DrawTextFormat) << "the record drawn last, over the field";
    EXPECT_EQ(text.text, "記録: 01:01");
    EXPECT_EQ(text.x, 10);
    EXPECT_EQ(text.y, 10);
    EXPECT_EQ(text.color, MakeColor(255, 255, 255));
    // Colour and tint are recorded separately, and white text under the field's tint of 128 would
    // still come out dark, so both are checked.
    EXPECT_EQ(text.tint, (Tint{255, 255, 255}));
    // This is the tint left in force after the call, not the one recorded with the text.
    EXPECT_EQ(scripted.tint, (Tint{255, 255, 255}));
}

// Minutes are not carried into hours, and two digits are only the minimum: 6000000 / 60000 = 100
// gives 100:00. Seconds are cut, not rounded, so 59999 ms stays at 00:59.
TEST_F(PlayDrawTest, RecordReadsMinutesAndSeconds) {
    struct Case {
        int ms;
        const char* text;
    } cases[] = {
        {0, "記録: 00:00"}, {59999, "記録: 00:59"}, {61500, "記録: 01:01"}, {6000000, "記録: 100:00"}};
    for (const Case& c : cases) {
        scripted.calls.clear();
        play.recordMs = c.ms;
        DrawResultScreen(images);
        EXPECT_EQ(CallsOf(Op::DrawTextFormat).at(0).text, c.text);
    }
}

}  // namespace
