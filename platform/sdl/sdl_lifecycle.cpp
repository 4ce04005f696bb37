// Start-up and shut-down of the SDL layer.
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_state.h"

SdlPlatform sdl;

namespace {

constexpr size_t CAPTION_LIMIT = 255;

void DiscardLogLine(void*, int, SDL_LogPriority, const char*) {}

// With no display SDL quietly falls back to a driver that shows nothing; a
// player would get an invisible game. Those drivers are for tests, which ask
// for them by name.
bool VideoDriverIsVisible() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (current == nullptr) return false;
    if (std::strcmp(current, "offscreen") != 0 && std::strcmp(current, "dummy") != 0) return true;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested != nullptr && SDL_strcasecmp(requested, current) == 0;
}

void ShutDownSdl() {
    FramesRunning(false);
    ReleaseText();
    ReleaseImages();
    // Its textures go before their renderer.
    ReleaseScaledScreen();
    if (sdl.renderer != nullptr) SDL_DestroyRenderer(sdl.renderer);
    sdl.renderer = nullptr;
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    // SDL would wait forever for a window that no longer exists to hide;
    // the process is ending and the X server has already let it go.
    if (!sdl.session.windowLost) {
        if (sdl.window != nullptr) SDL_DestroyWindow(sdl.window);
        SDL_Quit();
    }
    sdl.window = nullptr;
    sdl.canvas = nullptr;
    ReleaseSingleCopyLock();
}

// A start that fails says why, in one line, to whoever started the game
// from a terminal; nothing else is ever printed.
int CannotStart(const char* why, const char* sdlError = nullptr) {
    // Taken before shutting down, which may replace SDL's error text.
    const std::string detail =
        sdlError != nullptr && sdlError[0] != '\0' ? std::string(" (") + sdlError + ")" : "";
    ShutDownSdl();
    std::fprintf(stderr, "Pelmora cannot start: %s%s.\n", why, detail.c_str());
    return -1;
}

}  // namespace

int ChangeWindowMode(int) {
    // The game only ever runs in a window; there is no full screen to switch to.
    return 0;
}

int SetWindowCaption(const char* caption) {
    sdl.caption.assign(caption, strnlen(caption, CAPTION_LIMIT));
    if (sdl.started) SDL_SetWindowTitle(sdl.window, sdl.caption.c_str());
    return 0;
}

int SetLogFileEnabled(int enabled) {
    // SDL's own log, on standard error, is the only log there is.
    if (!sdl.standardLog.saved) {
        SDL_LogGetOutputFunction(&sdl.standardLog.output, &sdl.standardLog.data);
        sdl.standardLog.saved = true;
    }
    sdl.logEnabled = enabled != 0;
    if (sdl.logEnabled) {
        SDL_LogSetOutputFunction(sdl.standardLog.output, sdl.standardLog.data);
    } else {
        SDL_LogSetOutputFunction(DiscardLogLine, nullptr);
    }
    return 0;
}

int StartPlatform() {
    if (sdl.started) return 0;
    sdl.session = SdlSession{};
    if (!AcquireSingleCopyLock()) {
        std::fputs("Pelmora is already running; its window has been asked to come to the front.\n", stderr);
        return -1;
    }
    // Before the font search begins aside: it reads the environment, which
    // must not change under it.
    PrepareDisplay();
    StartFontSearch();

    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_APP_NAME, "pelmora");
    // The window surface is drawn by the CPU when the software path is taken;
    // without this SDL would put an OpenGL renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int initialised;
    {
        QuietStandardError quiet;
        initialised = SDL_Init(SDL_INIT_VIDEO);
    }
    if (initialised != 0) return CannotStart("the display cannot be used", SDL_GetError());
    if (!VideoDriverIsVisible()) {
        return CannotStart("there is no display to show its window on", WhyNoDisplay().c_str());
    }

    // Hidden until it has the size the desktop's scale asks for, so that it
    // appears at that size rather than growing to it.
    sdl.window = SDL_CreateWindow(sdl.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  SCREEN_WIDTH, SCREEN_HEIGHT, SDL_WINDOW_HIDDEN | WindowFlagsForScale());
    if (sdl.window == nullptr) return CannotStart("its window cannot be made", SDL_GetError());
    sdl.scale = ScaleForWindow();
    SizeWindowForScale(nullptr);
    if (!CreateFrameRenderer()) return CannotStart("its window cannot be made", SDL_GetError());
    SDL_ShowWindow(sdl.window);
    WatchDesktopScale(sdl.window);
    sdl.windowId = SDL_GetWindowID(sdl.window);
    EndOnLostWindow();
    EndOnHangUp();
    // An input method would take Z and X for itself; the game reads raw keys.
    SDL_StopTextInput();
    SDL_RaiseWindow(sdl.window);

    // Without a font the game still runs; its texts are simply not drawn.
    OpenDefaultFont();

    sdl.started = true;
    FramesRunning(true);
    return 0;
}

int SelectBackBuffer() {
    sdl.backBufferSelected = true;
    return 0;
}

WindowHandle MainWindow() { return reinterpret_cast<WindowHandle>(sdl.window); }

int EndPlatform() {
    if (!sdl.started) return -1;
    ShutDownSdl();
    sdl.started = false;
    sdl.backBufferSelected = false;
    return 0;
}
