// Text in the default font: a 16-pixel fixed-cell font that shows Japanese,
// drawn without anti-aliasing.
#include <new>
#include <string>

#include "platform/sdl/sdl_state.h"

namespace {

constexpr int FONT_SIZE = 16;
// Enough for the frame-rate texts of a long session and every record; when
// full it is simply emptied.
constexpr size_t TEXT_CACHE_LIMIT = 64;

// The rendered text in white; its colour comes from the colour modulation, so
// one texture serves every colour and tint.
const SdlText* RenderedText(const char* text) {
    auto cached = sdl.textCache.find(text);
    if (cached != sdl.textCache.end()) return &cached->second;

    SDL_Surface* glyphs = TTF_RenderUTF8_Solid(sdl.font, text, SDL_Color{255, 255, 255, 255});
    if (glyphs == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl.renderer, glyphs);
    const SdlText made{texture, glyphs->w, glyphs->h};
    SDL_FreeSurface(glyphs);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    if (sdl.textCache.size() >= TEXT_CACHE_LIMIT) ForgetRenderedTexts();
    try {
        return &sdl.textCache.emplace(text, made).first->second;
    } catch (const std::bad_alloc&) {
        // No room to keep it: this text is not drawn this time.
        SDL_DestroyTexture(texture);
        return nullptr;
    }
}

}  // namespace

void ForgetRenderedTexts() {
    for (auto& entry : sdl.textCache) SDL_DestroyTexture(entry.second.texture);
    sdl.textCache.clear();
}

bool OpenDefaultFont() {
    StartFontSearch();
    const FontFile* file = WaitForFontSearch();
    if (file == nullptr) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    sdl.font = TTF_OpenFontIndex(file->path.c_str(), FONT_SIZE, file->index);
    if (sdl.font == nullptr) return false;
    TTF_SetFontHinting(sdl.font, TTF_HINTING_MONO);
    return true;
}

void ReleaseText() {
    WaitForFontSearch();
    ForgetRenderedTexts();
    if (sdl.font != nullptr) TTF_CloseFont(sdl.font);
    sdl.font = nullptr;
}

int DrawTextAt(int x, int y, const char* text, ColorValue color, ColorValue) {
    if (!BeginDrawing()) return -1;
    if (sdl.font == nullptr || text == nullptr || text[0] == '\0') return -1;
    const SdlText* rendered = RenderedText(text);
    if (rendered == nullptr) return -1;
    const SDL_Color c = TintedColor(color);
    SDL_SetTextureColorMod(rendered->texture, c.r, c.g, c.b);
    const SDL_Rect target{x, y, rendered->width, rendered->height};
    SDL_RenderCopy(sdl.renderer, rendered->texture, nullptr, &target);
    EndDrawing();
    return 0;
}
