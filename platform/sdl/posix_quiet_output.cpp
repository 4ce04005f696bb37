// Keeping what libraries print off standard error. The game prints nothing
// in normal play, but some libraries write there on their own: libpng about
// a damaged picture, libwayland when it finds no Wayland session.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sdl/sdl_state.h"

QuietStandardError::QuietStandardError() {
    if (sdl.logEnabled) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ != -1 && nowhere != -1) dup2(nowhere, STDERR_FILENO);
    if (nowhere != -1) close(nowhere);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ == -1) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}
