// On Windows a window destroyed under the game reaches SDL as a close, and
// SDL ends the game normally: there is nothing more to watch for.
#include "platform/sdl/sdl_system.h"

void EndOnLostWindow() {}
void CheckWindowStillThere() {}
