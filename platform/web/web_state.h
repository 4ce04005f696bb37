// What the browser's layer keeps between calls, and the JavaScript it calls
// (web_page.js and the parts beside it): the page's canvas, its pictures,
// keys, lock and dialog.
// Internal to platform/web/: the game sees only platform/platform.h.
#pragma once

#include <string>
#include <vector>

#include "platform/drawing_rules.h"
#include "platform/platform.h"

// A loaded picture or one tile of it: a region of one of the page's
// pictures.
struct WebImage {
    int picture;
    int x, y, w, h;
};

// The clock's random origin, chosen at its first reading and kept for the
// page's life.
struct WebClock {
    bool offsetChosen = false;
    double offset = 0;
};

struct WebPlatform {
    std::string caption = "Pelmora";
    WebClock clock;
    bool started = false;
    int tintR = 255, tintG = 255, tintB = 255;
    std::vector<WebImage> images;  // handle h names images[h - 1]
};

extern WebPlatform web;

// Every drawing and key call waits while the page is hidden or has no
// focus; false when there is nothing to draw into.
bool BeginDrawing();
// A colour value as drawn under the current tint.
void TintedColor(ColorValue color, int& r, int& g, int& b);

// web_picture_decode.cpp: a BMP or PNG file's pixels as RGBA, with its
// transparency settled (its own alpha, or see-through black); rgba is
// nullptr for a file it cannot read.
struct DecodedPixels {
    unsigned char* rgba;
    int width, height;
    bool opaque;  // no pixel needs blending
};
DecodedPixels DecodePixels(const unsigned char* bytes, size_t size, bool ownTransparency);
void ReleasePixels(DecodedPixels& decoded);
// Whether a file the page's decoder does not read is one the browser's
// decoder is asked to: only a kind neither decoder here reads (a 4-bit
// run-length encoded BMP), never a damaged file, which browsers read each
// in its own way (Firefox shows what it could read of one cut short).
bool ForTheBrowser(const unsigned char* bytes, size_t size);

// web_keys.cpp: gives the page the scan code of every key it may meet.
void TellThePageTheKeys();

// web_page.js, web_lock.js, web_font.js, web_pictures.js, web_frames.js.
// Names begin with pelmora_web_; the ones marked async return to the browser
// while they wait (Asyncify).
extern "C" {
int pelmora_web_start(const char* caption);  // async: the lock, the canvas, the font
void pelmora_web_select_back_buffer();
void pelmora_web_end();
int pelmora_web_active();
int pelmora_web_may_play();
void pelmora_web_wait_until_active();  // async
void pelmora_web_clear();
void pelmora_web_present();  // async: shows the frame, waits for the next animation frame
void pelmora_web_set_key(const char* code, int scanCode);
void pelmora_web_copy_keys(unsigned char* keys);
// Fetches a file: a request number, with the file's size in `size`, or -1
// for a file that cannot be had.
int pelmora_web_fetch(const char* path, double* size);  // async
// Copies what the request fetched to `to`, and forgets it.
void pelmora_web_take(int request, unsigned char* to);
void pelmora_web_forget(int request);
// A picture of these pixels (RGBA, transparency settled): its number.
int pelmora_web_add_picture(const unsigned char* rgba, int width, int height, int opaque);
// Decodes a file the page's own decoder cannot read with the browser's
// decoder: its picture's number, or -1.
int pelmora_web_decode(const unsigned char* bytes, int size, int ownTransparency, int* width,
                       int* height);  // async
void pelmora_web_drop_picture(int picture);
void pelmora_web_draw_picture(int picture, int sx, int sy, int w, int h, int x, int y, int r, int g, int b);
void pelmora_web_fill_rect(int x, int y, int w, int h, int r, int g, int b);
void pelmora_web_draw_text(const char* text, int x, int y, int r, int g, int b);
double pelmora_web_clock_offset();
void pelmora_web_message_box(const char* text, const char* caption);  // async: until OK
}
