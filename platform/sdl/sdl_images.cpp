// The image handles the game holds: whole pictures and tiles, each a region
// of a texture the platform owns until EndPlatform.
#include <algorithm>
#include <cstdint>

#include "platform/sdl/sdl_state.h"

namespace {

// Decodes a picture into a texture the platform owns; nullptr on failure.
SDL_Texture* LoadTexture(const char* path, int& width, int& height) {
    if (!sdl.started || path == nullptr) return nullptr;
    const DecodedPicture picture = DecodePictureFile(path);
    if (picture.pixels == nullptr) return nullptr;
    SDL_Texture* texture = TextureFromPicture(picture);
    width = picture.pixels->w;
    height = picture.pixels->h;
    SDL_FreeSurface(picture.pixels);
    return texture;
}

ImageHandle AddImage(SDL_Texture* texture, const SDL_Rect& source) {
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    sdl.images.push_back(SdlImage{texture, source, blend == SDL_BLENDMODE_NONE});
    return static_cast<ImageHandle>(sdl.images.size());
}

}  // namespace

ImageHandle LoadImageFile(const char* path, int) {
    int width = 0, height = 0;
    SDL_Texture* texture = LoadTexture(path, width, height);
    if (texture == nullptr) return NO_IMAGE;
    sdl.textures.push_back(texture);
    return AddImage(texture, SDL_Rect{0, 0, width, height});
}

int LoadImageTiles(const char* path, int count, int across, int down, int tileWidth, int tileHeight,
                   ImageHandle* firstSlot, int) {
    if (firstSlot == nullptr || count <= 0) return -1;
    for (int i = 0; i < count; ++i) firstSlot[i] = NO_IMAGE;
    if (across <= 0 || down <= 0 || tileWidth <= 0 || tileHeight <= 0) return -1;

    int width = 0, height = 0;
    SDL_Texture* texture = LoadTexture(path, width, height);
    if (texture == nullptr) return -1;

    // Every tile must begin inside the picture; one that runs past the right
    // or bottom edge is cut short there.
    for (int i = 0; i < count; ++i) {
        const int64_t left = int64_t{i % across} * tileWidth;
        const int64_t top = int64_t{i / across} * tileHeight;
        if (left >= width || top >= height) {
            SDL_DestroyTexture(texture);
            return -1;
        }
    }
    sdl.textures.push_back(texture);
    for (int i = 0; i < count; ++i) {
        const int left = (i % across) * tileWidth;
        const int top = (i / across) * tileHeight;
        const SDL_Rect source{left, top, std::min(tileWidth, width - left),
                              std::min(tileHeight, height - top)};
        firstSlot[i] = AddImage(texture, source);
    }
    return 0;
}

void ReleaseImages() {
    for (SDL_Texture* texture : sdl.textures) SDL_DestroyTexture(texture);
    sdl.textures.clear();
    sdl.images.clear();
}
