// The game shell, on top of everything: start-up, the scene loop that picks
// one scene frame per frame, and frame pacing.
#pragma once

#include "scenes/scenes.h"

// The program: start-up, the frame loop, shut-down. Its result is the exit
// status: -1 when start-up failed, 0 otherwise.
int GameMain();

// Configures and starts the platform and loads every picture into images.
// -1 (and images untouched) when the platform cannot start.
int InitGame(ImageSet& images);

// Keeps frames at least 16 ms apart and draws the measured frame rate.
void PaceFrame();
