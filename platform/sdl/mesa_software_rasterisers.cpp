// Mesa's OpenGL drivers that draw with the CPU, by the names their renderer
// string carries: llvmpipe and softpipe (Gallium), and the classic swrast.
// Where one of them is all the OpenGL there is, SDL's own software renderer
// costs less for the same pixels (sdl_render_path.cpp).
#include <cstring>

#include "platform/sdl/sdl_state.h"

bool IsSoftwareRasteriser(const char* glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(glRenderer, name) != nullptr) return true;
    }
    return false;
}
