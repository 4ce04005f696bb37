// The default font on Windows, the first of these that opens and shows every
// character the game writes:
//   1. MS Gothic, the font the game's design names, from the system's font
//      folder (every Japanese Windows has it, others with the Japanese
//      supplemental fonts);
//   2. VL Gothic, shipped beside the game, since a Windows without Japanese
//      (and Wine) may have no font that shows it;
//   3. any other fixed-pitch font in the system's font folder.
// Without one the game plays on, its texts not drawn. The search runs while
// the window opens, on the main thread: it opens a handful of files at most
// where MS Gothic or VL Gothic is there.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/sdl_system.h"

namespace {

FontFile found;
bool searched = false;
bool foundOne = false;

constexpr int FONT_SIZE = 16;

// Every character the game writes: the frame rate, and the record in full.
const char32_t GAME_CHARACTERS[] = U"FPS:.0123456789 記録";

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    return out;
}

// Wherever this Windows keeps its fonts, not a fixed C:\Windows.
std::string SystemFontFolder() {
    PWSTR folder = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder))) path = Utf8(folder);
    CoTaskMemFree(folder);
    return path;
}

std::string ProgramFolder() {
    char* base = SDL_GetBasePath();
    const std::string path = base != nullptr ? base : "";
    SDL_free(base);
    return path;
}

// Opens, shows every character the game writes, and, where asked, gives all
// of its ASCII characters one advance.
bool Usable(const std::string& path, int index, bool mustBeFixedPitch) {
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), FONT_SIZE, index);
    if (font == nullptr) return false;
    bool usable = true;
    int firstAdvance = -1;
    for (const char32_t* c = GAME_CHARACTERS; *c != 0 && usable; ++c) {
        usable = TTF_GlyphIsProvided32(font, *c) != 0;
        int advance = 0;
        if (usable && mustBeFixedPitch && *c < 0x80 &&
            TTF_GlyphMetrics32(font, *c, nullptr, nullptr, nullptr, nullptr, &advance) == 0) {
            if (firstAdvance < 0) firstAdvance = advance;
            usable = advance == firstAdvance;
        }
    }
    TTF_CloseFont(font);
    return usable;
}

bool Take(const std::string& path, int index, bool mustBeFixedPitch) {
    if (!Usable(path, index, mustBeFixedPitch)) return false;
    found = FontFile{path, index};
    return true;
}

bool AnyFixedPitchFontIn(const std::string& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder), error)) {
        std::wstring type = entry.path().extension().wstring();
        for (wchar_t& c : type) c = static_cast<wchar_t>(std::towlower(c));
        if (type == L".ttf" || type == L".ttc" || type == L".otf") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (Take(file.u8string(), 0, true)) return true;
    }
    return false;
}

}  // namespace

void StartFontSearch() {
    if (searched) return;
    searched = true;
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    const std::string system = SystemFontFolder();
    foundOne = (!system.empty() && Take(system + "\\msgothic.ttc", 0, false)) ||
               Take(ProgramFolder() + "VL-Gothic-Regular.ttf", 0, false) ||
               (!system.empty() && AnyFixedPitchFontIn(system));
}

const FontFile* WaitForFontSearch() { return foundOne ? &found : nullptr; }
