// Linked into builds of the game and the floor for Windows that
// bench/windows_perf.py measures (SDL_RenderPresent wrapped at link time):
// notes the moment of every present, from the performance counter, and writes
// them out at exit to the file PELMORA_PROBE_OUT names, as "present <ns>"
// lines. The game itself never writes a file.
#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<long long> presents;

long long NowNs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<long long>(static_cast<double>(now.QuadPart) * 1e9 /
                                  static_cast<double>(frequency.QuadPart));
}

struct WriteOutAtExit {
    WriteOutAtExit() { presents.reserve(1 << 20); }
    ~WriteOutAtExit() {
        const char* path = std::getenv("PELMORA_PROBE_OUT");
        FILE* f = path != nullptr ? std::fopen(path, "w") : nullptr;
        if (f == nullptr) return;
        for (long long at : presents) std::fprintf(f, "present %lld\n", at);
        std::fclose(f);
    }
} writeOutAtExit;

}  // namespace

extern "C" void __real_SDL_RenderPresent(SDL_Renderer* renderer);
extern "C" void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    __real_SDL_RenderPresent(renderer);
    if (presents.size() < presents.capacity()) presents.push_back(NowNs());
}
