// Hours of play through the real frame loop, with a scripted player that
// moves and drops weights: nothing fails, nothing is kept that should not
// be, and memory does not grow with time.
#include <algorithm>

#include "tests/support/game_test_support.h"

namespace {

constexpr long long FRAMES_PER_HOUR = 3600LL * 1000 / 16;

TEST(LongGameTest, TwoHoursOfPlayKeepMemoryFlat) {
    ResetGameState();
    scripted.recording = false;
    scripted.now = 1000;

    long long playFrames = 0;
    int games = 0;
    size_t mostActors = 0;
    std::vector<long long> heapOnTitle;  // at the start of each visit to the title
    heapOnTitle.reserve(10000);          // so that its own growth is not measured
    bool wasActive = false;
    int titleFrames = 0;

    scripted.onFrame = [&](int frame) {
        KeySnapshot keys{};
        if (!play.playActive) {
            if (wasActive) ++games;
            wasActive = false;
            if (++titleFrames == 3) heapOnTitle.push_back(AllocationsLive());
            if (titleFrames % 10 == 5) keys[KEY_Z] = 1;
        } else {
            wasActive = true;
            titleFrames = 0;
            if (!play.gameOver) ++playFrames;
            mostActors = std::max(mostActors, play.drops.size() + play.enemies.size());
            // Sweep the field back and forth, faster now and then, dropping a
            // weight every 40 frames; on the result screen, tap Z.
            const bool right = (frame / 540) % 2 == 0;
            keys[right ? KEY_RIGHT : KEY_LEFT] = 1;
            if (frame % 300 < 60) keys[KEY_X] = 1;
            if (frame % 40 == 0) keys[KEY_Z] = 1;
            if (play.gameOver && frame % 90 == 0) keys[KEY_Z] = 1;
        }
        scripted.keys = keys;
        return playFrames >= 2 * FRAMES_PER_HOUR ? -1 : 0;
    };

    ASSERT_EQ(GameMain(), 0);
    EXPECT_EQ(scripted.messageBoxes, 0);
    EXPECT_GE(playFrames, 2 * FRAMES_PER_HOUR);
    EXPECT_GT(games, 10) << "the castle fell and games began again";
    EXPECT_LT(mostActors, 200u);

    // Every visit to the title finds as many allocations live as the first
    // one left: no game leaves anything behind.
    ASSERT_GT(heapOnTitle.size(), 10u);
    const auto [least, most] = std::minmax_element(heapOnTitle.begin() + 1, heapOnTitle.end());
    EXPECT_EQ(*most - *least, 0) << "allocations live on the title, from " << *least << " to " << *most;
    RecordProperty("games", games);
    RecordProperty("hours_of_play", std::to_string(playFrames / static_cast<double>(FRAMES_PER_HOUR)));
}

}  // namespace
