// Frames allocate nothing on the heap but the new Actors of the field: the
// title, live frames in which nothing is dropped or spawned, and the result
// screen run without a single allocation.
#include "tests/support/game_test_support.h"

namespace {

TEST(FrameAllocationTest, SteadyFramesAllocateNothing) {
    ResetGameState();
    scripted.recording = false;
    scripted.now = 50000;
    // Frame counts of allocations, taken at the start of chosen frames.
    long long atTitle = 0, titleAllocations = -1, atLive = 0, liveAllocations = -1, atResult = 0,
              resultAllocations = -1;
    scripted.onFrame = [&](int frame) {
        KeySnapshot keys{};
        if (frame == 10) atTitle = AllocationsMade();
        if (frame == 100) titleAllocations = AllocationsMade() - atTitle;
        if (frame == 101) keys[KEY_Z] = 1;  // into play, nothing dropped
        if (frame == 110) atLive = AllocationsMade();
        if (frame == 250) liveAllocations = AllocationsMade() - atLive;  // before the first spawn
        if (frame == 251) {                                              // bring the castle down
            play.castle->hp = 1;
            play.enemies.push_back(std::make_unique<Actor>(Actor{{539.0, 336.0, 8}, 2.5, 0.0, 3}));
        }
        if (frame == 260) atResult = AllocationsMade();
        if (frame == 400) resultAllocations = AllocationsMade() - atResult;
        scripted.keys = keys;
        return frame == 400 ? -1 : 0;
    };
    ASSERT_EQ(GameMain(), 0);
    ASSERT_TRUE(play.gameOver);
    EXPECT_EQ(titleAllocations, 0);
    EXPECT_EQ(liveAllocations, 0);
    EXPECT_EQ(resultAllocations, 0);
}

}  // namespace
