// The game's palette: one small set of colours for every picture.
#pragma once

#include "canvas.h"

// Dark but not pure black, which a saved BMP keeps for pixels that are not drawn.
constexpr Argb INK = Rgb(28, 22, 40);
constexpr Argb TEXT = Rgb(246, 240, 228);

// The background blends top to mid over its first 150 rows and mid to low over the next 150.
constexpr Argb SKY_TOP = Rgb(70, 120, 196), SKY_MID = Rgb(100, 158, 218), SKY_LOW = Rgb(148, 198, 232);
constexpr Argb CLOUD = Rgb(240, 244, 250), CLOUD_SHADE = Rgb(200, 216, 238);
constexpr Argb HILL_FAR = Rgb(116, 150, 188), HILL_FAR_LIGHT = Rgb(138, 172, 204);
constexpr Argb HILL_NEAR = Rgb(76, 136, 102), HILL_NEAR_LIGHT = Rgb(98, 158, 110);
// The order in a Shading is base, light, dark; swapping the last two would light a shape from the
// bottom right.
constexpr Shading GRASS{Rgb(92, 164, 76), Rgb(136, 198, 92), Rgb(56, 118, 64)};
constexpr Shading PATH{Rgb(166, 124, 82), Rgb(198, 158, 106), Rgb(122, 88, 60)};
constexpr Shading STONE{Rgb(148, 146, 160), Rgb(190, 188, 200), Rgb(98, 96, 116)};
// Darker than STONE.dark, so the mortar still shows beside the shaded edge of a brick.
constexpr Argb STONE_DEEP = Rgb(68, 66, 86);
constexpr Shading ROOF{Rgb(184, 58, 58), Rgb(226, 100, 80), Rgb(126, 36, 48)};
constexpr Shading WOOD{Rgb(126, 84, 52), Rgb(160, 112, 70), Rgb(86, 56, 40)};
constexpr Shading GOLD{Rgb(238, 190, 62), Rgb(255, 232, 130), Rgb(180, 124, 40)};
constexpr Shading IRON{Rgb(106, 110, 128), Rgb(160, 166, 182), Rgb(66, 68, 86)};
constexpr Shading PANEL{Rgb(48, 42, 64), Rgb(80, 72, 102), Rgb(32, 28, 44)};
// Darker than PANEL.dark, so an empty bar stands out from its frame.
constexpr Argb TROUGH = Rgb(20, 18, 30);
constexpr Argb WINDOW_LIGHT = Rgb(255, 214, 110);

constexpr Shading GOBLIN{Rgb(120, 196, 84), Rgb(170, 228, 112), Rgb(68, 136, 70)};
constexpr Shading TABARD{Rgb(146, 74, 166), Rgb(186, 110, 200), Rgb(96, 46, 120)};
constexpr Shading OGRE{Rgb(150, 106, 82), Rgb(192, 144, 106), Rgb(104, 70, 62)};
constexpr Argb BONE = Rgb(236, 226, 196);
constexpr Argb EYE_WHITE = Rgb(250, 250, 242);
constexpr Argb EYE_RED = Rgb(232, 64, 48);
