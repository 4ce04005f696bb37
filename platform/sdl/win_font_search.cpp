// The default font on Windows: VL Gothic, shipped beside the game, since
// Windows without its Japanese language pack (and Wine) may have no font
// that shows Japanese.
#include "platform/sdl/sdl_state.h"

namespace {

FontFile shipped;
bool found = false;

}  // namespace

void StartFontSearch() {
    if (found) return;
    char* base = SDL_GetBasePath();
    if (base == nullptr) return;
    shipped.path = std::string(base) + "VL-Gothic-Regular.ttf";
    shipped.index = 0;
    SDL_free(base);
    SDL_RWops* file = SDL_RWFromFile(shipped.path.c_str(), "rb");
    found = file != nullptr;
    if (file != nullptr) SDL_RWclose(file);
}

const FontFile* WaitForFontSearch() { return found ? &shipped : nullptr; }
