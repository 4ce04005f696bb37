// Opening a picture file. Only regular files are pictures: a named pipe
// would hold open() until some writer came, and a device might never end.
// The file is opened without blocking and checked for what it is before a
// byte is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sdl/sdl_system.h"

SDL_RWops* OpenPictureFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd == -1) return nullptr;
    struct stat what = {};
    if (fstat(fd, &what) != 0 || !S_ISREG(what.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* opened = SDL_RWFromFP(file, SDL_TRUE);
    if (opened == nullptr) std::fclose(file);
    return opened;
}
