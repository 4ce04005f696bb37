// Preloaded into the real game by the end-to-end tests: every allocation
// that may fail without throwing fails, as when memory has run out. The game
// creates its objects that way and nothing else of the process does.
#include <cstddef>
#include <new>

void* operator new(std::size_t, const std::nothrow_t&) noexcept { return nullptr; }
void* operator new[](std::size_t, const std::nothrow_t&) noexcept { return nullptr; }
