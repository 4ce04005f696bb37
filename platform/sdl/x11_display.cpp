// The desktop's scale on an X display, which SDL does not read: the Xft.dpi
// resource that desktops publish for it (GNOME, KDE and Xfce set 192 at
// 200 %), over 96. Under Xwayland none is published and nothing else tells
// an X client the scale: it is 1 there. The room the window has: the
// display's usable area (_NET_WORKAREA, panels left out) less the window's
// frame, which the window manager says in _NET_FRAME_EXTENTS, asked for
// before the window is shown (_NET_REQUEST_FRAME_EXTENTS), so that the
// window appears at its size.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>

#include "platform/sdl/sdl_state.h"

namespace {

constexpr Uint32 FRAME_WAIT_MS = 500;

double XftDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return 0.0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return 0.0;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0.0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True && value.addr != nullptr) {
        dpi = std::strtod(value.addr, nullptr);
    }
    XrmDestroyDatabase(database);
    return dpi;
}

// The window manager's answer of four CARDINALs, left, right, top, bottom.
bool FrameExtents(Display* display, Window window, long* extents) {
    const Atom name = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, name, 0, 4, False, XA_CARDINAL, &type, &format,
                                         &count, &after, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && count == 4;
    if (read) {
        for (int i = 0; i < 4; ++i) extents[i] = reinterpret_cast<long*>(data)[i];
    }
    if (data != nullptr) XFree(data);
    return read;
}

bool ManagerSupports(Display* display, const char* what) {
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom wanted = XInternAtom(display, what, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        for (unsigned long i = 0; i < count && !found; ++i)
            found = reinterpret_cast<Atom*>(data)[i] == wanted;
    }
    if (data != nullptr) XFree(data);
    return found;
}

// left + right, top + bottom of the border the window manager will put
// round the window (its frame, in X's words); none where there is no window
// manager that says.
void BorderAround(Display* display, Window window, int& across, int& down) {
    across = down = 0;
    long extents[4] = {0, 0, 0, 0};
    if (!FrameExtents(display, window, extents)) {
        if (!ManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) return;
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
        const Uint32 began = SDL_GetTicks();
        do {
            XSync(display, False);
            if (FrameExtents(display, window, extents)) break;
            SDL_Delay(5);
        } while (SDL_GetTicks() - began < FRAME_WAIT_MS);
    }
    across = static_cast<int>(extents[0] + extents[1]);
    down = static_cast<int>(extents[2] + extents[3]);
}

}  // namespace

DesktopScale AskDesktopScale(SDL_Window* window) {
    DesktopScale desktop;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return desktop;
    const double dpi = XftDpi(info.info.x11.display);
    if (dpi > 0.0) desktop.scale = dpi / 96.0;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect area{};
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &area) == 0) {
        int across = 0, down = 0;
        BorderAround(info.info.x11.display, info.info.x11.window, across, down);
        desktop.roomWidth = area.w - across;
        desktop.roomHeight = area.h - down;
    }
    return desktop;
}

// X tells no window of a change of scale; the desktops that change it ask
// their programs to start again.
void WatchDesktopScale(SDL_Window*) {}
bool DesktopScaleChanged() { return false; }

// X has no nearest-pixel stretch of its own to offer: the game enlarges.
bool ShowScreenStretched(SDL_Window*, SDL_Surface*, int, int, int) { return false; }
