// Finding the default font through fontconfig: a 16-pixel fixed-cell font
// that shows Japanese, or at least the digits and letters of the game's
// texts, found without writing a file.
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/sdl/sdl_system.h"

namespace {

bool CoversAll(FcPattern* font, std::initializer_list<FcChar32> wanted) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    for (FcChar32 c : wanted) {
        if (!FcCharSetHasChar(chars, c)) return false;
    }
    return true;
}

// Kana and the kanji the game writes; a font without them would draw boxes.
bool CoversJapanese(FcPattern* font) { return CoversAll(font, {0x3042u, 0x30A2u, 0x8A18u, 0x9332u}); }

// What the frame rate and the record's time need.
bool CoversDigitsAndLetters(FcPattern* font) {
    return CoversAll(font, {'0', '1', '5', '9', ':', '.', 'F', 'P', 'S'});
}

bool FixedCells(FcPattern* font) {
    int spacing = FC_PROPORTIONAL;
    return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL;
}

// Drawn at 16 pixels, so an outline font; a bitmap font has its own sizes.
bool Scalable(FcPattern* font) {
    FcBool outline = FcFalse;
    return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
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

// What FcDefaultSubstitute would add that the choice depends on, where
// nothing says otherwise: regular, upright faces of normal width, at the
// size the game draws. It is not asked: from fontconfig 2.16 on it reads
// the process's current configuration, which fontconfig then builds from
// the system's own, writing the caches this search keeps from being
// written (seen on Debian testing).
void AddDefaults(FcPattern* pattern) {
    FcValue value;
    if (FcPatternGet(pattern, FC_WEIGHT, 0, &value) != FcResultMatch)
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    if (FcPatternGet(pattern, FC_SLANT, 0, &value) != FcResultMatch)
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (FcPatternGet(pattern, FC_WIDTH, 0, &value) != FcResultMatch)
        FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    if (FcPatternGet(pattern, FC_PIXEL_SIZE, 0, &value) != FcResultMatch)
        FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 16.0);
}

// The first font in fontconfig's order of preference for the pattern that
// has fixed cells and passes the test.
bool FindFixedCellFont(FcConfig* config, const char* name, bool (*covers)(FcPattern*), FontFile& found) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    AddDefaults(pattern);
    FcResult result;
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    bool ok = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !ok; ++i) {
        FcPattern* font = fonts->fonts[i];
        ok = FixedCells(font) && Scalable(font) && covers(font) && TakeFile(font, found);
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    return ok;
}

// fontconfig writes a cache file for every font folder whose cache is
// missing or out of date, into the first cache folder it may write to (the
// home folder's, or the system's when run as root). The game writes no
// files: the caches are used only when every one is current.
bool CachesAreCurrent(FcConfig* config, const FcChar8* folder) {
    struct stat what = {};
    // A folder that is not there is skipped by fontconfig too.
    if (stat(reinterpret_cast<const char*>(folder), &what) != 0) return true;
    FcCache* cache = FcDirCacheLoad(folder, config, nullptr);
    if (cache == nullptr) return false;
    bool current = true;
    for (int i = 0; i < FcCacheNumSubdir(cache) && current; ++i) {
        current = CachesAreCurrent(config, FcCacheSubdir(cache, i));
    }
    FcDirCacheUnload(cache);
    return current;
}

// Every file below a font folder, added one by one in the order of their
// names, as fontconfig reads a folder. Given the folder itself, fontconfig
// would try to write the folder's cache and, with no cache folder to write
// to, print an error for every folder on every start (seen on a Debian
// machine whose caches a font package had left out of date).
void AddFontFilesBelow(FcConfig* config, const FcChar8* folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    try {
        std::error_code error;
        fs::recursive_directory_iterator entry(reinterpret_cast<const char*>(folder),
                                               fs::directory_options::skip_permission_denied, error);
        for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            std::error_code notAFile;
            if (entry->is_regular_file(notAFile)) files.push_back(entry->path().string());
        }
    } catch (const std::bad_alloc&) {
        // This runs on the font search's own thread: out of memory, the
        // files listed so far are all it reads.
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    }
}

// The system's fonts and rules, read through its caches where they are all
// current; otherwise the font files alone, read with no cache folder at
// all, which is slower but leaves fontconfig nowhere to write.
FcConfig* LoadFontsWithoutWriting() {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return nullptr;
    if (!FcConfigParseAndLoad(config, nullptr, FcTrue)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    bool current = true;
    FcStrList* folders = FcConfigGetFontDirs(config);
    for (const FcChar8* folder; current && (folder = FcStrListNext(folders)) != nullptr;) {
        current = CachesAreCurrent(config, folder);
    }
    FcStrListDone(folders);
    if (current) {
        if (FcConfigBuildFonts(config)) return config;
        FcConfigDestroy(config);
        return nullptr;
    }

    FcConfig* uncached = FcConfigCreate();
    folders = FcConfigGetFontDirs(config);
    for (const FcChar8* folder; uncached != nullptr && (folder = FcStrListNext(folders)) != nullptr;) {
        AddFontFilesBelow(uncached, folder);
    }
    FcStrListDone(folders);
    FcConfigDestroy(config);
    return uncached;
}

bool FindDefaultFont(FontFile& found) {
    FcConfig* config = LoadFontsWithoutWriting();
    if (config == nullptr) return false;
    bool ok = false;
    for (const char* family : {"IPAGothic", "VL Gothic", "Noto Sans Mono CJK JP"}) {
        if ((ok = FindPreferredFamily(config, family, found))) break;
    }
    if (!ok) ok = FindFixedCellFont(config, "monospace:lang=ja", CoversJapanese, found);
    // Without Japanese the record's label shows as boxes, but the frame rate
    // and the time still read.
    if (!ok) ok = FindFixedCellFont(config, "monospace", CoversDigitsAndLetters, found);
    FcConfigDestroy(config);
    return ok;
}

// Asking fontconfig means reading its whole configuration and caches, which
// takes about as long as opening the window; the two are done side by side.
pthread_t fontSearch;
bool searching = false;
FontFile foundFont;
bool fontFound = false;

void* SearchAside(void*) {
    fontFound = FindDefaultFont(foundFont);
    return nullptr;
}

}  // namespace

void StartFontSearch() {
    if (searching) return;
    fontFound = false;
    searching = pthread_create(&fontSearch, nullptr, SearchAside, nullptr) == 0;
    // Where no helper thread can start (under a limit on processes, say),
    // the search is done here and now.
    if (!searching) SearchAside(nullptr);
}

const FontFile* WaitForFontSearch() {
    if (searching) pthread_join(fontSearch, nullptr);
    searching = false;
    return fontFound ? &foundFont : nullptr;
}
