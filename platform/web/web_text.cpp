// Text in the default font: the page's 16-pixel strike of a Japanese font,
// drawn without anti-aliasing.

#include "platform/web/web_state.h"

int DrawTextAt(int x, int y, const char* text, ColorValue color, ColorValue) {
    if (!BeginDrawing()) return -1;
    if (text == nullptr || text[0] == '\0') return -1;
    int r, g, b;
    TintedColor(color, r, g, b);
    pelmora_web_draw_text(text, x, y, r, g, b);
    return 0;
}
