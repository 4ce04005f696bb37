// The game's screen where it is shown scaled, as screen_scale.h's rule asks:
// 640 x 480 pixels of its own, drawn as the window is elsewhere, and shown
// at each present enlarged in whole blocks, and reduced where the rule says.
//
// SDL's own scaled blit takes 20 to 30 ms a frame to enlarge by 2 or 3. The
// block copy here takes a tenth of that, and a present copies only the
// rows that changed since the last: most of a frame is the same background
// (on the title screen, all but the frame rate), so a scaled frame costs
// about what one as drawn costs, for the game and the display server alike.
// The reduction is the game's own for the same reason: SDL's bilinear
// stretch cannot be asked for a band of rows without its edges coming out
// otherwise, and the game's gives, pixel for pixel, what a GPU's does.
#include <cmath>
#include <cstring>

#include "platform/sdl/sdl_state.h"

namespace {

// The layout every surface here shares with the window's: 4 bytes a pixel,
// blue first in memory, as the systems' stretches take them.
constexpr Uint32 SCREEN_FORMAT = SDL_PIXELFORMAT_RGB888;

bool SameLayout(const SDL_Surface* surface) {
    return surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
           surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF;
}

SDL_Surface* MakeSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SCREEN_FORMAT);
}

const Uint32* Row(const SDL_Surface* surface, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                           static_cast<size_t>(y) * surface->pitch);
}

Uint32* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                     static_cast<size_t>(y) * surface->pitch);
}

// A band of rows of the screen: [first, first + count).
struct Band {
    int first;
    int count;
};

// The rows that changed since the screen was last shown, in bands, each
// noted as shown; all of them where nothing is known of what is shown.
int ChangedBands(Band* bands, int most) {
    const size_t bytes = SCREEN_WIDTH * 4;
    int found = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const bool changed =
            sdl.shownStale || std::memcmp(Row(sdl.scaledScreen, y), Row(sdl.shownScreen, y), bytes);
        if (!changed) continue;
        std::memcpy(Row(sdl.shownScreen, y), Row(sdl.scaledScreen, y), bytes);
        if (found > 0 && bands[found - 1].first + bands[found - 1].count == y) {
            ++bands[found - 1].count;
        } else if (found < most) {
            bands[found++] = Band{y, 1};
        } else {
            // Too many apart: the last band reaches to this row.
            bands[found - 1].count = y + 1 - bands[found - 1].first;
        }
    }
    sdl.shownStale = false;
    return found;
}

// The device rows whose pixels are made of screen rows [first, first + count).
Band DeviceRows(const Band& rows) {
    if (!sdl.scale.Reduced()) return Band{rows.first * sdl.scale.blocks, rows.count * sdl.scale.blocks};
    int first = -1, last = -1;
    for (int y = 0; y < static_cast<int>(sdl.tapsDown.size()); ++y) {
        const ScaleTap& tap = sdl.tapsDown[y];
        const int end = rows.first + rows.count;
        if ((tap.from >= rows.first && tap.from < end) ||
            (tap.weight > 0 && tap.next >= rows.first && tap.next < end)) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return first < 0 ? Band{0, 0} : Band{first, last + 1 - first};
}

// a and b mixed, b by weight / 256: red and blue at once, then green.
Uint32 Blend(Uint32 a, Uint32 b, int weight) {
    if (weight == 0) return a;
    const Uint32 w = static_cast<Uint32>(weight), v = 256 - w;
    const Uint32 redBlue = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
    const Uint32 green = (((a & 0x00FF00) * v + (b & 0x00FF00) * w + 0x008000) >> 8) & 0x00FF00;
    return redBlue | green;
}

}  // namespace

void EnlargeInBlocks(const SDL_Surface* screen, SDL_Surface* out, int blocks, int first, int count) {
    for (int y = first; y < first + count; ++y) {
        const Uint32* from = Row(screen, y);
        Uint32* to = Row(out, y * blocks);
        Uint32* at = to;
        for (int x = 0; x < screen->w; ++x) {
            for (int i = 0; i < blocks; ++i) *at++ = from[x];
        }
        // The row once, then copied for the block's other rows.
        const size_t bytes = static_cast<size_t>(screen->w) * blocks * 4;
        for (int i = 1; i < blocks; ++i) std::memcpy(Row(out, y * blocks + i), to, bytes);
    }
}

std::vector<ScaleTap> ReductionTaps(int size, int game, int blocks) {
    std::vector<ScaleTap> taps(static_cast<size_t>(size));
    const double enlarged = static_cast<double>(game) * blocks;
    for (int i = 0; i < size; ++i) {
        // The centre of device pixel i, in the enlarged picture's pixels.
        const double at = (i + 0.5) * enlarged / size - 0.5;
        const double floor = std::floor(at);
        const int low = static_cast<int>(std::max(0.0, std::min(enlarged - 1, floor)));
        const int high = std::min(low + 1, static_cast<int>(enlarged) - 1);
        const int weight = at <= 0.0 ? 0 : static_cast<int>(std::lround((at - floor) * 256));
        taps[i] =
            ScaleTap{low / blocks, high / blocks, low / blocks == high / blocks ? 0 : std::min(weight, 256)};
    }
    return taps;
}

void ReduceScreen(const SDL_Surface* screen, SDL_Surface* out, const std::vector<ScaleTap>& across,
                  const std::vector<ScaleTap>& down, int firstRow, int rows) {
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const ScaleTap& row = down[y];
        const Uint32* fromRow = Row(screen, row.from);
        const Uint32* nextRow = Row(screen, row.next);
        Uint32* to = Row(out, y);
        for (size_t x = 0; x < across.size(); ++x) {
            const ScaleTap& column = across[x];
            const Uint32 top = Blend(fromRow[column.from], fromRow[column.next], column.weight);
            to[x] = row.weight == 0
                        ? top
                        : Blend(top, Blend(nextRow[column.from], nextRow[column.next], column.weight),
                                row.weight);
        }
    }
}

bool UseScaledScreen() {
    // Shown in the window's surface where the system cannot stretch it
    // itself, so there must be one, of the same layout (a window on X 30 bits
    // deep, or on Wayland, has none: a texture renderer serves there).
    SDL_Surface* window = SDL_GetWindowSurface(sdl.window);
    if (window == nullptr || !SameLayout(window)) return false;
    sdl.scaledScreen = MakeSurface(SCREEN_WIDTH, SCREEN_HEIGHT);
    sdl.shownScreen = MakeSurface(SCREEN_WIDTH, SCREEN_HEIGHT);
    sdl.shownStale = true;
    if (sdl.scale.Reduced()) {
        sdl.tapsAcross = ReductionTaps(sdl.scale.width, SCREEN_WIDTH, sdl.scale.blocks);
        sdl.tapsDown = ReductionTaps(sdl.scale.height, SCREEN_HEIGHT, sdl.scale.blocks);
    }
    if (sdl.scaledScreen != nullptr && sdl.shownScreen != nullptr) {
        sdl.renderer = SDL_CreateSoftwareRenderer(sdl.scaledScreen);
    }
    // Nothing is kept of a screen that cannot be drawn into: the path that
    // is tried next must not find it.
    if (sdl.renderer == nullptr) {
        ReleaseScaledScreen();
        return false;
    }
    sdl.canvas = sdl.scaledScreen;
    return true;
}

bool UseScreenTexture() {
    sdl.screenTexture =
        SDL_CreateTexture(sdl.renderer, SCREEN_FORMAT, SDL_TEXTUREACCESS_TARGET, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (sdl.screenTexture != nullptr && sdl.scale.Reduced()) {
        sdl.enlargedTexture =
            SDL_CreateTexture(sdl.renderer, SCREEN_FORMAT, SDL_TEXTUREACCESS_TARGET,
                              SCREEN_WIDTH * sdl.scale.blocks, SCREEN_HEIGHT * sdl.scale.blocks);
    }
    const bool made = sdl.screenTexture != nullptr &&
                      (sdl.enlargedTexture != nullptr || !sdl.scale.Reduced()) &&
                      SDL_SetTextureScaleMode(sdl.screenTexture, SDL_ScaleModeNearest) == 0 &&
                      (sdl.enlargedTexture == nullptr ||
                       SDL_SetTextureScaleMode(sdl.enlargedTexture, SDL_ScaleModeLinear) == 0) &&
                      SDL_SetRenderTarget(sdl.renderer, sdl.screenTexture) == 0;
    if (!made) ReleaseScaledScreen();
    return made;
}

void ForgetShownScreen() { sdl.shownStale = true; }

void ShowScaledScreen() {
    if (sdl.scaledScreen == nullptr) return;
    constexpr int MOST_BANDS = 16;
    Band bands[MOST_BANDS];
    const int count = ChangedBands(bands, MOST_BANDS);
    if (count == 0) return;
    if (!sdl.scale.Reduced()) {
        bool stretched = true;
        for (int i = 0; i < count && stretched; ++i) {
            stretched = ShowScreenStretched(sdl.window, sdl.scaledScreen, sdl.scale.blocks, bands[i].first,
                                            bands[i].count);
        }
        if (stretched) return;
    }
    SDL_Surface* window = SDL_GetWindowSurface(sdl.window);
    if (window == nullptr || !SameLayout(window)) return;
    SDL_Rect shown[MOST_BANDS];
    int rects = 0;
    for (int i = 0; i < count; ++i) {
        const Band rows = DeviceRows(bands[i]);
        if (rows.count == 0) continue;
        if (sdl.scale.Reduced()) {
            ReduceScreen(sdl.scaledScreen, window, sdl.tapsAcross, sdl.tapsDown, rows.first, rows.count);
        } else {
            EnlargeInBlocks(sdl.scaledScreen, window, sdl.scale.blocks, bands[i].first, bands[i].count);
        }
        shown[rects++] = SDL_Rect{0, rows.first, sdl.scale.width, rows.count};
    }
    SDL_UpdateWindowSurfaceRects(sdl.window, shown, rects);
}

void ShowScreenTexture() {
    SDL_SetRenderTarget(sdl.renderer, nullptr);
    // The whole window, in its own pixels: sdl2-compat (over SDL 3.2) keeps
    // the window's viewport at its size in the session's units where that
    // size changed while the screen's texture was the target, as it does
    // when a Wayland window first shows.
    SDL_Rect whole{0, 0, 0, 0};
    SDL_GetRendererOutputSize(sdl.renderer, &whole.w, &whole.h);
    SDL_RenderSetViewport(sdl.renderer, &whole);
    if (sdl.enlargedTexture != nullptr) {
        SDL_SetRenderTarget(sdl.renderer, sdl.enlargedTexture);
        SDL_RenderCopy(sdl.renderer, sdl.screenTexture, nullptr, nullptr);
        SDL_SetRenderTarget(sdl.renderer, nullptr);
        SDL_RenderCopy(sdl.renderer, sdl.enlargedTexture, nullptr, nullptr);
    } else {
        SDL_RenderCopy(sdl.renderer, sdl.screenTexture, nullptr, nullptr);
    }
    SDL_RenderPresent(sdl.renderer);
    SDL_SetRenderTarget(sdl.renderer, sdl.screenTexture);
}

void ReleaseScaledScreen() {
    for (SDL_Surface** surface : {&sdl.scaledScreen, &sdl.shownScreen}) {
        if (*surface != nullptr) SDL_FreeSurface(*surface);
        *surface = nullptr;
    }
    for (SDL_Texture** texture : {&sdl.screenTexture, &sdl.enlargedTexture}) {
        if (*texture != nullptr) SDL_DestroyTexture(*texture);
        *texture = nullptr;
    }
    sdl.tapsAcross.clear();
    sdl.tapsDown.clear();
}
