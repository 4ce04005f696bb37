#include "platform/sdl/sdl_state.h"

void ShowMessageBox(WindowHandle owner, const char* text, const char* caption) {
    // Flags 0: an OK button and no icon.
    SDL_ShowSimpleMessageBox(0, caption, text, reinterpret_cast<SDL_Window*>(owner));
}
