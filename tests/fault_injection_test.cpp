// Memory running out at each place the game creates an object or the entry
// of a list for it: the frame fails, the next frame shows the error box, and
// the program ends normally.
#include "tests/support/game_test_support.h"

namespace {

using FaultInjectionTest = GameTest;

struct Site {
    const char* name;
    // Arms the failure at the start of a frame, given the frame's number;
    // true once armed.
    std::function<bool(int frame)> arm;
    // Keys for the frame.
    std::function<KeySnapshot(int frame)> keys;
};

KeySnapshot PressZToStart(int frame) { return frame == 1 ? Holding({KEY_Z}) : Holding({}); }

TEST_F(FaultInjectionTest, EveryCreationSiteEndsInTheErrorBox) {
    const Site sites[] = {
        {"the player", [](int frame) { return frame == 2 && (FailGameAllocationAfter(0), true); },
         PressZToStart},
        {"the castle", [](int frame) { return frame == 2 && (FailGameAllocationAfter(1), true); },
         PressZToStart},
        {"a weight", [](int frame) { return frame == 10 && (FailGameAllocationAfter(0), true); },
         [](int frame) { return frame == 1 || frame == 10 ? Holding({KEY_Z}) : Holding({}); }},
        {"an enemy",
         [](int) {
             const bool spawning = play.playActive && MsBetween(play.playStart, scripted.now) >= 5000;
             return spawning && (FailGameAllocationAfter(0), true);
         },
         PressZToStart},
        {"a weight's entry in its list",
         [](int frame) { return frame == 10 && (FailListEntryAfter(0), true); },
         [](int frame) { return frame == 1 || frame == 10 ? Holding({KEY_Z}) : Holding({}); }},
        {"an enemy's entry in its list",
         [](int) {
             const bool spawning = play.playActive && MsBetween(play.playStart, scripted.now) >= 5000;
             return spawning && (FailListEntryAfter(0), true);
         },
         PressZToStart},
    };
    for (const Site& site : sites) {
        ResetGameState();
        scripted.now = 40000;
        int failedFrame = -1;
        scripted.onFrame = [&](int frame) {
            scripted.keys = site.keys(frame);
            if (failedFrame < 0 && site.arm(frame)) failedFrame = frame;
            return frame > 2000 ? -1 : 0;
        };
        EXPECT_EQ(GameMain(), 0) << site.name;
        ASSERT_GE(failedFrame, 0) << site.name;
        EXPECT_EQ(scripted.frames, failedFrame + 2) << site.name << ": the box comes in the next frame";
        EXPECT_EQ(CallsOf(Op::MessageBox).size(), 1u) << site.name;
        EXPECT_EQ(CallsOf(Op::PresentFrame).size(), static_cast<size_t>(failedFrame + 1)) << site.name;
        EXPECT_EQ(scripted.calls.back().op, Op::EndPlatform) << site.name;
    }
}

}  // namespace
