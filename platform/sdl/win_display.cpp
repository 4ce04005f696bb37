// The game's window on the Windows desktop. Its icon and its manifest come
// from the program's resources (packaging/windows/): SDL gives the window the
// program's first icon, and the manifest says the program handles the
// display's scale itself, on each monitor, so Windows never stretches (and
// smooths) its pixels. How it meets the scale is screen_scale.h's rule,
// the same as on X; Windows tells the monitor's scale and its work area,
// and, once the window exists (hidden, until it has its size), its frame.
// A change of scale on the window's own monitor (the player's Settings,
// while the game runs) comes as WM_DPICHANGED, with the new scale; Windows
// sends it straight to the window's procedure, past the message queue that
// SDL's message hook watches, so the game's own subclass of the window
// (comctl32's SetWindowSubclass, over SDL's procedure) notes it.
#include <windows.h>

#include <SDL_syswm.h>
#include <commctrl.h>

#include <atomic>

#include "platform/sdl/sdl_state.h"

namespace {

std::atomic<bool> scaleChanged{false};
// The scale Windows last said the window is at (WM_DPICHANGED's own word,
// moved to another monitor or not); 0 until it says.
std::atomic<int> announcedDpi{0};

LRESULT CALLBACK OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR) {
    constexpr UINT DPI_CHANGED = 0x02E0;  // WM_DPICHANGED, Windows 8.1 and later
    if (message == DPI_CHANGED) {
        announcedDpi = HIWORD(wParam);
        scaleChanged = true;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void PrepareDisplay() {
    // SDL would hold Windows' timer at 1 ms from its start to its end; the
    // game holds it itself, only while frames run (win_clock.cpp).
    SDL_SetHint(SDL_HINT_TIMER_RESOLUTION, "0");
}

// The game sizes its window in device pixels itself: SDL's own scaling of
// window sizes stays off.
Uint32 WindowFlagsForScale() { return 0; }

std::string WhyNoDisplay() { return "Windows offered no desktop to open a window on"; }

DesktopScale AskDesktopScale(SDL_Window* window) {
    DesktopScale desktop;
    const int display = SDL_GetWindowDisplayIndex(window);
    float dpi = static_cast<float>(announcedDpi.load());
    if (dpi <= 0.0f && (display < 0 || SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0)) dpi = 96.0f;
    if (dpi > 0.0f) desktop.scale = dpi / 96.0;
    SDL_Rect area{};
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &area) == 0) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
        desktop.roomWidth = area.w - left - right;
        desktop.roomHeight = area.h - top - bottom;
    }
    return desktop;
}

void WatchDesktopScale(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WINDOWS) {
        SetWindowSubclass(info.info.win.window, OnWindowMessage, 1, 0);
    }
}

bool DesktopScaleChanged() { return scaleChanged.exchange(false); }

// GDI's stretch with COLORONCOLOR takes the nearest pixel and blends
// nothing; it is many times quicker than SDL's own scaled blit. The band is
// given as a picture of its own, top row first.
bool ShowScreenStretched(SDL_Window* window, SDL_Surface* screen, int scale, int firstRow, int rows) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS ||
        screen->format->BytesPerPixel != 4) {
        return false;
    }
    BITMAPINFO bitmap{};
    bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
    bitmap.bmiHeader.biWidth = screen->w;
    bitmap.bmiHeader.biHeight = -rows;  // top row first
    bitmap.bmiHeader.biPlanes = 1;
    bitmap.bmiHeader.biBitCount = 32;
    bitmap.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(info.info.win.window);
    if (dc == nullptr) return false;
    SetStretchBltMode(dc, COLORONCOLOR);
    const void* band =
        static_cast<const Uint8*>(screen->pixels) + static_cast<size_t>(firstRow) * screen->pitch;
    const int shown = StretchDIBits(dc, 0, firstRow * scale, screen->w * scale, rows * scale, 0, 0, screen->w,
                                    rows, band, &bitmap, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(info.info.win.window, dc);
    return shown != 0;
}
