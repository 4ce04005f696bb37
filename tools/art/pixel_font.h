// The game's own lettering: a 5 × 7 pixel font for Latin capitals, digits
// and arrows, and 16 × 16 glyphs for the two kanji on the status labels.
#pragma once

#include <string>

#include "canvas.h"

// Each '#' of a glyph becomes a square of `scale` pixels. Returns the width
// drawn. Unknown characters draw as spaces; '<' and '>' are arrows.
int DrawText(Canvas& c, int x, int y, const std::string& text, int scale, Argb colour);
int TextWidth(const std::string& text, int scale);

// Big lettering with a bevel: light top rows, dark bottom rows per block.
void DrawBevelText(Canvas& c, int x, int y, const std::string& text, int scale, const Shading& colours);

// A 16 × 16 kanji: "castle" or "power".
void DrawKanji(Canvas& c, int x, int y, const std::string& which, Argb colour);
