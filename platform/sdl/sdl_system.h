// What the SDL layer asks of the system it runs on: the inner seam between
// the sdl_* files, the same on every desktop, and each system's own files,
// which fulfil all of it (CMake picks them: linux_, posix_, x11_ and
// fontconfig_ files on Linux, win_ files on Windows). Each system also
// gives the seam's clock, NowMs and SleepMs (posix_clock.cpp, win_clock.cpp).
// Internal to platform/sdl/.
#pragma once

#include <SDL.h>

#include <string>

// ---- Start-up and shut-down ----------------------------------------------

// linux_display.cpp, win_display.cpp: what the system's windows need before
// SDL opens its video (called before the font search starts, since it may
// change the environment; on Linux, a Wayland session's own protocol is
// preferred, X11 where it cannot be had), and why no display could be had
// (for the one line a failed start prints).
void PrepareDisplay();
std::string WhyNoDisplay();

// linux_single_copy_lock.cpp, win_single_copy_lock.cpp: false when a copy
// of the game already runs for this user (it has been asked to come to the
// front).
bool AcquireSingleCopyLock();
void ReleaseSingleCopyLock();
// True when another copy was started since the last call.
bool AnotherCopyKnocked();

// posix_quiet_output.cpp, win_quiet_output.cpp: while one of these lives,
// with the log switched off, nothing reaches standard error.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// ---- The window ------------------------------------------------------------

// linux_display.cpp, win_display.cpp: the flags a window needs to learn
// its display's scale: Wayland gives a high-density window pixels of its
// own at the output's whole scale.
Uint32 WindowFlagsForScale();

// x11_display.cpp, win_display.cpp: what the desktop asks of the game's
// window, for screen_scale.h's rule: its scale (1.0 at 100 %), and the room
// its usable area leaves the client area once the window's frame is
// counted (0 where nothing limits it). A window whose pixels the compositor
// scales itself (Wayland) is asked nothing: its scale is 1.
struct DesktopScale {
    double scale = 1.0;
    int roomWidth = 0;
    int roomHeight = 0;
};
DesktopScale AskDesktopScale(SDL_Window* window);
// Watches the window for a change of scale on its own display (Windows'
// WM_DPICHANGED), which DesktopScaleChanged then says, once.
void WatchDesktopScale(SDL_Window* window);
bool DesktopScaleChanged();
// Shows rows [firstRow, firstRow + rows) of the 640 x 480 screen in the
// window with each pixel a block of scale x scale device pixels, by the
// system's own nearest-pixel stretch; false where the system has none (the
// game enlarges it itself then).
bool ShowScreenStretched(SDL_Window* window, SDL_Surface* screen, int scale, int firstRow, int rows);

// x11_window_loss.cpp, win_window_loss.cpp: a window destroyed under the
// game ends it normally.
void EndOnLostWindow();
void CheckWindowStillThere();

// posix_hang_up.cpp, win_hang_up.cpp: a hang-up ends the game like a close.
void EndOnHangUp();
bool HungUp();

// ---- Drawing ---------------------------------------------------------------

// posix_clock.cpp, win_clock.cpp: whether frames run now, or wait while the
// window is in the background; told at every change. Windows keeps its
// timer at its finest period (1 ms) only while they run: frame pacing's
// sleeps need it, a game waiting in the background does not, and a laptop's
// battery pays for it.
void FramesRunning(bool running);

// linux_drawing_path.cpp, win_drawing_path.cpp: what the system says about
// drawing. Whether a GPU renderer is worth trying before the software path,
// and the wait for the display's next refresh after a frame shown on the
// software path, where the system offers one.
bool GpuWorthTrying();
void WaitForRefreshAfterPresent();

// ---- Files -----------------------------------------------------------------

// posix_picture_file.cpp, win_picture_file.cpp: a regular file opened for
// reading, without blocking on anything else; nullptr for a missing file or
// anything that is not a regular file.
SDL_RWops* OpenPictureFile(const char* path);

// fontconfig_font_search.cpp, win_font_search.cpp: the default font's file
// is looked for while the window opens; WaitForFontSearch gives the answer
// (nullptr for none).
struct FontFile {
    std::string path;
    int index = 0;
};
void StartFontSearch();
const FontFile* WaitForFontSearch();
