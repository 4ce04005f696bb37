// Text in the default font: a 16-pixel fixed-cell font that shows Japanese,
// drawn without anti-aliasing.
#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/sdl_state.h"

namespace {

constexpr int FONT_SIZE = 16;
// Enough for the frame-rate texts of a long session and every record; when
// full it is simply emptied.
constexpr size_t TEXT_CACHE_LIMIT = 64;

// A font file can be a collection of several faces, so the path alone would not name one.
struct FontFile {
    std::string path;
    int index = 0;
};

// Kana and the kanji the game writes; a font without them would draw boxes.
bool CoversJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    // Hiragana あ, katakana ア, then 記 and 録 from the result screen's 記録; one missing character
    // refuses the font.
    for (FcChar32 c : {0x3042u, 0x30A2u, 0x8A18u, 0x9332u}) {
        if (!FcCharSetHasChar(chars, c)) return false;
    }
    return true;
}

bool FixedCells(FcPattern* font) {
    int spacing = FC_PROPORTIONAL;
    // A font that states no spacing is refused. FC_DUAL and above admits dual-width faces, whose
    // kanji are twice as wide as their Latin letters, besides the monospaced ones.
    return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
           spacing >= FC_DUAL;
}

bool TakeFile(FcPattern* font, FontFile& found) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // Copied, because fontconfig's string belongs to the pattern, which the callers destroy with
    // the font set. The index stays 0 where the font gives none.
    found.path = reinterpret_cast<const char*>(file);
    found.index = index;
    return true;
}

// FcFontList matches installed fonts without substitution, so a missing family yields no font and
// the caller can try the next name.
bool FindPreferredFamily(FcConfig* config, const char* family, FontFile& found) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // The listed patterns carry only the properties asked for; without FC_CHARSET, CoversJapanese
    // would refuse them all.
    FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, wanted);
    bool ok = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !ok; ++i) {
        ok = CoversJapanese(fonts->fonts[i]) && TakeFile(fonts->fonts[i], found);
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return ok;
}

// Any fixed-cell Japanese font, in fontconfig's order of preference.
bool FindAnyJapaneseMonospace(FcConfig* config, FontFile& found) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace:lang=ja"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // FcFalse leaves the list untrimmed: trimming drops fonts that add no characters to those
    // before them, which could lose a fixed-cell font behind a proportional one.
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    bool ok = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !ok; ++i) {
        ok = FixedCells(fonts->fonts[i]) && CoversJapanese(fonts->fonts[i]) &&
             TakeFile(fonts->fonts[i], found);
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    return ok;
}

bool FindJapaneseFont(FontFile& found) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return false;
    bool ok = false;
    for (const char* family : {"IPAGothic", "VL Gothic", "Noto Sans Mono CJK JP"}) {
        if ((ok = FindPreferredFamily(config, family, found))) break;
    }
    if (!ok) ok = FindAnyJapaneseMonospace(config, found);
    FcConfigDestroy(config);
    return ok;
}

// Pointers that RenderedText returned earlier are dead after this.
void ForgetRenderedTexts() {
    for (auto& entry : sdl.textCache) SDL_DestroyTexture(entry.second.texture);
    sdl.textCache.clear();
}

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

    // Emptied before the new entry goes in, so the returned pointer outlives this call. With 64
    // texts held, the 65th distinct one destroys them all and becomes the only entry.
    if (sdl.textCache.size() >= TEXT_CACHE_LIMIT) ForgetRenderedTexts();
    return &sdl.textCache.emplace(text, made).first->second;
}

// Asking fontconfig means reading its whole configuration and caches, which
// takes about as long as opening the window; the two are done side by side.
std::thread fontSearch;
// The search thread writes this and fontFound; OpenDefaultFont reads them only after the join, so
// they need no lock.
FontFile foundFont;
bool fontFound = false;

}  // namespace

void StartFontSearch() {
    // Joinable means a search not yet collected; assigning a new thread over it would end the
    // program through std::terminate.
    if (fontSearch.joinable()) return;
    fontFound = false;
    fontSearch = std::thread([] { fontFound = FindJapaneseFont(foundFont); });
}

void FinishFontSearch() {
    if (fontSearch.joinable()) fontSearch.join();
}

// Collects a search begun earlier, or else runs one now and waits for it.
bool OpenDefaultFont() {
    StartFontSearch();
    FinishFontSearch();
    if (!fontFound) return false;
    const FontFile& file = foundFont;
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    sdl.font = TTF_OpenFontIndex(file.path.c_str(), FONT_SIZE, file.index);
    if (sdl.font == nullptr) return false;
    TTF_SetFontHinting(sdl.font, TTF_HINTING_MONO);
    return true;
}

// Call this while the renderer exists: SDL_DestroyRenderer frees its textures itself, and the
// cache would then hold dead ones. Joining comes first because destroying a joinable thread
// terminates the program.
void ReleaseText() {
    FinishFontSearch();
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
    // The modulation stays on the cached texture, so it is set again before each copy.
    SDL_SetTextureColorMod(rendered->texture, c.r, c.g, c.b);
    const SDL_Rect target{x, y, rendered->width, rendered->height};
    SDL_RenderCopy(sdl.renderer, rendered->texture, nullptr, &target);
    EndDrawing();
    return 0;
}

int DrawTextFormat(int x, int y, ColorValue color, const char* format, ...) {
    char text[TEXT_FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return DrawTextAt(x, y, text, color, 0);
}
