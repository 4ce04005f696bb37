/*
 * Draws pixel art in memory and writes it as BMP or PNG. A Shape only answers whether it covers a
 * pixel; Rect, Ellipse and Polygon make such tests, the set operations combine them, and nothing
 * is painted until Fill or FillShaded asks about each pixel of a canvas. Drawing ends in Set,
 * which ignores positions off the canvas, so shapes, lines and pasted pictures may hang over the
 * edge. Saving works on copies and leaves the canvas unchanged.
 */
#include "canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <set>

Shape Rect(int x, int y, int w, int h) {
    // The right and bottom edges are left out: x 2 with w 3 covers columns 2, 3 and 4.
    return [=](int px, int py) { return px >= x && py >= y && px < x + w && py < y + h; };
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](int px, int py) {
        // Measured from the pixel's centre, hence the 0.5. With centre 2, 2 and both radii 2,
        // pixel (1, 0) gives 0.0625 + 0.5625 and is in, while the corner (0, 0) gives 1.125 and is
        // out.
        const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
    return [points](int px, int py) {
        const double x = px + 0.5, y = py + 0.5;
        bool in = false;
        // j trails i by one point and starts at the last, so the edge that closes the polygon is
        // tested as well. With no points the loop never runs and nothing is covered.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // Flips for each edge crossed by a ray going right from the pixel's centre; an odd
            // number of crossings means inside. The first test also rules out level edges, for
            // which the division would be by zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}

Shape Union(Shape a, Shape b) {
    // The parts are captured by value, so the combined shape can outlive the ones it was made
    // from.
    return [a, b](int x, int y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b) {
    return [a, b](int x, int y) { return a(x, y) && !b(x, y); };
}

Shape Intersect(Shape a, Shape b) {
    return [a, b](int x, int y) { return a(x, y) && b(x, y); };
}

Canvas::Canvas(int w, int h, Argb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

// Reading off the canvas gives CLEAR, which lets Outline look at all four neighbours of an edge
// pixel without checks of its own.
Argb Canvas::Get(int x, int y) const { return Inside(x, y) ? px_[static_cast<size_t>(y) * w_ + x] : CLEAR; }

void Canvas::Set(int x, int y, Argb c) {
    if (Inside(x, y)) px_[static_cast<size_t>(y) * w_ + x] = c;
}

void Canvas::Fill(const Shape& s, Argb c) {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (s(x, y)) Set(x, y, c);
        }
    }
}

void Canvas::FillShaded(const Shape& s, const Shading& colours, int light, int dark) {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (!s(x, y)) continue;
            Argb c = colours.base;
            // A pixel is on the rim when the shape is missing at the given distance down, right or
            // diagonally. It asks the shape and not the canvas, so a shape cut off by the canvas
            // edge gets no rim there. For a 10 by 10 square at 0, 0 with the default depths,
            // columns 8 and 9 are dark and column 0 is light.
            if (!s(x + dark, y + dark) || !s(x + dark, y) || !s(x, y + dark)) c = colours.dark;
            // Tested last, so light wins where the two rims meet or the shape is thin.
            if (!s(x - light, y - light) || !s(x - light, y) || !s(x, y - light)) c = colours.light;
            Set(x, y, c);
        }
    }
}

// Bresenham's line in whole numbers, both ends included. dy is kept negative so that err balances
// the two directions: from (0, 0) to (4, 2) it sets (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
void Canvas::Line(int x0, int y0, int x1, int y1, Argb c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests below must use the error from before either step, so it is saved here.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Canvas::Outline(Argb c) {
    // The border goes into a copy while the neighbours are read from the original. Written in
    // place, each new border pixel would count as covered and the border would spread right and
    // down. Neighbours that touch only at a corner do not count.
    std::vector<Argb> out = px_;
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (Get(x, y) != CLEAR) continue;
            const bool touches = Get(x - 1, y) != CLEAR || Get(x + 1, y) != CLEAR || Get(x, y - 1) != CLEAR ||
                                 Get(x, y + 1) != CLEAR;
            if (touches) out[static_cast<size_t>(y) * w_ + x] = c;
        }
    }
    px_ = out;
}

void Canvas::Paste(const Canvas& other, int x, int y) {
    for (int oy = 0; oy < other.h_; ++oy) {
        for (int ox = 0; ox < other.w_; ++ox) {
            const Argb c = other.Get(ox, oy);
            // Clear pixels let what is underneath show through; others replace it outright, with
            // no blending.
            if (c != CLEAR) Set(x + ox, y + oy, c);
        }
    }
}

Canvas Canvas::Scaled(int factor) const {
    Canvas big(w_ * factor, h_ * factor);
    for (int y = 0; y < big.h_; ++y) {
        // Whole-number division repeats each pixel: at factor 3, columns 0 to 2 read column 0 and
        // columns 3 to 5 read column 1.
        for (int x = 0; x < big.w_; ++x) big.Set(x, y, Get(x / factor, y / factor));
    }
    return big;
}

namespace {

// Copied row by row because the surface's rows may be padded beyond w pixels. The caller frees the
// surface.
SDL_Surface* ToSurface(const std::vector<Argb>& px, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        std::copy_n(px.begin() + static_cast<long>(y) * w, w,
                    reinterpret_cast<Argb*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch));
    }
    return s;
}

}  // namespace

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool Canvas::SaveBmp(const std::string& path) const {
    std::vector<Argb> keyed = px_;
    for (Argb& c : keyed) {
        // The alpha has to be looked at before it is stripped below, as it alone tells a clear
        // pixel from opaque black. Stripping it also leaves the fourth byte of each palette entry
        // 0.
        if ((c >> 24) == 0) {
            c = 0xFF000000u;
        } else if ((c & 0xFFFFFF) == 0) {
            c = Rgb(2, 2, 2);
        }
        c &= 0xFFFFFF;
    }
    // The colours in a palette of their own, in order: the pictures have a
    // few dozen, so 8-bit pixels hold them exactly.
    const std::set<Argb> colours(keyed.begin(), keyed.end());
    // An index has to fit in one byte. Giving up here, before the file is opened, leaves an
    // earlier file at that path untouched.
    if (colours.size() > 256) return false;
    const std::vector<Argb> palette(colours.begin(), colours.end());
    auto index = [&palette](Argb c) {
        // Finds the exact entry, since the palette is sorted by the set and holds every colour in
        // keyed.
        return static_cast<char>(std::lower_bound(palette.begin(), palette.end(), c) - palette.begin());
    };
    // Run-length encoded (BI_RLE8), rows bottom up: a run is a count of up
    // to 255 and its colour's index; 0, 0 ends a row and 0, 1 the picture.
    // The flat colours of the art make it a few kilobytes where 24-bit
    // pixels take almost a megabyte, for the browser to fetch before it can
    // show the title.
    std::string pixels;
    for (int y = h_ - 1; y >= 0; --y) {
        for (int x = 0; x < w_;) {
            const Argb c = keyed[static_cast<size_t>(y) * w_ + x];
            // Runs stop at the row's end and at 255, so a row of 600 equal pixels becomes runs of
            // 255, 255 and 90. A count is never 0, which keeps it distinct from the end marks.
            int run = 1;
            while (x + run < w_ && run < 255 && keyed[static_cast<size_t>(y) * w_ + x + run] == c) ++run;
            pixels.push_back(static_cast<char>(run));
            pixels.push_back(index(c));
            x += run;
        }
        pixels.push_back(0);
        pixels.push_back(static_cast<char>(y == 0 ? 1 : 0));
    }
    // The file header, the picture header and four bytes a colour come before the pixels: 30
    // colours put them at byte 174.
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
    std::string out = "BM";
    PutLe(out, offset + static_cast<uint32_t>(pixels.size()), 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(w_), 4);
    // A positive height means rows stored bottom up, matching the loop above.
    PutLe(out, static_cast<uint32_t>(h_), 4);
    PutLe(out, 1, 2);  // planes
    PutLe(out, 8, 2);  // bits a pixel
    PutLe(out, 1, 4);  // BI_RLE8
    PutLe(out, static_cast<uint32_t>(pixels.size()), 4);
    PutLe(out, 2835, 4);  // 72 dots an inch, as SDL writes
    PutLe(out, 2835, 4);
    PutLe(out, static_cast<uint32_t>(palette.size()), 4);
    PutLe(out, 0, 4);
    for (Argb c : palette) PutLe(out, c, 4);  // blue, green, red, 0
    out += pixels;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = SDL_RWwrite(file, out.data(), 1, out.size()) == out.size();
    // Closing comes first in the test so that the file is closed even after a short write; a
    // failure to close counts as a failed save.
    return SDL_RWclose(file) == 0 && ok;
}

bool Canvas::SavePng(const std::string& path) const {
    SDL_Surface* argb = ToSurface(px_, w_, h_);
    const bool ok = IMG_SavePNG(argb, path.c_str()) == 0;
    SDL_FreeSurface(argb);
    return ok;
}

std::string Canvas::PngBytes() const {
    // Room for the pixels stored as they are, and the PNG's own bytes.
    std::string out(static_cast<size_t>(w_) * h_ * 4 + h_ + 4096, '\0');
    // The stream writes straight into out's storage, so the string must keep its size until the
    // PNG is finished.
    SDL_RWops* memory = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    SDL_Surface* argb = ToSurface(px_, w_, h_);
    // The 0 leaves the stream open, because its position afterwards is the PNG's length.
    const bool ok = memory != nullptr && IMG_SavePNG_RW(argb, memory, 0) == 0;
    out.resize(ok ? static_cast<size_t>(SDL_RWtell(memory)) : 0);
    if (memory != nullptr) SDL_RWclose(memory);
    SDL_FreeSurface(argb);
    return out;
}

// The seed must not be 0, since shifts and exclusive-ors of 0 give 0 for ever; any other state
// never reaches it. Seed 1 gives 270369 first.
uint32_t Dice::Next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}
