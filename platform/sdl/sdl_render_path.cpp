// How frames are drawn and shown: the one decision of the kind in the game.
//
// Where the only OpenGL is a software rasteriser (llvmpipe under Xvfb, or a
// desktop without a GPU driver), SDL's software renderer drawing straight into
// the window's own surface costs a fraction of the CPU and memory of the
// OpenGL path for the same pixels. With a real GPU, OpenGL costs the CPU
// little and waits for a real vertical blank, so it is taken there, where
// the system says a GPU is worth trying (linux_drawing_path.cpp,
// win_drawing_path.cpp).
//
// Where the system leaves the display's scale to the game (Windows), the
// software path draws straight into the window while each game pixel is
// one device pixel, and into a screen of its own, shown scaled, where the
// display's scale makes it a larger block (sdl_scaled_screen.cpp); moved to
// a display of another scale, the window takes its size and the path is
// made again.
#include <cstring>

#include "platform/sdl/sdl_state.h"

namespace {

int RenderDriverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

bool UseHardwareOpenGl() {
    const int index = RenderDriverIndex("opengl");
    if (index < 0) return false;
    sdl.renderer =
        SDL_CreateRenderer(sdl.window, index, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (sdl.renderer == nullptr) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name =
        glGetString != nullptr ? reinterpret_cast<const char*>(glGetString(GL_RENDERER_NAME)) : nullptr;
    if (name != nullptr && !IsSoftwareRasteriser(name)) return true;
    SDL_DestroyRenderer(sdl.renderer);
    sdl.renderer = nullptr;
    return false;
}

bool UseWindowSurface() {
    sdl.screenScale = GamePixelScale(sdl.window);
    if (sdl.screenScale > 0) SizeWindowForScale();
    if (sdl.screenScale > 1) return UseScaledScreen();
    const int index = RenderDriverIndex("software");
    sdl.renderer = SDL_CreateRenderer(sdl.window, index, SDL_RENDERER_SOFTWARE);
    // The surface the renderer draws into; pictures are blitted into it too.
    if (sdl.renderer != nullptr) sdl.windowSurface = SDL_GetWindowSurface(sdl.window);
    return sdl.renderer != nullptr;
}

}  // namespace

bool CreateFrameRenderer() {
    sdl.windowSurface = nullptr;
    sdl.screenScale = 0;
    // SDL's own switch, for tests that check the pixels on each path.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked != nullptr && asked[0] != '\0') {
        if (SDL_strcasecmp(asked, "software") == 0) return UseWindowSurface();
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
        return sdl.renderer != nullptr;
    }
    if (GpuWorthTrying() && UseHardwareOpenGl()) return true;
    if (UseWindowSurface()) return true;
    // A window surface SDL cannot draw into, as on an X server 30 bits deep:
    // any renderer that draws there will do.
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
    return sdl.renderer != nullptr;
}

void FollowDisplayScale() {
    if (sdl.screenScale == 0 || GamePixelScale(sdl.window) == sdl.screenScale) return;
    // The text's textures belong to the renderer that goes; they are made
    // again as the next frame asks for them.
    ReleaseText();
    SDL_DestroyRenderer(sdl.renderer);
    sdl.renderer = nullptr;
    ReleaseScaledScreen();
    sdl.windowSurface = nullptr;
    // Without a way to draw, the game ends as on a lost window.
    if (!UseWindowSurface()) sdl.session.mustEnd = true;
}
