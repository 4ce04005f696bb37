// Keeping what libraries print off standard error on Windows, where a game
// started from a console would otherwise show libpng's complaints there.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/sdl/sdl_state.h"

QuietStandardError::QuietStandardError() {
    if (sdl.logEnabled) return;
    std::fflush(stderr);
    saved_ = _dup(_fileno(stderr));
    const int nowhere = _open("NUL", _O_WRONLY);
    if (saved_ != -1 && nowhere != -1) _dup2(nowhere, _fileno(stderr));
    if (nowhere != -1) _close(nowhere);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ == -1) return;
    std::fflush(stderr);
    _dup2(saved_, _fileno(stderr));
    _close(saved_);
}
