/*
 * Paints the game's pictures from code, one function a picture, with helpers that draw into a
 * canvas they are given. Painting goes from back to front: a later fill replaces what an earlier
 * one left, so the order of the calls decides what hides what. Where an outline must follow just
 * some parts, those are drawn on a canvas of their own, outlined there and pasted. Otherwise the
 * outline waits until the silhouette is complete. The scattered grass and pebbles share one seeded
 * stream, so adding or moving a draw changes everything scattered after it.
 */
#include "pictures.h"

#include <cmath>

#include "palette.h"
#include "pixel_font.h"

namespace {

// Ordered dithering between two colours, for soft bands of sky.
// The colour `step` steps of `steps` on the way from a to b, each channel
// rounded to the nearest.
Argb Between(Argb a, Argb b, int step, int steps) {
    Argb out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const int from = static_cast<int>((a >> shift) & 0xFF), to = static_cast<int>((b >> shift) & 0xFF);
        // Integer division cuts toward zero, so half the divisor is added with the sign of the
        // difference to round to the nearest. From 70 to 100 at step 3 of 150: (180 + 150) / 300 =
        // 1, which gives 71. steps must not be zero.
        const int channel = from + ((to - from) * 2 * step + (to >= from ? steps : -steps)) / (2 * steps);
        out |= static_cast<Argb>(channel) << shift;
    }
    return out;
}

void DrawCloud(Canvas& c, int x, int y, int size) {
    const double s = size;
    Shape puff =
        Union(Union(Ellipse(x, y, 2.2 * s, 0.9 * s), Ellipse(x - 1.1 * s, y - 0.4 * s, s, 0.8 * s)),
              Union(Ellipse(x + 0.6 * s, y - 0.7 * s, 1.2 * s, s), Ellipse(x + 1.6 * s, y, s, 0.7 * s)));
    // Cuts the puffs off level, half a size below the centre: a cloud of size 14 at y = 70 ends
    // above row 77.
    Shape flat = Minus(puff, Rect(0, y + static_cast<int>(0.5 * s), 640, 480));
    // The whole cloud goes down light first; the next fill then recolours the pixels that have no
    // cloud three rows below them, which is the lowest three rows of the flat base.
    c.Fill(flat, CLOUD);
    // The underside in shade.
    c.Fill([&](int px, int py) { return flat(px, py) && !flat(px, py + 3); }, CLOUD_SHADE);
}

// A stone wall of bricks, lit from the top-left.
void FillBricks(Canvas& c, const Shape& area, int brickW, int brickH, const Shading& colours, Argb mortar) {
    c.Fill(area, colours.base);
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            if (!area(x, y)) continue;
            const int row = y / brickH;
            // Odd rows shift by half a brick, 16 pixels for a width of 32, so the upright joints
            // alternate. Rows and columns count from the canvas corner, not from the area, so
            // walls with the same brick size line up with each other.
            const int bx = (x + (row % 2) * brickW / 2) % brickW;
            const int by = y % brickH;
            // Mortar is tested first and owns the last row and column of a brick; light wins over
            // dark where those two edges meet. In a brick 12 wide, away from its top and bottom
            // edges, column 0 is light, 10 dark and 11 mortar.
            if (by == brickH - 1 || bx == brickW - 1) {
                c.Set(x, y, mortar);
            } else if (by == 0 || bx == 0) {
                c.Set(x, y, colours.light);
            } else if (by == brickH - 2 || bx == brickW - 2) {
                c.Set(x, y, colours.dark);
            }
        }
    }
}

}  // namespace

Canvas MakeBackground() {
    Canvas c(640, 480);
    Dice dice(0x9e3779b9u);

    // Sky: a gradient through three colours in flat bands six rows deep, as
    // old consoles drew it. Flat rows keep the picture a few kilobytes as a
    // run-length encoded BMP, which the browser fetches before its title.
    for (int y = 0; y < 340; ++y) {
        // Takes the middle row of each band, so y = 0 to 5 all use 3. The cap at 300 keeps the
        // second blend from running past SKY_LOW in the rows below.
        const int along = std::min(300, y / 6 * 6 + 3);
        const Argb sky =
            along < 150 ? Between(SKY_TOP, SKY_MID, along, 150) : Between(SKY_MID, SKY_LOW, along - 150, 150);
        for (int x = 0; x < 640; ++x) c.Set(x, y, sky);
    }
    DrawCloud(c, 90, 70, 14);
    DrawCloud(c, 330, 44, 11);
    DrawCloud(c, 470, 110, 16);
    DrawCloud(c, 215, 150, 9);

    // Far hills, then near hills with a few trees.
    auto nearRidge = [](int x) {
        // The waves add at most 17 either way, so this ridge stays between rows 289 and 323. The
        // far one reaches no lower than 287, so a strip of far hill shows in every column. The
        // trees use the same function to find the ground.
        return static_cast<int>(306 + 12 * std::sin(x / 71.0 + 2.0) + 5 * std::sin(x / 29.0));
    };
    for (int x = 0; x < 640; ++x) {
        const int far = static_cast<int>(262 + 16 * std::sin(x / 53.0) + 9 * std::sin(x / 21.0 + 1.0));
        const int near = nearRidge(x);
        for (int y = far; y < 340; ++y) c.Set(x, y, y < far + 2 ? HILL_FAR_LIGHT : HILL_FAR);
        for (int y = near; y < 340; ++y) c.Set(x, y, y < near + 2 ? HILL_NEAR_LIGHT : HILL_NEAR);
    }
    // On a layer of their own, so that the outline runs round the trees and not along the edge of
    // the landscape.
    Canvas trees(640, 480);
    for (int x : {36, 118, 131, 262, 395, 470, 488}) {
        // Six rows below the ridge line, so the trunk is rooted in the hill and does not balance
        // on its edge.
        const int foot = nearRidge(x) + 6;
        const double r = 7 + x % 4;
        trees.FillShaded(Rect(x - 1, foot - 10, 3, 10), WOOD, 1, 1);
        // The crown's centre is 0.8 r above the trunk's top and its half-height is 1.1 r, so it
        // overlaps the trunk by 0.3 r: about 2 pixels for r = 7 and 3 for r = 10.
        trees.FillShaded(Ellipse(x + 0.5, foot - 10 - r * 0.8, r, r * 1.1), GRASS, 2, 3);
    }
    trees.Outline(HILL_NEAR);
    c.Paste(trees, 0, 0);

    // The meadow, and the path the enemies walk on (their feet on row 399).
    c.Fill(Rect(0, 340, 640, 40), GRASS.base);
    c.Fill(Rect(0, 340, 640, 2), GRASS.light);
    for (int i = 0; i < 420; ++i) {
        // x is drawn before y, and a blade takes four draws whatever they give. The roots fall on
        // rows 344 to 377, so even a tip two rows higher stays below the light strip at 340 and
        // 341.
        const int x = dice.Below(640), y = 344 + dice.Below(34);
        const Argb blade = dice.Below(3) == 0 ? GRASS.light : GRASS.dark;
        c.Set(x, y, blade);
        c.Set(x, y - 1, blade);
        if (dice.Below(2) == 0) c.Set(x + 1, y - 2, blade);
    }
    c.Fill(Rect(0, 380, 640, 20), PATH.base);
    c.Fill(Rect(0, 380, 640, 2), PATH.light);
    c.Fill(Rect(0, 397, 640, 3), PATH.dark);
    for (int i = 0; i < 160; ++i) {
        // Below(638) leaves room for the pixel at x + 1. Rows 383 to 395 keep the pebbles between
        // the path's light top and dark bottom edges.
        const int x = dice.Below(638), y = 384 + dice.Below(12);
        c.Set(x, y, PATH.dark);
        c.Set(x + 1, y, PATH.dark);
        c.Set(x, y - 1, PATH.light);
    }

    // The status area: a dark stone wall with a trough for each bar, so the
    // empty part of a bar still shows how far it could reach.
    FillBricks(c, Rect(0, 400, 640, 80), 32, 10, PANEL, PANEL.dark);
    c.Fill(Rect(0, 400, 640, 1), PANEL.dark);
    for (int top : {400, 434}) {
        // Three nested boxes, each one pixel further in, leave a dark and a light rim round the
        // trough. They must be filled from the outside in.
        c.Fill(Rect(86, top - 2, 208, 28), PANEL.dark);
        c.Fill(Rect(87, top - 1, 206, 26), PANEL.light);
        c.Fill(Rect(88, top, 204, 24), TROUGH);
    }
    return c;
}

Canvas MakeCastle() {
    Canvas c(100, 400);
    // The keep, with battlements.
    const Shape keep = Rect(30, 236, 70, 164);
    FillBricks(c, keep, 12, 8, STONE, STONE_DEEP);
    // Blocks 8 wide every 12 pixels leave gaps of 4; the last one covers x = 90 to 97 and so ends
    // inside the canvas.
    for (int x = 30; x < 100; x += 12) c.FillShaded(Rect(x, 224, 8, 12), STONE);
    c.Fill(Rect(30, 236, 70, 2), STONE.dark);

    // The tall tower at the front, with its roof and flag.
    const Shape tower = Rect(2, 180, 34, 220);
    FillBricks(c, tower, 12, 8, STONE, STONE_DEEP);
    c.Fill(Rect(34, 180, 2, 220), STONE.dark);
    // The eaves reach 4 pixels past the tower on both sides, from -2 to 40 against 2 to 36, so the
    // two leftmost columns fall off the canvas.
    c.FillShaded(Polygon({{-2, 182}, {40, 182}, {19, 112}}), ROOF, 1, 3);
    c.Fill(Rect(-2, 180, 42, 3), ROOF.dark);
    c.Line(19, 112, 19, 84, WOOD.dark);
    c.FillShaded(Polygon({{20, 85}, {40, 90}, {20, 96}}), GOLD);

    // A small tower at the back.
    FillBricks(c, Rect(74, 196, 26, 40), 12, 8, STONE, STONE_DEEP);
    c.FillShaded(Polygon({{71, 198}, {103, 198}, {87, 150}}), ROOF, 1, 3);
    c.Fill(Rect(71, 196, 32, 3), ROOF.dark);

    // Windows, lit from inside.
    auto window = [&](int x, int y) {
        // An ellipse centred on the rectangle's top edge rounds it into an arch. The lit pane
        // repeats the form one pixel further in, which leaves a dark frame.
        c.Fill(Union(Rect(x, y + 3, 6, 9), Ellipse(x + 3, y + 3, 3, 3)), INK);
        c.Fill(Union(Rect(x + 1, y + 4, 4, 7), Ellipse(x + 3, y + 4, 2, 2)), WINDOW_LIGHT);
    };
    window(16, 200);
    window(16, 250);
    window(16, 300);
    window(50, 260);
    window(76, 260);
    window(84, 206);

    // A banner on the keep.
    c.FillShaded(Polygon({{52, 290}, {76, 290}, {76, 334}, {64, 326}, {52, 334}}), TABARD);
    c.FillShaded(Ellipse(64, 304, 5, 5), GOLD);

    // The gate the enemies make for.
    const Shape gate = Union(Rect(6, 362, 26, 38), Ellipse(19, 362, 13, 11));
    c.Fill(gate, INK);
    // Two pixels inside the gate at the sides and the top of the arch, so the ink already filled
    // there remains as the door frame.
    const Shape door = Union(Rect(8, 364, 22, 36), Ellipse(19, 364, 11, 9));
    c.FillShaded(door, WOOD);
    for (int x = 12; x < 30; x += 5) c.Fill(Rect(x, 356, 1, 44), WOOD.dark);
    for (int y : {372, 388}) c.Fill(Intersect(Rect(8, y, 22, 2), door), IRON.dark);

    // Foundation stones where the castle meets the ground.
    c.FillShaded(Rect(0, 394, 100, 6), STONE);
    // Last, so that it follows the joined silhouette of towers, roofs and flag and draws no lines
    // between them.
    c.Outline(INK);
    return c;
}

Canvas MakeTitle() {
    Canvas c(640, 480);

    // The name, big and bevelled, with a heavy outline and a drop shadow.
    Canvas name(640, 200);
    const std::string title = "PELMORA";
    const int scale = 9;
    const int x = (640 - TextWidth(title, scale)) / 2;
    DrawBevelText(name, x, 40, title, scale, GOLD);
    // Each pass counts the border before it as covered, so three passes make it three pixels
    // thick.
    for (int i = 0; i < 3; ++i) name.Outline(INK);
    Canvas shadow(640, 200);
    for (int y = 0; y < 200; ++y) {
        for (int px = 0; px < 640; ++px) {
            // Copied from the name after its outlines, so the shadow has the full width of the
            // border. It is pasted before the name, which then hides all but the part that sticks
            // out below and to the right.
            if (name.Get(px, y) != CLEAR) shadow.Set(px + 6, y + 6, PANEL.dark);
        }
    }
    c.Paste(shadow, 0, 70);
    c.Paste(name, 0, 70);

    Canvas words(640, 480);
    const std::string tagline = "DEFEND THE CASTLE!";
    DrawText(words, (640 - TextWidth(tagline, 2)) / 2, 198 + 70 - 30 + 20, tagline, 2, TEXT);

    // The call to play, on a ribbon that keeps it readable over the field.
    c.Fill(Rect(0, 312, 640, 48), PANEL.dark);
    c.Fill(Rect(0, 312, 640, 2), PANEL.light);
    c.Fill(Rect(0, 358, 640, 2), PANEL.light);
    const std::string start = "PRESS Z TO START";
    DrawText(words, (640 - TextWidth(start, 3)) / 2, 326, start, 3, GOLD.light);

    const std::string keys = "< >  MOVE     X  FASTER     Z  DROP";
    DrawText(words, (640 - TextWidth(keys, 2)) / 2, 392, keys, 2, TEXT);
    words.Outline(INK);
    words.Outline(INK);
    c.Paste(words, 0, 0);
    return c;
}

Canvas MakeCursor() {
    Canvas c(16, 18);
    // The marker starts at row 1 and column 1, which leaves the border its room at the top and the
    // left.
    c.FillShaded(Union(Rect(5, 1, 6, 7), Polygon({{1, 7}, {15, 7}, {8, 16}})), GOLD);
    c.Outline(INK);
    return c;
}

Canvas MakeWeights() {
    Canvas c(192, 32);
    struct Grade {
        // bottom and top are the widths of the body's two edges. The widest, 60, leaves 2 pixels
        // free at each side of its 64-pixel cell.
        int bottom, top, height;
        Shading metal;
        const char* label;
    } grades[3] = {{26, 18, 13, IRON, "1T"},
                   {40, 28, 17, {Rgb(84, 88, 104), Rgb(132, 138, 156), Rgb(52, 54, 70)}, "2T"},
                   {60, 40, 19, {Rgb(60, 62, 78), Rgb(108, 112, 132), Rgb(38, 38, 52)}, "3T"}};
    for (int g = 0; g < 3; ++g) {
        const Grade& w = grades[g];
        const double cx = 64 * g + 32.0;
        const double base = 30.0, top = base - w.height;
        // The handle, then the body over its foot.
        const double ring = 3.0 + g;
        // Puts the lowest point of the handle's hole exactly on the body's top edge: for the first
        // weight top is 17, ring 3 and ringY 15, and the hole reaches 15 + 2 = 17. The ring's
        // lower arc is then covered by the body.
        const double ringY = top - ring + 1.0;
        const Shape handle =
            Minus(Ellipse(cx, ringY, ring + 3, ring + 2), Ellipse(cx, ringY, ring, ring - 1));
        c.FillShaded(handle, w.metal);
        const Shape body = Polygon({{cx - w.top / 2.0, top},
                                    {cx + w.top / 2.0, top},
                                    {cx + w.bottom / 2.0, base},
                                    {cx - w.bottom / 2.0, base}});
        c.FillShaded(body, w.metal, 1, 2);
        // The band is a strip as wide as the canvas; the intersection trims it to the body's
        // slanted sides.
        if (g == 2) c.Fill(Intersect(Rect(0, static_cast<int>(top) + 4, 192, 2), body), GOLD.base);
        const int labelX = static_cast<int>(cx) - TextWidth(w.label, 1) / 2;
        DrawText(c, labelX, static_cast<int>(base) - 10, w.label, 1, TEXT);
    }
    c.Outline(INK);
    return c;
}

namespace {

// ox is the left edge of the goblin's 64-pixel cell, and all x positions are relative to it. The
// limbs go first, then trunk and head. The pupil sits at the right of the eye to make it look
// forward, and the dagger comes after the hand, so its near end lies over the fist.
void DrawGoblin(Canvas& c, int ox) {
    // Small and quick: leaning forward mid-stride, a dagger held out.
    c.FillShaded(Polygon({{ox + 24, 48}, {ox + 29, 50}, {ox + 20, 60}, {ox + 14, 61}, {ox + 13, 58}}),
                 GOBLIN);
    c.FillShaded(
        Polygon({{ox + 32, 50}, {ox + 37, 49}, {ox + 44, 58}, {ox + 48, 58}, {ox + 48, 61}, {ox + 40, 61}}),
        GOBLIN);
    c.FillShaded(Ellipse(ox + 30, 47, 9, 7), WOOD);
    c.FillShaded(Ellipse(ox + 32, 41, 7, 5), GOBLIN);
    c.FillShaded(Ellipse(ox + 39, 34, 9, 8), GOBLIN);
    c.FillShaded(Polygon({{ox + 31, 30}, {ox + 34, 34}, {ox + 20, 24}}), GOBLIN);
    c.Fill(Rect(ox + 41, 31, 4, 4), EYE_WHITE);
    c.Fill(Rect(ox + 43, 32, 2, 2), INK);
    c.Fill(Rect(ox + 43, 38, 4, 1), INK);
    c.Set(ox + 44, 39, EYE_WHITE);
    c.FillShaded(Ellipse(ox + 43, 45, 5, 3), GOBLIN);
    c.Line(ox + 46, 45, ox + 54, 41, IRON.light);
    c.Line(ox + 46, 46, ox + 53, 42, IRON.base);
}

void DrawKnight(Canvas& c, int ox) {
    // Steady and armoured: helmet and plume, shield to the front, spear.
    c.FillShaded(Rect(ox + 22, 50, 6, 12), IRON);
    c.FillShaded(Rect(ox + 31, 50, 6, 12), IRON);
    c.FillShaded(Rect(ox + 20, 58, 9, 4), IRON);
    c.FillShaded(Rect(ox + 30, 58, 10, 4), IRON);
    c.FillShaded(Polygon({{ox + 19, 32}, {ox + 39, 32}, {ox + 41, 52}, {ox + 17, 52}}), TABARD);
    c.Fill(Rect(ox + 18, 44, 23, 3), GOLD.base);
    c.FillShaded(Ellipse(ox + 29, 24, 9, 10), IRON);
    c.Fill(Rect(ox + 31, 22, 8, 2), INK);
    c.FillShaded(Polygon({{ox + 22, 16}, {ox + 26, 12}, {ox + 16, 6}, {ox + 13, 10}}), ROOF);
    c.Line(ox + 16, 44, ox + 58, 26, WOOD.dark);
    // A second line one row lower makes the shaft two pixels thick. The shield is drawn afterwards
    // and hides the shaft where they cross.
    c.Line(ox + 16, 45, ox + 58, 27, WOOD.base);
    c.FillShaded(Polygon({{ox + 56, 24}, {ox + 63, 24}, {ox + 58, 30}}), IRON);
    c.FillShaded(Union(Rect(ox + 37, 32, 11, 14), Ellipse(ox + 42.5, 46, 5.5, 6)), TABARD);
    c.FillShaded(Ellipse(ox + 42.5, 40, 2.5, 3), GOLD);
    c.FillShaded(Ellipse(ox + 24, 41, 3, 3), IRON);  // the hand on the spear
}

// Works in a 64-pixel cell from ox, like the other enemies. The wooden cloth is painted after legs
// and belly to cover where they meet. The club follows the head and body so that it lies in front
// of them, and the hand comes last to close over its grip.
void DrawOgre(Canvas& c, int ox) {
    // Big and slow: a hunched brute with a club over its shoulder.
    c.FillShaded(Rect(ox + 14, 50, 10, 12), OGRE);
    c.FillShaded(Rect(ox + 32, 50, 10, 12), OGRE);
    c.FillShaded(Ellipse(ox + 26, 38, 21, 17), OGRE, 1, 3);
    c.Fill(Ellipse(ox + 30, 44, 11, 8), OGRE.light);
    c.FillShaded(Polygon({{ox + 10, 46}, {ox + 44, 46}, {ox + 42, 56}, {ox + 12, 56}}), WOOD);
    c.FillShaded(Ellipse(ox + 40, 18, 11, 10), OGRE);
    c.Fill(Polygon({{ox + 33, 10}, {ox + 36, 4}, {ox + 38, 11}}), BONE);
    c.Fill(Polygon({{ox + 43, 9}, {ox + 47, 3}, {ox + 47, 11}}), BONE);
    c.Fill(Rect(ox + 44, 15, 4, 3), EYE_RED);
    c.Fill(Rect(ox + 46, 15, 2, 2), INK);
    c.Fill(Rect(ox + 43, 23, 7, 1), INK);
    c.Fill(Rect(ox + 47, 21, 2, 2), BONE);
    c.FillShaded(Polygon({{ox + 44, 44}, {ox + 50, 40}, {ox + 63, 6}, {ox + 54, 2}}), WOOD, 1, 2);
    c.FillShaded(Ellipse(ox + 47, 38, 7, 6), OGRE);
}

}  // namespace

Canvas MakeEnemies() {
    Canvas c(192, 64);
    DrawGoblin(c, 0);
    DrawKnight(c, 64);
    DrawOgre(c, 128);
    // One pass for the whole strip, after all three figures, gives them the same border.
    c.Outline(INK);
    return c;
}

Canvas MakeGaugeLabels() {
    Canvas c(160, 24);
    for (int i = 0; i < 2; ++i) {
        const int ox = 80 * i;
        c.FillShaded(Rect(ox + 1, 1, 78, 22), PANEL, 1, 1);
        c.Fill(Rect(ox + 3, 3, 74, 18), PANEL.base);
    }
    // The castle: a small tower. The gauge: a small weight.
    Canvas tower(16, 16);
    // The icons get small canvases so that their outlines follow the icon and not the plate behind
    // it.
    tower.FillShaded(Rect(3, 6, 10, 10), STONE);
    tower.FillShaded(Polygon({{1, 7}, {15, 7}, {8, 0}}), ROOF);
    tower.Fill(Rect(7, 11, 3, 5), INK);
    tower.Outline(INK);
    c.Paste(tower, 6, 4);
    Canvas weight(16, 16);
    weight.FillShaded(Minus(Ellipse(8, 4, 5, 4), Ellipse(8, 4, 2, 2)), IRON);
    weight.FillShaded(Polygon({{4, 6}, {12, 6}, {15, 15}, {1, 15}}), IRON);
    weight.Outline(INK);
    // 80 pixels right of the tower, the width of one plate, so both icons sit 6 pixels into their
    // own half. The kanji at 30 and 110 keep the same step.
    c.Paste(weight, 86, 4);

    DrawKanji(c, 30, 4, "castle", TEXT);
    DrawKanji(c, 110, 4, "power", TEXT);
    // Arrows toward the bars.
    for (int i = 0; i < 2; ++i)
        c.Fill(Polygon({{80 * i + 62, 7}, {80 * i + 70, 12}, {80 * i + 62, 17}}), GOLD.base);
    return c;
}

Canvas MakeIcon(int size) {
    // Drawn at 16 or 32 pixels and scaled up by whole steps.
    const int base = size % 32 == 0 ? 32 : 16;
    Canvas c(base, base);
    const double k = base / 32.0;
    // Positions are written for a 32-pixel grid and halved for the small drawing. Rect takes whole
    // numbers, so 17 becomes 8.5 and is cut to 8, while polygons and ellipses keep the half.
    auto S = [k](double v) { return v * k; };
    // Two crossed rectangles leave the corners out, which rounds the tile.
    c.FillShaded(Union(Rect(static_cast<int>(S(2)), static_cast<int>(S(4)), static_cast<int>(S(28)),
                            static_cast<int>(S(24))),
                       Rect(static_cast<int>(S(4)), static_cast<int>(S(2)), static_cast<int>(S(24)),
                            static_cast<int>(S(28)))),
                 {SKY_MID, SKY_LOW, SKY_TOP}, 1, 1);
    c.Fill(Rect(static_cast<int>(S(3)), static_cast<int>(S(24)), static_cast<int>(S(26)),
                static_cast<int>(S(4))),
           GRASS.base);
    c.FillShaded(Rect(static_cast<int>(S(17)), static_cast<int>(S(14)), static_cast<int>(S(10)),
                      static_cast<int>(S(12))),
                 STONE, 1, 1);
    c.FillShaded(Polygon({{S(15.5), S(14.5)}, {S(28.5), S(14.5)}, {S(22), S(6)}}), ROOF, 1, 1);
    c.FillShaded(Polygon({{S(7), S(10)}, {S(13), S(10)}, {S(15), S(17)}, {S(5), S(17)}}), IRON, 1, 1);
    c.FillShaded(Minus(Ellipse(S(10), S(9), S(3), S(2.5)), Ellipse(S(10), S(9), S(1.3), S(1))), IRON, 1, 1);
    // Before the scaling, so the border grows with the picture: 8 pixels thick at 256.
    c.Outline(INK);
    return c.Scaled(size / base);
}
