// What Windows says about drawing. The game draws with SDL's software
// renderer into the window's surface: the cost of its small frames is a
// fraction of setting up Direct3D, and it is the same road on every
// Windows, with or without a GPU driver.
//
// A software present is handed to the desktop compositor (always running
// since Windows 8, and on Windows 7 with Aero), which shows it at the
// display's next refresh; DwmFlush returns then. Waiting for it after each
// present keeps the game's frames in step with the display, so no frame is
// shown twice or never, as PresentFrame promises. Where the compositor does
// not run (Windows 7's basic themes, or Wine, which says so), frames are
// paced by their 16 ms alone.
#include <windows.h>

#include <dwmapi.h>

#include "platform/sdl/sdl_system.h"

bool GpuWorthTrying() { return false; }

void WaitForRefreshAfterPresent() {
    BOOL composed = FALSE;
    if (SUCCEEDED(DwmIsCompositionEnabled(&composed)) && composed) DwmFlush();
}
