// Only one copy of the game runs per user. The lock is an abstract Unix
// socket: it writes no file, and the kernel frees it when the process ends,
// however it ends.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_state.h"

namespace {
int lockSocket = -1;
}

bool AcquireSingleCopyLock() {
    if (lockSocket != -1) return true;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Without sockets there is no way to tell; let the player play.
    if (fd == -1) return true;

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    char name[64];
    const int length =
        std::snprintf(name, sizeof name, "pelmora-single-copy-%u", static_cast<unsigned>(getuid()));
    // An abstract name begins with a NUL byte and is exactly this long.
    std::memcpy(address.sun_path + 1, name, static_cast<size_t>(length));
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == -1) {
        const bool taken = errno == EADDRINUSE;
        close(fd);
        return !taken;
    }
    lockSocket = fd;
    return true;
}

void ReleaseSingleCopyLock() {
    if (lockSocket == -1) return;
    close(lockSocket);
    lockSocket = -1;
}
