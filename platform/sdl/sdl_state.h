// What the SDL layer keeps between calls, and how its own files (sdl_*,
// the same on every desktop) reach each other. What each system's files give
// it stands apart, in sdl_system.h. Internal to platform/sdl/: the game sees
// only platform/platform.h.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawing_rules.h"
#include "platform/platform.h"
#include "platform/screen_scale.h"
#include "platform/sdl/sdl_system.h"

// A picture in the form its drawing path draws: a surface blitted straight
// into the window surface on the software path, a texture otherwise.
struct SdlPicture {
    SDL_Surface* surface;
    SDL_Texture* texture;
    bool opaque;  // every pixel drawn as it is, without blending
    // See-through only where black, and there 0 in every channel (a picture
    // without alpha of its own): over a cleared screen it can be copied.
    bool blackKeyed;
};

// A loaded picture or one tile of it: a region of one of the pictures.
struct SdlImage {
    size_t picture;  // in SdlPlatform::pictures
    SDL_Rect source;
};

// A picture with a tint other than (255, 255, 255) applied once, so that a
// tinted picture is drawn as it is, not modulated pixel by pixel.
struct TintedCopy {
    size_t picture;  // of which it is a copy
    Uint8 r, g, b;
    SdlPicture copy;
};

// A device pixel of a picture enlarged in whole blocks and reduced smoothly,
// along one axis: made of game pixel `from`, and `next` by `weight` / 256
// (0 where it shows `from` exactly).
struct ScaleTap {
    int from;
    int next;
    int weight;
};

struct SdlText {
    SDL_Texture* texture;
    int width;
    int height;
};

// What one start of the platform begins from: window state as events report
// it, the tint, and the clear that may still be pending.
struct SdlSession {
    bool mustEnd = false;
    bool windowLost = false;  // destroyed under the game, not closed
    bool focused = true;
    bool minimised = false;
    // True from a present until the next drawing: the back buffer still holds
    // what the window shows, so an expose can be answered by showing it again.
    bool backBufferShown = false;
    // The back buffer is to be cleared before anything else is drawn; left
    // undone when the first drawing covers the whole screen anyway.
    bool clearPending = false;
    Uint8 tintR = 255, tintG = 255, tintB = 255;
};

// Where SDL's log went before the game switched it off, to switch it on again.
struct SdlLogOutput {
    bool saved = false;
    SDL_LogOutputFunction output = nullptr;
    void* data = nullptr;
};

struct SdlPlatform {
    // Settings recorded before start-up.
    std::string caption = "Pelmora";
    bool logEnabled = true;
    SdlLogOutput standardLog;
    // What the one-copy lock is named after. The platform's own tests take a
    // lock of their own, so that they run side by side and beside a game.
    std::string singleCopyName = "pelmora-single-copy";

    bool started = false;
    bool backBufferSelected = false;
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    SDL_Renderer* renderer = nullptr;

    // Everything that belongs to one run of the platform, set afresh by
    // StartPlatform in one assignment.
    SdlSession session;

    // What the software path draws on: the surface the renderer draws into
    // and pictures are blitted to, the window's own where the screen is shown
    // as drawn, the game's own screen (scaledScreen) where it is shown
    // scaled; nullptr on a texture renderer. It keeps the last frame shown;
    // a GPU back buffer does not.
    SDL_Surface* canvas = nullptr;
    // How the game's 640 x 480 screen is shown (platform/screen_scale.h): as
    // drawn, or enlarged in whole blocks, and then perhaps reduced smoothly
    // to the window's size; whether the compositor gave the window pixels
    // of its own at that scale (Wayland), or the game sized it.
    ScreenScale scale = WholeBlocks(1);
    bool compositorScales = false;
    // Where it is shown scaled, the game draws into a screen of its own,
    // shown at each present (sdl_scaled_screen.cpp): on the software path
    // a surface, with the enlarged picture apart where it is reduced; on a
    // texture renderer a target texture, likewise.
    SDL_Surface* scaledScreen = nullptr;
    SDL_Texture* screenTexture = nullptr;
    SDL_Texture* enlargedTexture = nullptr;
    // On the software path, the screen as last shown, so that a present
    // shows only the rows that changed (stale: show them all); and, where
    // the picture is reduced, how each device pixel across and down is
    // made of the game's (sdl_scaled_screen.cpp).
    SDL_Surface* shownScreen = nullptr;
    bool shownStale = true;
    std::vector<ScaleTap> tapsAcross;
    std::vector<ScaleTap> tapsDown;

    std::vector<SdlPicture> pictures;      // owned; images point into them
    std::vector<SdlImage> images;          // handle h names images[h - 1]
    std::vector<TintedCopy> tintedCopies;  // owned, made on first use

    TTF_Font* font = nullptr;
    std::unordered_map<std::string, SdlText> textCache;
};

extern SdlPlatform sdl;

// sdl_events.cpp
void HandlePendingEvents();
// Returns once the window is active again or the program must end.
void WaitWhileInactive();

// sdl_draw.cpp: every drawing operation starts by waiting while the window is
// in the background (false: nothing to draw into) and ends by showing its
// work when drawing goes straight to the window.
bool BeginDrawing(bool coversScreen = false);
void EndDrawing();
// Carries out a clear that is still pending (before showing or reading back).
void ApplyPendingClear();
// Shows what was drawn in the window.
void ShowFrame();
// A colour value as drawn under the current tint.
SDL_Color TintedColor(ColorValue color);

// sdl_render_path.cpp: the one place that decides how frames are drawn and
// shown: the scale the window's desktop asks for, the window sized to it,
// and the drawing path.
ScreenScale ScaleForWindow();
bool CreateFrameRenderer();
// mesa_software_rasterisers.cpp: whether an OpenGL renderer's name is one
// of Mesa's rasterisers that draw with the CPU.
bool IsSoftwareRasteriser(const char* glRenderer);

// sdl_render_path.cpp: the window sized again and its screen made again
// where the scale changed (another display, or another scale on its own);
// it keeps its place.
void FollowDisplayScale();

// sdl_window_size.cpp: the window's client area at the scale's size,
// centred on its display (a new window) or kept where it stands around its
// middle (one sized `before` at another scale), and always wholly in the
// display's usable area.
void SizeWindowForScale(const ScreenScale* before);

// sdl_scaled_screen.cpp: the game's own screen where it is shown scaled, on
// the software path (false where the window has no surface to show it in)
// or as a target texture; showing it; letting it go.
bool UseScaledScreen();
bool UseScreenTexture();
void ShowScaledScreen();
void ShowScreenTexture();
void ReleaseScaledScreen();
// Where the window has lost what it showed (an expose), every row is shown
// at the next present.
void ForgetShownScreen();
// Rows [first, first + count) of the 640 x 480 screen with each pixel a
// block of blocks x blocks pixels, into `out` from its top-left corner;
// both 4 bytes a pixel.
void EnlargeInBlocks(const SDL_Surface* screen, SDL_Surface* out, int blocks, int first = 0,
                     int count = SCREEN_HEIGHT);
// How each device pixel along an axis of `size` pixels is made of `game`
// pixels enlarged in blocks of `blocks` and reduced smoothly (bilinear,
// pixel centres aligned, as SDL's stretch and a GPU sample).
std::vector<ScaleTap> ReductionTaps(int size, int game, int blocks);
// The screen reduced smoothly into `out` by the taps, device rows
// [firstRow, firstRow + rows) alone.
void ReduceScreen(const SDL_Surface* screen, SDL_Surface* out, const std::vector<ScaleTap>& across,
                  const std::vector<ScaleTap>& down, int firstRow, int rows);

// sdl_picture_decode.cpp: a picture file's pixels, or none. Only regular
// files holding a BMP or PNG within the size bounds are decoded.
struct DecodedPicture {
    SDL_Surface* pixels;  // owned by the caller; nullptr when nothing was read
    bool hasAlpha;        // blended by its alpha; otherwise black is see-through
};
DecodedPicture DecodePictureFile(const char* path);

// sdl_picture_upload.cpp: the picture in its drawing path's form, with its
// transparency settled; both its surface and its texture are nullptr on
// failure.
SdlPicture DrawableFromPicture(const DecodedPicture& picture);
// Changes the blend mode only when it differs: a change makes SDL encode a
// run-length encoded surface afresh.
void SetPictureBlendMode(const SdlPicture& picture, SDL_BlendMode mode);
void ReleasePicture(const SdlPicture& picture);

// sdl_images.cpp: releases every picture and tinted copy (EndPlatform).
void ReleaseImages();

// sdl_tinted_copies.cpp: the picture to draw under the current tint: the
// picture itself under (255, 255, 255), otherwise a tinted copy; nullptr
// when no copy can be made.
const SdlPicture* PictureUnderTint(size_t picture);
void ReleaseTintedCopies();

// sdl_text.cpp: the font, and the texts rendered with it, which belong to
// the renderer as it stands (ForgetRenderedTexts lets them go, the font
// kept, for another renderer).
bool OpenDefaultFont();
void ForgetRenderedTexts();
void ReleaseText();
