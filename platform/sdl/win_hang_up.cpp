// Windows has no hang-up signal; a session that ends closes the window.
#include "platform/sdl/sdl_state.h"

void EndOnHangUp() {}
bool HungUp() { return false; }
