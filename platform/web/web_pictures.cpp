// Loading pictures in the page: fetched from the site, told apart and
// bounded by their first bytes as on the desktop, decoded by the browser.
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

// The page's picture for a file, or -1; its size in width and height.
int LoadPicture(const char* path, int& width, int& height) {
    if (!web.started || path == nullptr) return -1;
    std::vector<unsigned char> start;
    try {
        start.resize(PICTURE_HEADER_BYTES);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    double size = 0;
    const int request = pelmora_web_fetch(path, start.data(), static_cast<int>(start.size()), &size);
    if (request < 0) return -1;
    start.resize(std::min(start.size(), static_cast<size_t>(size)));
    const PictureHeader header = ReadPictureHeader(start.data(), start.size(), static_cast<long long>(size));
    if (!header.withinBounds) {
        pelmora_web_forget(request);
        return -1;
    }
    return pelmora_web_decode(request, header.ownTransparency ? 1 : 0, &width, &height);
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
