// A game closed in any state: the program ends with status 0 and, at exit,
// every object of the game is destroyed (under LeakSanitizer a leak would
// change the exit status).
#include "tests/support/game_test_support.h"

namespace {

enum class ClosedOn { Title, LiveGame, ResultScreen };

// Plays until the given state, with weights and enemies on the field, then
// closes the window; ends the process as the program would.
void PlayThenClose(ClosedOn where) {
    ResetGameState();
    scripted.recording = false;
    scripted.onFrame = [where](int frame) {
        KeySnapshot keys{};
        if (frame == 1) keys[KEY_Z] = 1;
        if (play.playActive && frame % 30 == 0) keys[KEY_Z] = 1;
        scripted.keys = keys;
        switch (where) {
            case ClosedOn::Title: return frame == 1 ? -1 : 0;
            case ClosedOn::LiveGame: return play.enemies.size() >= 2 && !play.drops.empty() ? -1 : 0;
            case ClosedOn::ResultScreen: return play.gameOver && !play.enemies.empty() ? -1 : 0;
        }
        return 0;
    };
    std::exit(GameMain());
}

TEST(ExitTest, AGameClosedInAnyStateEndsCleanly) {
    for (ClosedOn where : {ClosedOn::Title, ClosedOn::LiveGame, ClosedOn::ResultScreen}) {
        EXPECT_EXIT(PlayThenClose(where), ::testing::ExitedWithCode(0), "") << static_cast<int>(where);
    }
}

}  // namespace
