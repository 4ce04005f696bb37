// How frames are drawn and shown: the one decision of the kind in the game.
//
// Where the only OpenGL is a software rasteriser (llvmpipe under Xvfb, or a
// desktop without a GPU driver), SDL's software renderer drawing straight into
// the window's own surface costs a fraction of the CPU and memory of the
// OpenGL path for the same pixels. With a real GPU, OpenGL costs the CPU
// little and waits for a real vertical blank, so it is taken there, where
// the system says a GPU is worth trying (linux_drawing_path.cpp,
// win_drawing_path.cpp). Where the window has no surface to draw into (an
// X server 30 bits deep; Wayland, where SDL offers one only through a
// renderer of its own), any renderer that draws there does.
//
// The screen is 640 x 480 whatever the desktop's scale (screen_scale.h).
// Shown as drawn, the renderer draws straight into the window. Shown
// scaled, it draws into a screen of the game's own, which each present
// enlarges in whole blocks (and reduces smoothly where the rule asks it):
// on the software path a surface, enlarged by the system's own stretch
// (Windows) or by the game into the window's surface; on a texture
// renderer a target texture, enlarged by the GPU. Drawing at 2 x or 3 x
// costs nothing more; only the one copy a frame grows.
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

bool ShownAsDrawn() { return sdl.scale.blocks == 1 && !sdl.scale.Reduced(); }

// The software path: SDL's software renderer into the window's own surface,
// into which pictures are blitted too; or, shown scaled, into the game's
// own screen.
bool UseSoftwarePath() {
    if (!ShownAsDrawn()) return UseScaledScreen();
    sdl.renderer = SDL_CreateRenderer(sdl.window, RenderDriverIndex("software"), SDL_RENDERER_SOFTWARE);
    if (sdl.renderer == nullptr) return false;
    sdl.canvas = SDL_GetWindowSurface(sdl.window);
    // Ten bits a channel (an X server 30 bits deep) is a surface SDL 3
    // (under sdl2-compat) takes for HDR, and blits every picture into it
    // through a tone map, pale and slow: a renderer of its own draws there.
    if (sdl.canvas != nullptr && SDL_PIXELLAYOUT(sdl.canvas->format->format) != SDL_PACKEDLAYOUT_2101010) {
        return true;
    }
    sdl.canvas = nullptr;
    SDL_DestroyRenderer(sdl.renderer);
    sdl.renderer = nullptr;
    return false;
}

// Any renderer that draws into the window, over a target texture where the
// screen is shown scaled.
bool UseTextureRenderer() {
    if (sdl.renderer == nullptr) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (sdl.renderer == nullptr) return false;
    if (ShownAsDrawn() || UseScreenTexture()) return true;
    SDL_DestroyRenderer(sdl.renderer);
    sdl.renderer = nullptr;
    return false;
}

// The path made again for the scale as it stands, with the renderer where it
// draws into textures (its pictures are its own), afresh on the software
// path.
bool RemakePath() {
    // The text's textures belong to the renderer as it stands; they are made
    // again as the next frame asks for them.
    ForgetRenderedTexts();
    const bool textures = sdl.canvas == nullptr && sdl.renderer != nullptr;
    if (!textures && sdl.renderer != nullptr) {
        SDL_DestroyRenderer(sdl.renderer);
        sdl.renderer = nullptr;
    }
    ReleaseScaledScreen();
    if (textures) return UseTextureRenderer();
    sdl.canvas = nullptr;
    return UseSoftwarePath() || UseTextureRenderer();
}

bool SameScale(const ScreenScale& a, const ScreenScale& b) {
    return a.blocks == b.blocks && a.width == b.width && a.height == b.height;
}

}  // namespace

ScreenScale ScaleForWindow() {
    // A high-density window the compositor gave pixels of its own (Wayland):
    // its size is the compositor's.
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(sdl.window, &width, &height);
    SDL_GetWindowSizeInPixels(sdl.window, &pixelWidth, &pixelHeight);
    sdl.compositorScales = width > 0 && pixelWidth > width;
    if (sdl.compositorScales) return ChooseScreenScale(0.0, pixelWidth, pixelHeight, true);
    const DesktopScale desktop = AskDesktopScale(sdl.window);
    return ChooseScreenScale(desktop.scale, desktop.roomWidth, desktop.roomHeight);
}

bool CreateFrameRenderer() {
    sdl.canvas = nullptr;
    sdl.renderer = nullptr;
    // SDL's own switch, for tests that check the pixels on each path.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked != nullptr && asked[0] != '\0') {
        if (SDL_strcasecmp(asked, "software") == 0) return UseSoftwarePath();
        return UseTextureRenderer();
    }
    if (GpuWorthTrying() && UseHardwareOpenGl()) return UseTextureRenderer();
    return UseSoftwarePath() || UseTextureRenderer();
}

void FollowDisplayScale() {
    const ScreenScale next = ScaleForWindow();
    if (SameScale(next, sdl.scale)) return;
    const ScreenScale before = sdl.scale;
    sdl.scale = next;
    SizeWindowForScale(&before);
    // Without a way to draw, the game ends as on a lost window.
    if (!RemakePath()) sdl.session.mustEnd = true;
}
