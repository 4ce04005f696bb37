// Linked into builds of the game and the floor for Windows that
// bench/windows_perf.py measures (SDL_RenderPresent wrapped at link time):
// notes the moment of every present, from the performance counter, and writes
// them out at exit to the file PELMORA_PROBE_OUT names, as "present <ns>"
// lines. The Windows end-to-end tests play that build of the game: while it
// runs it keeps the number of frames so far that read the keys
// (SDL_GetKeyboardState wrapped too: one a frame, none while the game waits
// in the background) in the file PELMORA_FRAME_COUNT names, as eight bytes,
// little-endian, rewritten each frame. The game itself never writes a file.
#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<long long> presents;
HANDLE countFile = INVALID_HANDLE_VALUE;
unsigned long long frames = 0;

long long NowNs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<long long>(static_cast<double>(now.QuadPart) * 1e9 /
                                  static_cast<double>(frequency.QuadPart));
}

struct WriteOutAtExit {
    WriteOutAtExit() {
        presents.reserve(1 << 20);
        const char* path = std::getenv("PELMORA_FRAME_COUNT");
        if (path != nullptr) {
            countFile = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        }
    }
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

extern "C" const Uint8* __real_SDL_GetKeyboardState(int* count);
extern "C" const Uint8* __wrap_SDL_GetKeyboardState(int* count) {
    ++frames;
    if (countFile != INVALID_HANDLE_VALUE) {
        OVERLAPPED atStart{};
        DWORD written = 0;
        WriteFile(countFile, &frames, sizeof frames, &written, &atStart);
    }
    return __real_SDL_GetKeyboardState(count);
}
