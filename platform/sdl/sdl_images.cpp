// The image handles the game holds: whole pictures and tiles, each a region
// of a picture the platform owns until EndPlatform.
#include <new>

#include "platform/sdl/sdl_state.h"

namespace {

// Decodes a picture into a form the platform owns; false on failure.
bool LoadPicture(const char* path, SdlPicture& loaded, int& width, int& height) {
    if (!sdl.started || path == nullptr) return false;
    const DecodedPicture picture = DecodePictureFile(path);
    if (picture.pixels == nullptr) return false;
    loaded = DrawableFromPicture(picture);
    width = picture.pixels->w;
    height = picture.pixels->h;
    SDL_FreeSurface(picture.pixels);
    return loaded.surface != nullptr || loaded.texture != nullptr;
}

// Room for one more picture and its images, made before anything is
// decoded or added: a load that cannot have it fails like one of a damaged
// file, and one that has it adds everything without allocating again.
bool MakeRoom(size_t images) {
    try {
        sdl.pictures.reserve(sdl.pictures.size() + 1);
        sdl.images.reserve(sdl.images.size() + images);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

ImageHandle AddImage(size_t picture, const SDL_Rect& source) {
    sdl.images.push_back(SdlImage{picture, source});
    return static_cast<ImageHandle>(sdl.images.size());
}

}  // namespace

ImageHandle LoadImageFile(const char* path, int) {
    SdlPicture loaded{};
    int width = 0, height = 0;
    if (!MakeRoom(1) || !LoadPicture(path, loaded, width, height)) return NO_IMAGE;
    sdl.pictures.push_back(loaded);
    return AddImage(sdl.pictures.size() - 1, SDL_Rect{0, 0, width, height});
}

int LoadImageTiles(const char* path, int count, int across, int down, int tileWidth, int tileHeight,
                   ImageHandle* firstSlot, int) {
    if (firstSlot == nullptr || count <= 0) return -1;
    for (int i = 0; i < count; ++i) firstSlot[i] = NO_IMAGE;
    if (across <= 0 || down <= 0 || tileWidth <= 0 || tileHeight <= 0) return -1;

    SdlPicture loaded{};
    int width = 0, height = 0;
    if (!MakeRoom(static_cast<size_t>(count)) || !LoadPicture(path, loaded, width, height)) return -1;

    if (!TilesBeginInside(count, across, tileWidth, tileHeight, width, height)) {
        ReleasePicture(loaded);
        return -1;
    }
    sdl.pictures.push_back(loaded);
    for (int i = 0; i < count; ++i) {
        const Region tile = TileOf(i, across, tileWidth, tileHeight, width, height);
        firstSlot[i] = AddImage(sdl.pictures.size() - 1, SDL_Rect{tile.x, tile.y, tile.w, tile.h});
    }
    return 0;
}

void ReleaseImages() {
    ReleaseTintedCopies();
    for (const SdlPicture& p : sdl.pictures) ReleasePicture(p);
    sdl.pictures.clear();
    sdl.images.clear();
}
