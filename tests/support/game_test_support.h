// Shared by the game's tests: a fresh start for the stand-in platform and for
// every scene's static state, and a few ways to script frames.
#pragma once

#include <gtest/gtest.h>

#include "play/play_state.h"
#include "shell/frame_pacing_state.h"
#include "shell/shell.h"
#include "tests/support/scripted_platform.h"
#include "title/title_state.h"

inline void ResetGameState() {
    ResetScriptedPlatform();
    titleState = TitleState{};
    play = PlayState{};
    pacing = PacingState{};
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
    void TearDown() override { ResetGameState(); }
};

// A snapshot with the given keys held.
inline KeySnapshot Holding(std::initializer_list<int> keys) {
    KeySnapshot s{};
    for (int k : keys) s[k] = 1;
    return s;
}

// The ImageSet the scripted loaders hand out after a start-up: 1 to 12.
inline ImageSet NumberedImages() { return ImageSet{1, 2, 3, 4, {5, 6, 7}, {8, 9, 10}, {11, 12}}; }
