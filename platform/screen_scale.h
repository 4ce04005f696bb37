// How the game's 640 x 480 screen meets the desktop's scale: the one place
// that decides it, for every desktop.
//
// Where the game sizes its window (Windows, and X on Linux), the rule, in
// order, for a desktop at `scale` (1.0 at 100 %):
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
// Where the compositor sizes it (Wayland: 640 x 480 of the session's units,
// in as many device pixels as its scale makes, fractional scales too), the
// screen fills those pixels: each game pixel a block of the scale's whole
// number where it is one, otherwise enlarged to the next whole number and
// reduced smoothly to them, so that again only the seams blend.
#pragma once

struct ScreenScale {
    int blocks;  // each game pixel first enlarged to blocks x blocks device pixels
    int width;   // the window's client area, in device pixels
    int height;
    // Reduced smoothly from the enlarged picture to the window's size.
    bool Reduced() const;
};

// `roomWidth` x `roomHeight` is what the usable area leaves the client area
// once the window's frame is counted; 0 where nothing limits it. Where the
// compositor has sized the window (`compositorSized`), it is the device
// pixels it gave the window, and `scale` is not asked.
ScreenScale ChooseScreenScale(double scale, int roomWidth, int roomHeight, bool compositorSized = false);

// 640 x 480 in blocks of `blocks`, shown as it is drawn or enlarged.
ScreenScale WholeBlocks(int blocks);
