// Opening a picture file on Windows, through SDL, which takes UTF-8 paths to
// the wide-character calls (a folder named in Japanese works). Only files on
// a disk are pictures: a pipe or a device is not read.
#include <windows.h>

#include "platform/sdl/sdl_system.h"

SDL_RWops* OpenPictureFile(const char* path) {
    SDL_RWops* opened = SDL_RWFromFile(path, "rb");
    if (opened == nullptr) return nullptr;
    if (opened->type != SDL_RWOPS_WINFILE || GetFileType(opened->hidden.windowsio.h) != FILE_TYPE_DISK) {
        SDL_RWclose(opened);
        return nullptr;
    }
    return opened;
}
