// When something destroys the game's X window under it (not a close the
// player asks for, but it happens), Xlib's default answer to the next
// drawing is to print an error and exit(1). The game treats the loss like a
// close instead: the frame loop ends and the program shuts down normally.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/sdl/sdl_state.h"

namespace {

Display* display = nullptr;
Window window = 0;

int OnXError(Display*, XErrorEvent* error) {
    // An error about the game's own window means the window is gone. Any
    // other is ignored, as Xlib's callers expect of an error handler that
    // does not exit.
    if (error->resourceid == window) {
        sdl.session.mustEnd = true;
        sdl.session.windowLost = true;
    }
    return 0;
}

}  // namespace

void EndOnLostWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdl.window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        display = info.info.x11.display;
        window = info.info.x11.window;
        XSetErrorHandler(OnXError);
    }
}

void CheckWindowStillThere() {
    // A destroyed window first looks like a hidden one, and a game waiting
    // for its window to come back draws nothing that would fail; ask.
    XWindowAttributes attributes;
    if (display != nullptr) XGetWindowAttributes(display, window, &attributes);
}
