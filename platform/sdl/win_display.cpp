// The game's window on the Windows desktop. Its icon and its manifest come
// from the program's resources (packaging/windows/): SDL gives the window the
// program's first icon, and the manifest says the program handles the
// display's scale itself, on each monitor, so Windows never stretches (and
// smooths) its pixels.
//
// The scale: each game pixel is a square block of whole device pixels, never
// smoothed. At a scale between whole numbers (125 %, 150 %, 175 %) the block
// is the whole number nearest the scale (a half rounds up: 150 % shows each
// pixel as 2 x 2), so the window stands about as large beside other windows
// as Windows would have made it; but never larger than the monitor's work
// area holds, frame and all, so that the whole game is always on the screen.
#include <windows.h>

#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/sdl_state.h"

void PrepareDisplay() {
    // SDL would hold Windows' timer at 1 ms from its start to its end; the
    // game holds it itself, only while frames run (win_clock.cpp).
    SDL_SetHint(SDL_HINT_TIMER_RESOLUTION, "0");
}

std::string WhyNoDisplay() { return "Windows offered no desktop to open a window on"; }

int GamePixelScale(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    float dpi = 96.0f;
    if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || dpi <= 0.0f) dpi = 96.0f;
    int scale = std::max(1, static_cast<int>(std::floor(dpi / 96.0f + 0.5f)));
    SDL_Rect area{};
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &area) == 0) {
        while (scale > 1 && (SCREEN_WIDTH * scale + left + right > area.w ||
                             SCREEN_HEIGHT * scale + top + bottom > area.h)) {
            --scale;
        }
    }
    return scale;
}

// GDI's stretch with COLORONCOLOR takes the nearest pixel and blends
// nothing; it is many times quicker than SDL's own scaled blit.
bool ShowScreenStretched(SDL_Window* window, SDL_Surface* screen, int scale) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS ||
        screen->format->BytesPerPixel != 4) {
        return false;
    }
    BITMAPINFO bitmap{};
    bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
    bitmap.bmiHeader.biWidth = screen->w;
    bitmap.bmiHeader.biHeight = -screen->h;  // top row first
    bitmap.bmiHeader.biPlanes = 1;
    bitmap.bmiHeader.biBitCount = 32;
    bitmap.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(info.info.win.window);
    if (dc == nullptr) return false;
    SetStretchBltMode(dc, COLORONCOLOR);
    const int shown = StretchDIBits(dc, 0, 0, screen->w * scale, screen->h * scale, 0, 0, screen->w,
                                    screen->h, screen->pixels, &bitmap, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(info.info.win.window, dc);
    return shown != 0;
}
