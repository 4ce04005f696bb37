// libFuzzer target: any bytes, as a picture file, through the platform's own
// loading path (LoadImageFile and LoadImageTiles) and onto the screen.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_state.h"

namespace {
// Path of the one scratch file that each input overwrites. The process id in its name keeps
// fuzzers running side by side from overwriting each other's input.
std::string picture;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetLogFileEnabled(0);
    if (StartPlatform() != 0) {
        std::fprintf(stderr, "the platform did not start\n");
        std::abort();
    }
    SelectBackBuffer();
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    picture = std::string(folder) + "/pelmora-fuzz-" + std::to_string(getpid()) + ".picture";
    // The string is constructed before this handler is registered, so at exit the handler runs
    // first and still finds the path intact.
    std::atexit([] { std::remove(picture.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(picture.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ClearScreen();
    DrawImage(-3, -5, LoadImageFile(picture.c_str(), 0), 1);
    ImageHandle tiles[3];
    LoadImageTiles(picture.c_str(), 3, 3, 1, 4, 4, tiles, 0);
    for (ImageHandle h : tiles) DrawImage(600, 470, h, 1);
    // One process runs many inputs, so images left loaded here would pile up from one to the next.
    ReleaseImages();
    return 0;
}
