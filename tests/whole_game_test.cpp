// Two whole games through the real frame loop on the scripted platform: the
// title, a game left to fall, the result screen, and a second game that
// starts afresh.
#include <cstdio>
#include <string>

#include "tests/support/game_test_support.h"

namespace {

using WholeGameTest = GameTest;

enum class Stage { Title, Playing, Result, BackOnTitle, SecondGame, Done };

TEST_F(WholeGameTest, FromTheTitleThroughTheResultAndBack) {
    Stage stage = Stage::Title;
    int stageFrame = 0;
    int drops = 0;
    int resultFrames = 0;
    int secondGameStart = -1;

    scripted.now = 123456;
    scripted.onFrame = [&](int frame) {
        ++stageFrame;
        KeySnapshot keys{};
        switch (stage) {
            case Stage::Title:
                if (stageFrame == 3) keys = Holding({KEY_Z});
                if (play.playActive) stage = Stage::Playing, stageFrame = 0;
                break;
            case Stage::Playing:
                // Move about and drop a weight now and then, but not enough to
                // hold the castle.
                keys = Holding({KEY_RIGHT});
                if (stageFrame % 200 == 100) keys = Holding({KEY_Z, KEY_X, KEY_RIGHT});
                if (play.gameOver) stage = Stage::Result, stageFrame = 0;
                break;
            case Stage::Result:
                ++resultFrames;
                if (stageFrame == 80) keys = Holding({KEY_Z});
                if (!play.playActive) stage = Stage::BackOnTitle, stageFrame = 0;
                break;
            case Stage::BackOnTitle:
                if (stageFrame == 5) keys = Holding({KEY_Z});
                if (play.playActive) {
                    stage = Stage::SecondGame, stageFrame = 0;
                    secondGameStart = play.playStart;
                }
                break;
            case Stage::SecondGame:
                if (stageFrame == 3) stage = Stage::Done;
                break;
            case Stage::Done: return -1;
        }
        scripted.keys = keys;
        drops += static_cast<int>(play.drops.size() > 0);
        return frame > 20000 ? -1 : 0;
    };

    ASSERT_EQ(GameMain(), 0);
    ASSERT_EQ(stage, Stage::Done);
    EXPECT_GT(drops, 0);
    EXPECT_GT(resultFrames, 60) << "the result screen waits a second";

    // The record on the screen is the time the first game lasted.
    std::string record;
    for (const Call& c : CallsOf(Op::DrawTextFormat)) {
        if (c.text.rfind("記録", 0) == 0) record = c.text;
    }
    char expected[32];
    std::snprintf(expected, sizeof expected, "記録: %02d:%02d", play.recordMs / 60000,
                  play.recordMs / 1000 % 60);
    EXPECT_EQ(record, expected);
    EXPECT_EQ(play.recordMs % 16, 0) << "frames are 16 ms apart on this clock";
    EXPECT_GT(play.recordMs, 30000);

    // The second game began afresh.
    EXPECT_EQ(play.castle->hp, 100);
    EXPECT_EQ(play.gauge, 100);
    EXPECT_LE(play.player->x, 3.0);
    EXPECT_EQ(play.lastWaveTime, secondGameStart);
    EXPECT_TRUE(play.enemies.empty());
    EXPECT_EQ(CallsOf(Op::MessageBox).size(), 0u);
    EXPECT_EQ(CallsOf(Op::PresentFrame).size(), static_cast<size_t>(scripted.frames - 1));
}

}  // namespace
