// Loading pictures in the page: fetched from the site, told apart and
// bounded by their first bytes as on the desktop, decoded in the page's own
// code (web_picture_decode.cpp).
#include <algorithm>
#include <new>
#include <vector>

#include "platform/picture_header.h"
#include "platform/web/web_state.h"

namespace {

// Room for `images` more images, made before anything is fetched: a load
// that cannot have it fails like one of a damaged file, and one that has it
// adds every image without allocating again.
bool MakeRoom(size_t images) {
    try {
        web.images.reserve(web.images.size() + images);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The page's picture for a file, or -1; its size in width and height. The
// file is read whole into the game's memory and decoded there; the one kind
// the page's decoder cannot read, the browser's does (ForTheBrowser).
int LoadPicture(const char* path, int& width, int& height) {
    if (!web.started || path == nullptr) return -1;
    double size = 0;
    const int request = pelmora_web_fetch(path, &size);
    if (request < 0) return -1;
    std::vector<unsigned char> bytes;
    try {
        if (size > 0 && size <= MAX_PICTURE_FILE_BYTES) bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        bytes.clear();
    }
    if (bytes.empty()) {
        pelmora_web_forget(request);
        return -1;
    }
    pelmora_web_take(request, bytes.data());
    const PictureHeader header = ReadPictureHeader(bytes.data(), std::min(bytes.size(), PICTURE_HEADER_BYTES),
                                                   static_cast<long long>(bytes.size()));
    if (!header.withinBounds) return -1;
    DecodedPixels decoded = DecodePixels(bytes.data(), bytes.size(), header.ownTransparency);
    if (decoded.rgba == nullptr) {
        if (!ForTheBrowser(bytes.data(), bytes.size())) return -1;
        return pelmora_web_decode(bytes.data(), static_cast<int>(bytes.size()),
                                  header.ownTransparency ? 1 : 0, &width, &height);
    }
    width = decoded.width;
    height = decoded.height;
    const int picture = pelmora_web_add_picture(decoded.rgba, width, height, decoded.opaque ? 1 : 0);
    ReleasePixels(decoded);
    return picture;
}

ImageHandle AddImage(int picture, int x, int y, int w, int h) {
    web.images.push_back(WebImage{picture, x, y, w, h});
    return static_cast<ImageHandle>(web.images.size());
}

}  // namespace

ImageHandle LoadImageFile(const char* path, int) {
    int width = 0, height = 0;
    if (!MakeRoom(1)) return NO_IMAGE;
    const int picture = LoadPicture(path, width, height);
    if (picture < 0) return NO_IMAGE;
    return AddImage(picture, 0, 0, width, height);
}

int LoadImageTiles(const char* path, int count, int across, int down, int tileWidth, int tileHeight,
                   ImageHandle* firstSlot, int) {
    if (firstSlot == nullptr || count <= 0) return -1;
    for (int i = 0; i < count; ++i) firstSlot[i] = NO_IMAGE;
    if (across <= 0 || down <= 0 || tileWidth <= 0 || tileHeight <= 0) return -1;

    int width = 0, height = 0;
    if (!MakeRoom(static_cast<size_t>(count))) return -1;
    const int picture = LoadPicture(path, width, height);
    if (picture < 0) return -1;
    if (!TilesBeginInside(count, across, tileWidth, tileHeight, width, height)) {
        pelmora_web_drop_picture(picture);
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        const Region tile = TileOf(i, across, tileWidth, tileHeight, width, height);
        firstSlot[i] = AddImage(picture, tile.x, tile.y, tile.w, tile.h);
    }
    return 0;
}
