// Finding the default font through fontconfig: a 16-pixel fixed-cell font
// that shows Japanese.
#include <fontconfig/fontconfig.h>

#include <thread>

#include "platform/sdl/sdl_state.h"

namespace {

// Kana and the kanji the game writes; a font without them would draw boxes.
bool CoversJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    for (FcChar32 c : {0x3042u, 0x30A2u, 0x8A18u, 0x9332u}) {
        if (!FcCharSetHasChar(chars, c)) return false;
    }
    return true;
}

bool FixedCells(FcPattern* font) {
    int spacing = FC_PROPORTIONAL;
    return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL;
}

bool TakeFile(FcPattern* font, FontFile& found) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    found.path = reinterpret_cast<const char*>(file);
    found.index = index;
    return true;
}

bool FindPreferredFamily(FcConfig* config, const char* family, FontFile& found) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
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

// Asking fontconfig means reading its whole configuration and caches, which
// takes about as long as opening the window; the two are done side by side.
std::thread fontSearch;
FontFile foundFont;
bool fontFound = false;

}  // namespace

void StartFontSearch() {
    if (fontSearch.joinable()) return;
    fontFound = false;
    fontSearch = std::thread([] { fontFound = FindJapaneseFont(foundFont); });
}

const FontFile* WaitForFontSearch() {
    if (fontSearch.joinable()) fontSearch.join();
    return fontFound ? &foundFont : nullptr;
}
