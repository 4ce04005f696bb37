// The game shell: start-up, the scene loop and frame pacing, and the few
// things every scene shares.
#pragma once

#include "platform/platform.h"

// Every picture the game uses, loaded once at start-up and handed to each
// scene frame by value.
struct ImageSet {
    ImageHandle backImage;
    ImageHandle castleImage;
    ImageHandle titleImage;
    ImageHandle cursorImage;
    ImageHandle weaponTiles[3];
    ImageHandle enemyTiles[3];
    ImageHandle gaugeTiles[2];
};

// What a scene frame returns: the scene to run in the next frame. Any other
// value is an error.
using SceneCode = int;
constexpr SceneCode SCENE_TITLE = 0;
constexpr SceneCode SCENE_PLAY = 100;

// Milliseconds from one clock reading to a later one. The clock keeps only 31
// bits, so the difference is taken modulo 2^31 and survives its wrap.
inline int MsBetween(int earlier, int later) {
    return static_cast<int>((static_cast<unsigned>(later) - static_cast<unsigned>(earlier)) &
                            0x7FFFFFFFu);
}

// The clock reading `ms` milliseconds after `reading`, wrapped as the clock wraps.
inline int ClockAfter(int reading, int ms) {
    return static_cast<int>((static_cast<unsigned>(reading) + static_cast<unsigned>(ms)) & 0x7FFFFFFFu);
}

// Pure blue, made before the platform starts.
extern const ColorValue blueColor;

// The program: start-up, the frame loop, shut-down. Its result is the exit
// status: -1 when start-up failed, 0 otherwise.
int GameMain();

// Configures and starts the platform and loads every picture into images.
// -1 (and images untouched) when the platform cannot start.
int InitGame(ImageSet& images);

// Keeps frames at least 16 ms apart and draws the measured frame rate.
void PaceFrame();
