// What every implementation of the seam draws alike: the screen, colour
// values and tints, the half-open rectangle, and how tiles are cut from a
// picture. MakeColor itself is defined here, once.
#pragma once

#include "platform/platform.h"

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

struct Region {
    int x, y, w, h;
};

int ClampChannel(int value);

// A colour value's channels scaled by a tint, each truncated: value * tint / 255.
void TintChannels(ColorValue color, int tintR, int tintG, int tintB, int& r, int& g, int& b);

// The columns from the smaller x up to, not including, the larger, and
// likewise the rows, cut to the screen first so that far-off corners cannot
// overflow. False when nothing is left to fill.
bool RectangleOnScreen(int x1, int y1, int x2, int y2, Region& area);

// Whether every tile of the grid begins inside a picture of this size; one
// that would begin on or past an edge fails the whole call.
bool TilesBeginInside(int count, int across, int tileWidth, int tileHeight, int width, int height);
// Tile i, cut short where it runs past the right or bottom edge.
Region TileOf(int i, int across, int tileWidth, int tileHeight, int width, int height);
