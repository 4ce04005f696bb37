// Every key the game can see, by where it sits on the keyboard: its
// DirectInput scan code (what KeySnapshot is indexed by), and the name each
// implementation of the seam hears it by.
#pragma once

#include <cstddef>

struct KeyPosition {
    unsigned char scanCode;   // DirectInput
    int sdlScancode;          // SDL_Scancode; 0 where SDL has no name for it
    const char* browserCode;  // KeyboardEvent.code; nullptr where the browser has none
};

// A scan code stands twice where the browser knows a key by an older name too.
extern const KeyPosition KEY_POSITIONS[];
extern const size_t KEY_POSITION_COUNT;
