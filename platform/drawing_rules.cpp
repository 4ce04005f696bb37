/*
 * Stateless integer arithmetic that packs and tints colours, clips rectangles and cuts tile grids;
 * TileOf counts on TilesBeginInside having accepted the same grid first.
 */
#include "platform/drawing_rules.h"

#include <algorithm>
#include <cstdint>

int ClampChannel(int value) { return std::clamp(value, 0, 255); }

// The screen is 32-bit XRGB; the value does not depend on the platform having
// started, so colours made during static initialisation are right.
ColorValue MakeColor(int r, int g, int b) {
    // Unclamped, an out-of-range channel would spill into its neighbours; (300, -5, 16) packs as
    // 0xFF0010.
    return (ClampChannel(r) << 16) | (ClampChannel(g) << 8) | ClampChannel(b);
}

void TintChannels(ColorValue color, int tintR, int tintG, int tintB, int& r, int& g, int& b) {
    r = ((color >> 16) & 0xFF) * tintR / 255;
    g = ((color >> 8) & 0xFF) * tintG / 255;
    b = (color & 0xFF) * tintB / 255;
}

bool RectangleOnScreen(int x1, int y1, int x2, int y2, Region& area) {
    const int left = std::clamp(std::min(x1, x2), 0, SCREEN_WIDTH);
    const int right = std::clamp(std::max(x1, x2), 0, SCREEN_WIDTH);
    const int top = std::clamp(std::min(y1, y2), 0, SCREEN_HEIGHT);
    const int bottom = std::clamp(std::max(y1, y2), 0, SCREEN_HEIGHT);
    // Filled in even when the answer is false; x from 600 to 700 gives left 600 and width 40.
    area = Region{left, top, right - left, bottom - top};
    return left != right && top != bottom;
}

bool TilesBeginInside(int count, int across, int tileWidth, int tileHeight, int width, int height) {
    for (int i = 0; i < count; ++i) {
        // Widened before multiplying, so large tile sizes cannot overflow int; across must not be
        // zero.
        const int64_t left = int64_t{i % across} * tileWidth;
        const int64_t top = int64_t{i / across} * tileHeight;
        if (left >= width || top >= height) return false;
    }
    return true;
}

Region TileOf(int i, int across, int tileWidth, int tileHeight, int width, int height) {
    const int left = (i % across) * tileWidth;
    const int top = (i / across) * tileHeight;
    // In a picture 100 wide, tile 1 of width 64 starts at 64 and keeps 36 columns.
    return Region{left, top, std::min(tileWidth, width - left), std::min(tileHeight, height - top)};
}
