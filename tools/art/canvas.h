// A tiny pixel-art toolkit for the game's picture generator: a canvas of
// ARGB pixels, filled shapes with light from the top-left, and outlines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Argb = uint32_t;

constexpr Argb Rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<Argb>(r) << 16) | (static_cast<Argb>(g) << 8) | static_cast<Argb>(b);
}
constexpr Argb CLEAR = 0;

// Which pixels of a canvas a shape covers.
using Shape = std::function<bool(int x, int y)>;

Shape Rect(int x, int y, int w, int h);
Shape Ellipse(double cx, double cy, double rx, double ry);
// A convex or concave polygon through the given points, by the even-odd rule.
Shape Polygon(std::vector<std::pair<double, double>> points);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);

struct Shading {
    Argb base;
    Argb light;  // the rim that faces the top-left
    Argb dark;   // the rim that faces the bottom-right
};

class Canvas {
public:
    Canvas(int w, int h, Argb fill = CLEAR);

    int Width() const { return w_; }
    int Height() const { return h_; }
    Argb Get(int x, int y) const;
    void Set(int x, int y, Argb c);
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    void Fill(const Shape& s, Argb c);
    // Fills with a lit top-left rim `light` pixels deep and a shaded
    // bottom-right rim `dark` pixels deep.
    void FillShaded(const Shape& s, const Shading& colours, int light = 1, int dark = 2);
    void Line(int x0, int y0, int x1, int y1, Argb c);
    // Draws a 1-pixel border of colour c around every covered pixel group.
    void Outline(Argb c);
    void Paste(const Canvas& other, int x, int y);
    Canvas Scaled(int factor) const;

    // BMP files have no alpha: clear pixels become black (0, 0, 0), which the
    // game leaves undrawn, and black that must show is nudged to near-black.
    // Written as an 8-bit run-length encoded BMP (at most 256 colours).
    bool SaveBmp(const std::string& path) const;
    bool SavePng(const std::string& path) const;
    // The PNG file's bytes; empty when it cannot be made.
    std::string PngBytes() const;

private:
    int w_, h_;
    std::vector<Argb> px_;
};

// A deterministic stream of numbers, so the pictures come out the same on
// every run.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    uint32_t Next();
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};
