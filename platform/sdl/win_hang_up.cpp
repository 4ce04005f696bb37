// Windows has no hang-up signal; a session that ends closes the window.
#include "platform/sdl/sdl_system.h"

void EndOnHangUp() {}
bool HungUp() { return false; }
