// What the browser's layer keeps between calls, and the JavaScript it calls
// (web_platform.js): the page's canvas, its pictures, keys, lock and dialog.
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

struct WebPlatform {
    std::string caption = "Pelmora";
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

// web_keys.cpp: gives the page the scan code of every key it may meet.
void TellThePageTheKeys();

// web_platform.js. Names begin with pelmora_web_; the ones marked async
// return to the browser while they wait (Asyncify).
extern "C" {
int pelmora_web_start(const char* caption);  // async: the lock, the canvas, the font
void pelmora_web_select_back_buffer();
void pelmora_web_end();
int pelmora_web_active();
void pelmora_web_wait_until_active();  // async
void pelmora_web_clear();
void pelmora_web_present();  // async: shows the frame, waits for the next animation frame
void pelmora_web_set_key(const char* code, int scanCode);
void pelmora_web_copy_keys(unsigned char* keys);
// Fetches a file; its first `want` bytes go to `start`, its size to `size`.
// A request number, or -1 for a file that cannot be had.
int pelmora_web_fetch(const char* path, unsigned char* start, int want, double* size);  // async
// Decodes what the request fetched into a picture: its number, or -1.
int pelmora_web_decode(int request, int ownTransparency, int* width, int* height);  // async
void pelmora_web_forget(int request);
void pelmora_web_drop_picture(int picture);
void pelmora_web_draw_picture(int picture, int sx, int sy, int w, int h, int x, int y, int r, int g, int b);
void pelmora_web_fill_rect(int x, int y, int w, int h, int r, int g, int b);
void pelmora_web_draw_text(const char* text, int x, int y, int r, int g, int b);
double pelmora_web_clock_offset();
void pelmora_web_message_box(const char* text, const char* caption);  // async: until OK
}
