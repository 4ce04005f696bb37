// The seam between the game and the machine. Game code reaches the window,
// the keyboard, the clock and the pictures only through these functions.
// Each implementation lives in a folder of its own below this one
// (platform/sdl/ for the desktop); the tests link a scripted stand-in.
//
// Waiting while the window is inactive: while the game's window does not
// have the focus or is minimised, PumpMessages, SnapshotKeys, ClearScreen,
// PresentFrame, DrawImage, DrawRect, DrawTextAt and DrawTextFormat do not
// return. They go on handling window events until the window is active
// again or the program must end; the clock runs on meanwhile. No other call
// waits.
//
// Results: the game tests only those of StartPlatform and PumpMessages. The
// other calls report -1 for what they could not do, which the game ignores.
//
// Parameters the platform ignores, kept so that the game's calls read as its
// design writes them: ChangeWindowMode's `windowed` (the game always runs in
// a window), LoadImageFile's and LoadImageTiles' `kind` (there is one kind
// of image), DrawImage's `transparent` (the game always passes 1) and
// DrawTextAt's `edgeColor` (the default font has no outline).
#pragma once

#include <array>

// ---- Types shared with the game ------------------------------------------

// One byte per DirectInput keyboard scan code: 1 while the key is held.
// Scan codes name physical key positions, whatever the keyboard layout.
constexpr int KEY_COUNT = 256;
using KeySnapshot = std::array<unsigned char, KEY_COUNT>;

constexpr int KEY_Z = 0x2C;
constexpr int KEY_X = 0x2D;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;

// Names a picture held by the platform. Any value the loaders did not hand
// out (a failed load gives -1) names no image and draws nothing.
using ImageHandle = int;
constexpr ImageHandle NO_IMAGE = -1;

// A colour in the screen's pixel format; the game only hands it back.
using ColorValue = int;

struct PlatformWindow;
using WindowHandle = PlatformWindow*;

// ---- Start-up and shut-down ----------------------------------------------

// Settings recorded before StartPlatform and applied when it runs. There is
// no full screen.
int ChangeWindowMode(int windowed);
// Up to 255 bytes of UTF-8 are kept; the rest is cut.
int SetWindowCaption(const char* caption);
// 0: nothing is logged anywhere and nothing is printed in normal play.
int SetLogFileEnabled(int enabled);

// 0 when the 640 x 480 window is open, shown and in front; -1 when it cannot
// be made or another copy of the game already runs (nothing is left behind
// then). A second call after a success returns 0 and changes nothing.
int StartPlatform();
// From now on drawing goes to a back buffer that PresentFrame shows.
int SelectBackBuffer();
// Closes the window and releases every picture.
int EndPlatform();
WindowHandle MainWindow();

// ---- Pictures --------------------------------------------------------------

// Only BMP and PNG files are read, told apart by their content, not their
// name. -1 when the file is missing, is not a regular file, or holds no
// readable picture.
ImageHandle LoadImageFile(const char* path, int kind);
// Cuts count tiles of tileWidth x tileHeight, row by row, into
// firstSlot[0..count-1]. A tile that runs past the right or bottom edge is
// cut short; one that would begin on or past an edge fails the whole call.
// On failure every slot is set to NO_IMAGE and -1 is returned.
int LoadImageTiles(const char* path, int count, int across, int down, int tileWidth, int tileHeight,
                   ImageHandle* firstSlot, int kind);

// ---- Frames ----------------------------------------------------------------

// 0 to go on, -1 once the window was closed or lost or the program was asked
// to end; from then on every call gives -1. Waits while the window is
// inactive.
int PumpMessages();
// Fills the back buffer with black.
int ClearScreen();
// Shows the back buffer unscaled, after the display's next vertical blank
// where the display offers one.
int PresentFrame();

// ---- Drawing ---------------------------------------------------------------

// Needs nothing of the platform: a colour made before start-up is the
// colour made after it.
ColorValue MakeColor(int r, int g, int b);
// Every later picture, rectangle and text has its red, green and blue scaled
// by value / 255 (each clamped to 0..255). Lasts across frames until the
// next call; (255, 255, 255) after start-up.
int SetDrawTint(int r, int g, int b);
// The whole picture unscaled, top-left corner at (x, y), cut off at the
// screen's edges. A picture with an alpha channel is blended by it; in one
// without, black (0, 0, 0) is left undrawn.
int DrawImage(int x, int y, ImageHandle image, int transparent);
// Fills the columns from the smaller x up to, not including, the larger, and
// likewise the rows; either corner may come first. `filled` must be non-zero:
// outlines are not offered, and 0 draws nothing and gives -1.
int DrawRect(int x1, int y1, int x2, int y2, ColorValue color, int filled);
// Text in the default font: 16 pixels high, fixed cells (8 pixels for ASCII,
// 16 for Japanese), not anti-aliased, top-left corner at (x, y).
int DrawTextAt(int x, int y, const char* text, ColorValue color, ColorValue edgeColor);
int DrawTextFormat(int x, int y, ColorValue color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// DrawTextFormat formats into a buffer of this size; longer text is cut.
constexpr int TEXT_FORMAT_BUFFER = 2048;

// ---- Input, time, messages --------------------------------------------------

// Fills all 256 bytes. Waits while the window is inactive.
int SnapshotKeys(KeySnapshot& keys);

// Milliseconds from a monotonic clock with an arbitrary origin, low 31 bits.
// It wraps to 0 after 2^31 ms; take differences with MsBetween.
int NowMs();
// Suspends the thread for about ms milliseconds; nothing for ms <= 0.
void SleepMs(int ms);

// Milliseconds from one clock reading to a later one, taken modulo 2^31 so
// that it survives the clock's wrap.
inline int MsBetween(int earlier, int later) {
    return static_cast<int>((static_cast<unsigned>(later) - static_cast<unsigned>(earlier)) & 0x7FFFFFFFu);
}

// The clock reading `ms` milliseconds after `reading`, wrapped as the clock
// wraps.
inline int ClockAfter(int reading, int ms) {
    return static_cast<int>((static_cast<unsigned>(reading) + static_cast<unsigned>(ms)) & 0x7FFFFFFFu);
}

// A modal box with an OK button and no icon, owned by the given window;
// returns once the player has closed it.
void ShowMessageBox(WindowHandle owner, const char* text, const char* caption);
