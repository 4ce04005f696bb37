// The play scene: a live game until the castle falls, then the result screen
// until a fresh Z returns to the title.
#pragma once

#include "scenes/scenes.h"

// SCENE_PLAY to stay, SCENE_TITLE after leaving the result screen,
// SCENE_ERROR when an object of the game could not be created.
SceneCode RunPlayScene(ImageSet images);
