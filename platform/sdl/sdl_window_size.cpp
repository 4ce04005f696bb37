// The window's size at the scale the game shows its screen at. The client
// area is sized; a window the compositor scales (Wayland) keeps its 640 x 480
// of the session's units. A new window is centred on its display; one the
// desktop's scale changed under keeps its place, around its middle, as far
// as the display's usable area lets it stand wholly inside.
#include <algorithm>

#include "platform/sdl/sdl_state.h"

namespace {

int Clamp(int value, int low, int high) { return high < low ? low : std::min(std::max(value, low), high); }

}  // namespace

void SizeWindowForScale(const ScreenScale* before) {
    if (sdl.compositorScales) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl.window, &x, &y);
    const bool centre = before == nullptr;
    // The size it had, as the game gave it: Windows' own answer to a change
    // of scale may have sized it already.
    const int width = centre ? 0 : before->width, height = centre ? 0 : before->height;
    SDL_SetWindowSize(sdl.window, sdl.scale.width, sdl.scale.height);
    const int display = SDL_GetWindowDisplayIndex(sdl.window);
    if (display < 0) return;
    if (centre) {
        SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        return;
    }
    x += (width - sdl.scale.width) / 2;
    y += (height - sdl.scale.height) / 2;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) == 0) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(sdl.window, &top, &left, &bottom, &right);
        x = Clamp(x, area.x + left, area.x + area.w - right - sdl.scale.width);
        y = Clamp(y, area.y + top, area.y + area.h - bottom - sdl.scale.height);
    }
    SDL_SetWindowPosition(sdl.window, x, y);
}
