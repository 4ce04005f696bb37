// The title scene's own state, kept for the whole run.
#pragma once

#include "platform/platform.h"

struct TitleState {
    // Set in the first frame of each visit once prevKeys is filled; cleared
    // when the scene hands over to play, so the next visit fills it again.
    bool titleArmed;
    KeySnapshot prevKeys;
};

extern TitleState titleState;
