// Memory running out for the game: from the game allocation that
// PELMORA_FAIL_ALLOCATION counts to (the first when it is not set), every
// allocation that may fail without throwing fails. The game creates its
// objects that way and nothing else of the process does. Preloaded into the
// real game by the desktop's end-to-end tests; linked into a test build of
// it for Windows'.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

bool Fails() {
    static long made = 0;
    static const char* const from = std::getenv("PELMORA_FAIL_ALLOCATION");
    const long first = from != nullptr ? std::atol(from) : 1;
    return ++made >= first;
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Fails() ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Fails() ? nullptr : std::malloc(size == 0 ? 1 : size);
}
