// What every scene shares, and what the shell hands them: the picture set,
// the codes a scene frame returns, and the fresh-press test. The scenes and
// the shell include this; it includes nothing of theirs.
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
// value is an error; SCENE_ERROR is the one the scenes use.
using SceneCode = int;
constexpr SceneCode SCENE_TITLE = 0;
constexpr SceneCode SCENE_PLAY = 100;
constexpr SceneCode SCENE_ERROR = -1;

// Held in this frame's snapshot and not in the previous one. A scene fills
// its previous snapshot with 1s when it starts anew, so a key still held
// across a change of scene never counts.
inline bool FreshlyPressed(const KeySnapshot& keys, const KeySnapshot& previous, int key) {
    return keys[key] != 0 && previous[key] == 0;
}
