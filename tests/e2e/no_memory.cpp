// Memory running out for the game, as PELMORA_FAIL_ALLOCATION says:
//   "object:N" (or unset: "object:1")  every game object from the N-th on:
//             the non-throwing new, which the game makes its objects with,
//             gives nullptr;
//   "entry:N" once the game has made an object, every ordinary allocation
//             from the N-th on: the list entries of the field, whose
//             failure the game catches (std::bad_alloc);
//   "once:N"  the N-th ordinary allocation from the start, and only that
//             one: the platform's own (its tables, a file read whole),
//             which fail like a damaged file.
// Preloaded into the real game by the desktop's end-to-end tests; linked
// into test builds of it for Windows and the browser.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

struct Failing {
    bool entries = false;  // which kind fails
    bool once = false;     // only the one
    long from = 1;         // the first that fails
};

const Failing& Asked() {
    static const Failing asked = [] {
        Failing f;
        const char* said = std::getenv("PELMORA_FAIL_ALLOCATION");
        if (said == nullptr) return f;
        f.entries = std::strncmp(said, "entry:", 6) == 0;
        f.once = std::strncmp(said, "once:", 5) == 0;
        const char* count = std::strchr(said, ':');
        f.from = std::atol(count != nullptr ? count + 1 : said);
        return f;
    }();
    return asked;
}

long objectsMade = 0;
long entriesMade = 0;
long ordinaryMade = 0;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++objectsMade;
    if (!Asked().entries && !Asked().once && objectsMade >= Asked().from) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}

void* operator new(std::size_t size) {
    if (Asked().once && ++ordinaryMade == Asked().from) throw std::bad_alloc();
    if (Asked().entries && objectsMade > 0 && ++entriesMade >= Asked().from) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
