#include "tests/support/game_test_support.h"
#include "title/title.h"

namespace {

using TitleSceneTest = GameTest;

// Runs title frames with Z held (1) or not (0) and returns the frame that
// left the title, or -1.
int FrameThatStarts(const std::vector<int>& zHeld) {
    for (size_t frame = 0; frame < zHeld.size(); ++frame) {
        scripted.keys = zHeld[frame] ? Holding({KEY_Z}) : Holding({});
        if (RunTitleScene(NumberedImages()) == SCENE_PLAY) return static_cast<int>(frame);
    }
    return -1;
}

TEST_F(TitleSceneTest, OnlyAFreshPressOfZStartsAGame) {
    struct Case {
        const char* what;
        std::vector<int> zHeld;
        int startsAt;
    } cases[] = {
        {"held in the visit's first frame and kept down", {1, 1, 1, 1}, -1},
        {"released for one frame, then pressed", {1, 0, 1}, 2},
        {"pressed in the second frame", {0, 1}, 1},
        {"never pressed", {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        // Without this, a case would begin with the keys and arming left by the one before.
        ResetGameState();
        EXPECT_EQ(FrameThatStarts(c.zHeld), c.startsAt) << c.what;
    }
}

TEST_F(TitleSceneTest, EveryKeyButZIsIgnored) {
    KeySnapshot allButZ;
    allButZ.fill(1);
    allButZ[KEY_Z] = 0;
    scripted.keys = Holding({});
    RunTitleScene(NumberedImages());
    for (const KeySnapshot& keys : {allButZ, Holding({}), allButZ}) {
        scripted.keys = keys;
        EXPECT_EQ(RunTitleScene(NumberedImages()), SCENE_TITLE);
    }
}

TEST_F(TitleSceneTest, EachVisitStartsDisarmed) {
    // The first visit leaves at frame 1, which disarms the scene.
    ASSERT_EQ(FrameThatStarts({0, 1}), 1);
    // Back on the title with Z still held from the last scene: it must be
    // released and pressed again.
    EXPECT_EQ(FrameThatStarts({1, 1, 0, 1}), 3);
}

TEST_F(TitleSceneTest, DrawsTheDarkenedFieldUnderTheTitle) {
    RunTitleScene(NumberedImages());
    // Each picture over the one before: the field darkened, the title on
    // top at full brightness, and nothing else.
    const auto images = CallsOf(Op::DrawImage);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(CallsOf(Op::DrawRect).size() + CallsOf(Op::DrawTextAt).size(), 0u);
    const Tint half{128, 128, 128}, full{255, 255, 255};
    EXPECT_EQ(images[0].image, 1);  // background
    EXPECT_EQ(images[0].tint, half);
    EXPECT_EQ(images[1].image, 2);  // castle
    EXPECT_EQ(images[1].x, 540);
    EXPECT_EQ(images[1].y, 0);
    EXPECT_EQ(images[1].tint, half);
    EXPECT_EQ(images[2].image, 3);  // title
    EXPECT_EQ(images[2].tint, full);
    EXPECT_EQ(scripted.tint, full);
}

}  // namespace
