// The title screen: the darkened field under the title picture; a fresh Z
// starts a game.
#pragma once

#include "scenes/scenes.h"

SceneCode RunTitleScene(ImageSet images);
