// libFuzzer target: any bytes, as a picture file, through the browser's own
// decoder (stb_image, and the run-length encoded BMPs it does not read),
// built natively: what the page's code does with a file it fetched.
#include <cstdint>

#include "platform/picture_header.h"
#include "platform/web/web_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the page does: only what the header lets through is decoded.
    const PictureHeader header = ReadPictureHeader(
        data, size < PICTURE_HEADER_BYTES ? size : PICTURE_HEADER_BYTES, static_cast<long long>(size));
    if (!header.withinBounds) return 0;
    DecodedPixels decoded = DecodePixels(data, size, header.ownTransparency);
    ReleasePixels(decoded);
    return 0;
}
