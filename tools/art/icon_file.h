// A Windows icon file (.ico) holding the same picture at several sizes.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

// Pictures of 256 pixels are kept as PNG, smaller ones as 32-bit bitmaps
// with their alpha and a mask, as Windows draws them from Windows 7 on.
std::string IconFileBytes(const std::vector<Canvas>& sizes);
bool SaveIconFile(const std::vector<Canvas>& sizes, const std::string& path);
