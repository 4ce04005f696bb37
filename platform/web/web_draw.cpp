// Clearing, presenting, tint, pictures and rectangles, on the page's canvas.
#include "platform/web/web_state.h"

void TintedColor(ColorValue color, int& r, int& g, int& b) {
    TintChannels(color, web.tintR, web.tintG, web.tintB, r, g, b);
}

// The tint stays in force for later pictures, rectangles and texts until the next call.
int SetDrawTint(int r, int g, int b) {
    web.tintR = ClampChannel(r);
    web.tintG = ClampChannel(g);
    web.tintB = ClampChannel(b);
    return 0;
}

int ClearScreen() {
    if (!BeginDrawing()) return -1;
    pelmora_web_clear();
    return 0;
}

int PresentFrame() {
    if (!BeginDrawing()) return -1;
    pelmora_web_present();
    return 0;
}

int DrawImage(int x, int y, ImageHandle image, int) {
    if (!BeginDrawing()) return -1;
    // Handles count from 1: handle 1 is images[0], and 0 or one past the last is refused. Testing
    // for less than 1 first keeps a negative handle out of the unsigned cast.
    if (image < 1 || static_cast<size_t>(image) > web.images.size()) return -1;
    const WebImage& i = web.images[image - 1];
    pelmora_web_draw_picture(i.picture, i.x, i.y, i.w, i.h, x, y, web.tintR, web.tintG, web.tintB);
    return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, ColorValue color, int filled) {
    if (filled == 0 || !BeginDrawing()) return -1;
    Region cut;
    // A rectangle with no part on the screen is a success with nothing to draw, unlike an unfilled
    // one, which returns -1.
    if (!RectangleOnScreen(x1, y1, x2, y2, cut)) return 0;
    int r, g, b;
    TintedColor(color, r, g, b);
    pelmora_web_fill_rect(cut.x, cut.y, cut.w, cut.h, r, g, b);
    return 0;
}
