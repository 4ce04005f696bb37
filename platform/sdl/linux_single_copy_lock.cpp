// Only one copy of the game runs per user. The lock is a listening abstract
// Unix socket named after the user: it writes no file, and the kernel frees
// it when the process ends, however it ends. A second copy that finds the
// name taken connects to it, which tells the first to come to the front,
// and asks the kernel who holds it: a name held by another user's process
// is not a copy of ours, and does not keep the player from playing.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_state.h"

namespace {

int lockSocket = -1;

socklen_t LockAddress(sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const std::string name = sdl.singleCopyName + "-" + std::to_string(getuid());
    // An abstract name begins with a NUL byte and is exactly this long.
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool SameUser(int connected) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(connected, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// The name is taken: by a running copy of ours, which the connection asks
// to come forward, or by something else.
bool HeldByAnotherCopy(const sockaddr_un& address, socklen_t size) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1) return true;
    const bool ours = connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && SameUser(fd);
    close(fd);
    return ours;
}

}  // namespace

bool AcquireSingleCopyLock() {
    if (lockSocket != -1) return true;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Without sockets there is no way to tell; let the player play.
    if (fd == -1) return true;
    sockaddr_un address;
    const socklen_t size = LockAddress(address);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && listen(fd, 8) == 0) {
        lockSocket = fd;
        return true;
    }
    const bool taken = errno == EADDRINUSE;
    close(fd);
    return !(taken && HeldByAnotherCopy(address, size));
}

bool AnotherCopyKnocked() {
    bool knocked = false;
    for (int fd; lockSocket != -1 && (fd = accept4(lockSocket, nullptr, nullptr, SOCK_CLOEXEC)) != -1;) {
        knocked = knocked || SameUser(fd);
        close(fd);
    }
    return knocked;
}

void ReleaseSingleCopyLock() {
    if (lockSocket == -1) return;
    close(lockSocket);
    lockSocket = -1;
}
