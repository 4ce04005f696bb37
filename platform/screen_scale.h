// How the game's 640 x 480 screen meets the desktop's scale: the one place
// that decides it, for every desktop (Windows, and X on Linux; under
// Wayland the compositor decides, in whole numbers, and the game fills the
// pixels it is given).
//
// The rule, in order, for a desktop at `scale` (1.0 at 100 %):
//  1. each game pixel a block of S x S device pixels, S the whole number
//     nearest the scale (a half rounds up: 150 % gives 2), where that
//     window fits the room the desktop leaves it: about as large beside
//     other windows as the desktop would have made a program unaware of
//     its scale, and sharp;
//  2. where it does not, but the size the scale itself asks does (the
//     common laptop: 1920 x 1080 at 150 % with a taskbar has room for
//     960 x 720, not 1280 x 960), that size: each game pixel enlarged to
//     S x S blocks, then reduced smoothly to the exact size, so that only
//     the seams between game pixels blend;
//  3. otherwise the largest whole number below S whose window fits;
//  4. and 640 x 480 only where nothing larger fits.
#pragma once

struct ScreenScale {
    int blocks;  // each game pixel first enlarged to blocks x blocks device pixels
    int width;   // the window's client area, in device pixels
    int height;
    // Reduced smoothly from the enlarged picture to the window's size.
    bool Reduced() const;
};

// `roomWidth` x `roomHeight` is what the usable area leaves the client area
// once the window's frame is counted; 0 where nothing limits it.
ScreenScale ChooseScreenScale(double scale, int roomWidth, int roomHeight);

// 640 x 480 in blocks of `blocks`, shown as it is drawn or enlarged.
ScreenScale WholeBlocks(int blocks);
