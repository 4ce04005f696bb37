// Clearing, presenting, tint, pictures and rectangles, on the page's canvas.
#include <algorithm>

#include "platform/web/web_state.h"

namespace {

int ClampChannel(int v) { return std::clamp(v, 0, 255); }

}  // namespace

void TintedColor(ColorValue color, int& r, int& g, int& b) {
    r = ((color >> 16) & 0xFF) * web.tintR / 255;
    g = ((color >> 8) & 0xFF) * web.tintG / 255;
    b = (color & 0xFF) * web.tintB / 255;
}

ColorValue MakeColor(int r, int g, int b) {
    return (ClampChannel(r) << 16) | (ClampChannel(g) << 8) | ClampChannel(b);
}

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
    if (image < 1 || static_cast<size_t>(image) > web.images.size()) return -1;
    const WebImage& i = web.images[image - 1];
    pelmora_web_draw_picture(i.picture, i.x, i.y, i.w, i.h, x, y, web.tintR, web.tintG, web.tintB);
    return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, ColorValue color, int filled) {
    if (filled == 0 || !BeginDrawing()) return -1;
    // Half-open from the smaller corner to the larger, cut to the screen first
    // so that far-off corners cannot overflow.
    const int left = std::clamp(std::min(x1, x2), 0, SCREEN_WIDTH);
    const int right = std::clamp(std::max(x1, x2), 0, SCREEN_WIDTH);
    const int top = std::clamp(std::min(y1, y2), 0, SCREEN_HEIGHT);
    const int bottom = std::clamp(std::max(y1, y2), 0, SCREEN_HEIGHT);
    if (left == right || top == bottom) return 0;
    int r, g, b;
    TintedColor(color, r, g, b);
    pelmora_web_fill_rect(left, top, right - left, bottom - top, r, g, b);
    return 0;
}
