// A game's life: set-up, live and result frames, the way back to the title,
// and the next game.
#include "play/play.h"
#include "tests/support/game_test_support.h"
#include "title/title.h"

namespace {

class PlaySceneTest : public GameTest {
protected:
    SceneCode Frame(int now, const KeySnapshot& keys = Holding({})) {
        scripted.now = now;
        scripted.keys = keys;
        return RunPlayScene(images);
    }

    // A game whose castle falls in the frame at `fallAt`, with a weight and an
    // enemy left on the field.
    void PlayUntilTheCastleFalls(int start, int fallAt) {
        ASSERT_EQ(Frame(start), SCENE_PLAY);
        play.castle->hp = 3;
        play.enemies.push_back(std::make_unique<Actor>(Actor{{539.0, 336.0, 8}, 2.5, 0.0, 3}));
        play.enemies.push_back(std::make_unique<Actor>(Actor{{100.0, 336.0, 9}, 2.0, 0.0, 4}));
        play.drops.push_back(std::make_unique<Actor>(Actor{{300.0, 100.0, 5}, 0.0, 4.0, 0}));
        play.waveLock = true;
        play.lastWaveTime = fallAt;
        ASSERT_EQ(Frame(fallAt), SCENE_PLAY);
        ASSERT_TRUE(play.gameOver);
    }

    ImageSet images = NumberedImages();
};

TEST_F(PlaySceneTest, TheFirstFrameSetsUpAndPlaysLive) {
    EXPECT_EQ(Frame(7000, Holding({KEY_Z, KEY_RIGHT})), SCENE_PLAY);
    EXPECT_TRUE(play.playActive);
    EXPECT_FALSE(play.gameOver);
    EXPECT_EQ(play.playStart, 7000);
    EXPECT_EQ(play.lastWaveTime, 7000);
    EXPECT_EQ(play.castle->hp, 100);
    EXPECT_EQ(play.castle->image, images.castleImage);
    EXPECT_EQ(play.player->image, images.cursorImage);
    EXPECT_EQ(play.player->x, 1.0) << "the arrows work from the first frame";
    EXPECT_EQ(play.gauge, 100);
    EXPECT_TRUE(play.drops.empty()) << "a Z held from the title drops nothing";
    EXPECT_EQ(play.prevKeys, Holding({KEY_Z, KEY_RIGHT}));
    EXPECT_EQ(CallsOf(Op::DrawRect).size(), 2u) << "drawn as a live frame";
}

TEST_F(PlaySceneTest, TheFrameTheCastleFallsIsStillLive) {
    PlayUntilTheCastleFalls(1000, 62000);
    const auto bars = CallsOf(Op::DrawRect);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[2].x2, 90) << "the castle bar at hp 0";
    EXPECT_EQ(play.recordMs, 61000);
}

TEST_F(PlaySceneTest, ResultFramesChangeNothingAndWaitForAFreshZ) {
    PlayUntilTheCastleFalls(1000, 62000);
    const double weightY = play.drops.front()->y, enemyX = play.enemies.front()->x;
    const int gauge = play.gauge, hp = play.castle->hp;

    // Z held through the fall, then arrows and X: nothing moves, nothing leaves.
    Frame(62016, Holding({KEY_Z, KEY_LEFT, KEY_X}));
    Frame(65000, Holding({KEY_Z, KEY_RIGHT}));
    EXPECT_TRUE(play.playActive);
    EXPECT_EQ(play.drops.front()->y, weightY);
    EXPECT_EQ(play.enemies.front()->x, enemyX);
    EXPECT_EQ(play.gauge, gauge);
    EXPECT_EQ(play.castle->hp, hp);
    EXPECT_EQ(play.recordMs, 61000);

    Frame(65016);
    scripted.calls.clear();
    EXPECT_EQ(Frame(65032, Holding({KEY_Z})), SCENE_TITLE);
    EXPECT_FALSE(play.playActive);
    EXPECT_TRUE(play.drops.empty());
    EXPECT_TRUE(play.enemies.empty());
    EXPECT_FALSE(play.player);
    EXPECT_FALSE(play.castle);
    EXPECT_EQ(CallsOf(Op::DrawTextFormat).size(), 1u) << "the leaving frame still shows the result";
    EXPECT_EQ(play.prevKeys, Holding({})) << "and keeps the last prevKeys";
}

TEST_F(PlaySceneTest, TheResultScreenStaysAtLeastOneSecondAfterTheFall) {
    struct Case {
        int start;    // clock when the game began
        int fallAt;   // clock when the castle fell
        int pressAt;  // clock of the fresh Z
        bool leaves;
    } cases[] = {
        {1000, 62000, 62999, false},
        {1000, 62000, 63000, true},
        // The clock less the record is far past 1000 here; only the time
        // since the fall counts.
        {100000, 100500, 100600, false},
        {0x7FFFFFFF - 400, 100, 1099, false},  // across the clock's wrap
        {0x7FFFFFFF - 400, 100, 1100, true},
    };
    for (const Case& c : cases) {
        ResetGameState();
        PlayUntilTheCastleFalls(c.start, c.fallAt);
        Frame(c.fallAt + 16);
        EXPECT_EQ(Frame(c.pressAt, Holding({KEY_Z})) == SCENE_TITLE, c.leaves)
            << "fell at " << c.fallAt << ", Z at " << c.pressAt;
    }
}

TEST_F(PlaySceneTest, TheNextGameStartsAfresh) {
    PlayUntilTheCastleFalls(1000, 62000);
    play.gauge = 7;
    play.player->x = 300.0;
    Frame(63100);
    ASSERT_EQ(Frame(63116, Holding({KEY_Z})), SCENE_TITLE);

    EXPECT_EQ(Frame(90000), SCENE_PLAY);
    EXPECT_EQ(play.playStart, 90000);
    EXPECT_EQ(play.lastWaveTime, 90000);
    EXPECT_EQ(play.gauge, 100);
    EXPECT_EQ(play.castle->hp, 100);
    EXPECT_EQ(play.player->x, 0.0);
    EXPECT_FALSE(play.waveLock);
    EXPECT_FALSE(play.gameOver);
    EXPECT_TRUE(play.drops.empty());
    EXPECT_TRUE(play.enemies.empty());
}

TEST_F(PlaySceneTest, AZHeldAcrossEverySceneChangeCountsNowhere) {
    scripted.keys = Holding({});
    RunTitleScene(images);
    scripted.keys = Holding({KEY_Z});
    ASSERT_EQ(RunTitleScene(images), SCENE_PLAY);

    // Still held into the game and through the frame the castle falls.
    for (int f = 0; f < 5; ++f) Frame(1000 + 16 * f, Holding({KEY_Z}));
    EXPECT_TRUE(play.drops.empty());
    play.castle->hp = 1;
    play.enemies.push_back(std::make_unique<Actor>(Actor{{539.0, 336.0, 8}, 2.5, 0.0, 3}));
    Frame(2000, Holding({KEY_Z}));
    ASSERT_TRUE(play.gameOver);
    EXPECT_EQ(Frame(5000, Holding({KEY_Z})), SCENE_PLAY) << "the first result frame";

    Frame(5016);
    ASSERT_EQ(Frame(5032, Holding({KEY_Z})), SCENE_TITLE);
    // And back on the title, still held.
    for (int f = 0; f < 3; ++f) EXPECT_EQ(RunTitleScene(images), SCENE_TITLE);
}

TEST_F(PlaySceneTest, ObjectsThatCannotBeMadeFailTheFrame) {
    struct Case {
        const char* what;
        int allocationsBefore;
    } cases[] = {{"the player", 0}, {"the castle", 1}};
    for (const Case& c : cases) {
        ResetGameState();
        FailGameAllocationAfter(c.allocationsBefore);
        EXPECT_EQ(Frame(1000, Holding({KEY_Z})), -1) << c.what;
        EXPECT_FALSE(play.playActive) << c.what;
        EXPECT_EQ(play.prevKeys, Holding({})) << c.what << ": prevKeys not yet filled";
        EXPECT_TRUE(CallsOf(Op::SnapshotKeys).empty()) << c.what;
    }

    // A weight: the frame ends before drawing and before prevKeys is updated.
    ResetGameState();
    Frame(1000);
    Frame(1016);
    scripted.calls.clear();
    FailGameAllocationAfter(0);
    EXPECT_EQ(Frame(1032, Holding({KEY_Z})), -1);
    EXPECT_TRUE(CallsOf(Op::DrawImage).empty());
    EXPECT_EQ(play.prevKeys, Holding({}));
}

}  // namespace
