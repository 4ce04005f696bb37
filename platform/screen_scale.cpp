#include "platform/screen_scale.h"

#include <cmath>

#include "platform/drawing_rules.h"

namespace {

constexpr int LARGEST_BLOCK = 8;

bool Fits(int width, int height, int roomWidth, int roomHeight) {
    return (roomWidth <= 0 || width <= roomWidth) && (roomHeight <= 0 || height <= roomHeight);
}

}  // namespace

bool ScreenScale::Reduced() const {
    return width != SCREEN_WIDTH * blocks || height != SCREEN_HEIGHT * blocks;
}

ScreenScale WholeBlocks(int blocks) {
    return ScreenScale{blocks, SCREEN_WIDTH * blocks, SCREEN_HEIGHT * blocks};
}

ScreenScale ChooseScreenScale(double scale, int roomWidth, int roomHeight, bool compositorSized) {
    if (compositorSized && roomWidth > 0 && roomHeight > 0) {
        // The least whole number of blocks that is no smaller than the
        // window on either side, so that the picture is only ever reduced.
        int blocks = 1;
        while (blocks < LARGEST_BLOCK &&
               (SCREEN_WIDTH * blocks < roomWidth || SCREEN_HEIGHT * blocks < roomHeight)) {
            ++blocks;
        }
        return ScreenScale{blocks, roomWidth, roomHeight};
    }
    // A scale that cannot be read, or is out of all reason, is 100 %.
    if (!(scale >= 1.0) || scale > LARGEST_BLOCK) scale = 1.0;
    const int nearest = static_cast<int>(std::floor(scale + 0.5));
    if (Fits(SCREEN_WIDTH * nearest, SCREEN_HEIGHT * nearest, roomWidth, roomHeight))
        return WholeBlocks(nearest);
    if (scale < nearest) {
        const int width = static_cast<int>(std::lround(SCREEN_WIDTH * scale));
        const int height = static_cast<int>(std::lround(SCREEN_HEIGHT * scale));
        if (width > SCREEN_WIDTH && Fits(width, height, roomWidth, roomHeight)) {
            return ScreenScale{nearest, width, height};
        }
    }
    for (int blocks = nearest - 1; blocks > 1; --blocks) {
        if (Fits(SCREEN_WIDTH * blocks, SCREEN_HEIGHT * blocks, roomWidth, roomHeight))
            return WholeBlocks(blocks);
    }
    return WholeBlocks(1);
}
