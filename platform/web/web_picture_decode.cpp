// Pictures decoded in the page's own code, with stb_image (Debian's
// libstb-dev): a 640 x 480 BMP takes a few milliseconds here, where the
// browser's decoder, reached through createImageBitmap, takes tens of them
// and a trip to another thread for every picture. Only the two kinds the
// game reads are built in.
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/web/web_state.h"

DecodedPixels DecodePixels(const unsigned char* bytes, size_t size, bool ownTransparency) {
    DecodedPixels decoded{nullptr, 0, 0, false};
    int channels = 0;
    unsigned char* rgba =
        stbi_load_from_memory(bytes, static_cast<int>(size), &decoded.width, &decoded.height, &channels, 4);
    if (rgba == nullptr) return decoded;
    // Opaque: every pixel covers what lies under it. In a picture without
    // alpha of its own black is see-through, and nothing else: a fourth byte
    // the header does not declare alpha is ignored.
    bool opaque = true;
    const size_t pixels = static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height);
    for (unsigned char* p = rgba; p < rgba + pixels * 4; p += 4) {
        if (!ownTransparency) {
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            p[3] = black ? 0 : 255;
        }
        opaque = opaque && p[3] == 255;
    }
    decoded.rgba = rgba;
    decoded.opaque = opaque;
    return decoded;
}

void ReleasePixels(DecodedPixels& decoded) {
    stbi_image_free(decoded.rgba);
    decoded.rgba = nullptr;
}
