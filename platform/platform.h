// The seam between the game and the machine. Game code reaches the window, the
// keyboard, the clock and the pictures only through these functions; the SDL
// layer (platform/sdl_*.cpp) implements them for real, and the tests link a
// scripted stand-in instead.
#pragma once

#include <array>

// ---- Types shared with the game ------------------------------------------

// One byte per DirectInput keyboard scan code: 1 while the key is held.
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

// Settings recorded before StartPlatform and applied when it runs.
int ChangeWindowMode(int windowed);
int SetWindowCaption(const char* caption);
int SetLogFileEnabled(int enabled);

// 0 when the window is open, shown and in front; -1 when it cannot be made or
// another copy of the game already runs (nothing is left behind then).
int StartPlatform();
int SelectBackBuffer();
int EndPlatform();
WindowHandle MainWindow();

// ---- Pictures --------------------------------------------------------------

// The kind of picture is told by the file's content. -1 when it cannot be read.
ImageHandle LoadImageFile(const char* path, int kind);
// Cuts count tiles, row by row, into firstSlot[0..count-1]. On failure every
// slot is set to NO_IMAGE and -1 is returned.
int LoadImageTiles(const char* path, int count, int across, int down, int tileWidth,
                   int tileHeight, ImageHandle* firstSlot, int kind);

// ---- Frames ----------------------------------------------------------------

// 0 to go on, -1 once the program must end. Waits while the window is
// inactive or minimised.
int PumpMessages();
int ClearScreen();
int PresentFrame();

// ---- Drawing ---------------------------------------------------------------

ColorValue MakeColor(int r, int g, int b);
int SetDrawTint(int r, int g, int b);
int DrawImage(int x, int y, ImageHandle image, int transparent);
int DrawRect(int x1, int y1, int x2, int y2, ColorValue color, int filled);
int DrawTextAt(int x, int y, const char* text, ColorValue color, ColorValue edgeColor);
int DrawTextFormat(int x, int y, ColorValue color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// DrawTextFormat formats into a buffer of this size; longer text is cut.
constexpr int TEXT_FORMAT_BUFFER = 2048;

// ---- Input, time, messages --------------------------------------------------

int SnapshotKeys(KeySnapshot& keys);
// Milliseconds since the system started, low 31 bits.
int NowMs();
void SleepMs(int ms);
// A modal box with an OK button, owned by the given window.
void ShowMessageBox(WindowHandle owner, const char* text, const char* caption);
