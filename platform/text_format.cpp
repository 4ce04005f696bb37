// Formatted text, the same over every implementation of the seam: formatted
// here, drawn by that implementation's DrawTextAt.
#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

int DrawTextFormat(int x, int y, ColorValue color, const char* format, ...) {
    char text[TEXT_FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return DrawTextAt(x, y, text, color, 0);
}
