// Picture files as bytes, for the C++ tests: the one writer of the BMPs and
// PNGs they make, whole or damaged on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using PixelFn = std::function<uint32_t(int x, int y)>;  // 0xAARRGGBB

// A w x h BI_RLE8 BMP with this palette (0xRRGGBB) and these bytes after
// it, as they stand; the header counts `counted` colours (the palette's own
// number where -1).
std::string Rle8Bmp(int w, int h, const std::vector<uint32_t>& palette, const std::vector<int>& body,
                    int counted = -1);
// The same of a picture: runs of up to 255 pixels of one palette index,
// bottom row first; 0, 0 ends a row and 0, 1 the picture.
std::string Bmp8RleBytes(int w, int h, const PixelFn& colour);
// A 32-bit BMP, bottom row first. `header` is 40 (BI_RGB, or with
// `bitfields` BI_BITFIELDS and its three colour masks after the header, so
// that the pixels begin at byte 66) or 108 (a V4 header with BI_BITFIELDS
// and the given alpha mask).
std::string Bmp32Bytes(int w, int h, const PixelFn& colour, int header, uint32_t alphaMask,
                       bool bitfields = false);

// A PNG chunk of this type, its length and checksum its own.
std::string PngChunk(const char* type, const std::string& body);
// A PNG of these rows (each with its filter byte), and these chunks between
// the header and the pixels.
std::string PngBytes(int w, int h, char colourType, const std::string& extraChunks, const std::string& rows);
// A grey PNG with alpha (colour type 4): the grey is colour(x, y)'s red.
std::string GreyAlphaPngBytes(int w, int h, const PixelFn& colour);
// An RGB (colour type 2) or palette (3) PNG whose pixels with alpha 0 hold
// the one colour a tRNS chunk makes transparent.
std::string KeyedPngBytes(int w, int h, const PixelFn& colour, bool palette);
