// The game's window on the Windows desktop. Its icon, and how it meets a
// scaled display, come from the program's resources (packaging/windows/):
// SDL gives the window the program's first icon, and the manifest leaves
// the scaling to Windows, so the window stays 640 x 480 in the desktop's
// units.
#include "platform/sdl/sdl_system.h"

void PrepareDisplay() {}

std::string WhyNoDisplay() { return "Windows offered no desktop to open a window on"; }
