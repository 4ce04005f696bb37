// Finding the default font through fontconfig: without a helper thread,
// without a Japanese font, and without writing a file.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/platform/platform_fixture.h"

namespace {
bool threadsCannotStart = false;
}

// Every thread of this program starts here; a test can make starting one
// fail, as it does under a limit on processes.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*),
                              void* argument) {
    if (threadsCannotStart) return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return create(thread, attributes, run, argument);
}

namespace {

using FontSearchTest = PlatformTest;

TEST_F(FontSearchTest, WithoutAHelperThreadTheFontIsFoundAllTheSame) {
    threadsCannotStart = true;
    StartFontSearch();
    threadsCannotStart = false;
    EXPECT_NE(WaitForFontSearch(), nullptr);
}

// Every file below a folder, with its size and time of change.
std::map<std::string, std::pair<off_t, time_t>> FilesBelow(const std::string& folder) {
    std::map<std::string, std::pair<off_t, time_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat what = {};
        stat(entry.path().c_str(), &what);
        files[entry.path().string()] = {what.st_size, what.st_mtime};
    }
    return files;
}

// The default font comes from the machine's fonts through fontconfig, and
// looking for it writes nothing, whatever state fontconfig's caches are in.
// Each case is a machine of its own: its fonts, a system cache folder and a
// home folder with a cache folder of its own, all writable.
TEST_F(FontSearchTest, TheFontSearchFallsBackToAnyFixedPitchFontAndWritesNothing) {
    enum class Caches { Missing, Stale, Current };
    struct Case {
        const char* what;
        std::vector<std::string> fonts;
        Caches caches;
        const char* found;  // nullptr: none
    } cases[] = {
        {"Japanese and plain, no caches",
         {"opentype/ipafont-gothic/ipag.ttf", "truetype/dejavu/DejaVuSansMono.ttf"},
         Caches::Missing,
         "ipafont-gothic/ipag.ttf"},
        {"Japanese and plain, stale caches",
         {"opentype/ipafont-gothic/ipag.ttf", "truetype/dejavu/DejaVuSansMono.ttf"},
         Caches::Stale,
         "ipafont-gothic/ipag.ttf"},
        {"Japanese and plain, current caches",
         {"opentype/ipafont-gothic/ipag.ttf"},
         Caches::Current,
         "ipafont-gothic/ipag.ttf"},
        {"no Japanese, one fixed-pitch font",
         {"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSansMono.ttf"},
         Caches::Missing,
         "dejavu/DejaVuSansMono.ttf"},
        {"proportional fonts only", {"truetype/dejavu/DejaVuSans.ttf"}, Caches::Stale, nullptr},
    };
    const char* const savedConfig = getenv("FONTCONFIG_FILE");
    const char* const savedHome = getenv("HOME");
    int n = 0;
    for (const Case& c : cases) {
        const std::string machine = ScratchPath("machine" + std::to_string(n++));
        for (const char* folder : {"/fonts", "/system-cache", "/home"}) {
            std::filesystem::create_directories(machine + folder);
        }
        // Each in a folder of its own below the fonts' folder, as a system
        // keeps them.
        for (const std::string& font : c.fonts) {
            const std::string below = font.substr(font.find('/') + 1);
            std::filesystem::create_directories(machine + "/fonts/" + below.substr(0, below.find('/')));
            std::filesystem::copy_file("/usr/share/fonts/" + font, machine + "/fonts/" + below);
        }
        std::ofstream(machine + "/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << machine << "/fonts</dir>\n  <cachedir>"
            << machine << "/system-cache</cachedir>\n"
            << "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n</fontconfig>\n";
        setenv("FONTCONFIG_FILE", (machine + "/fonts.conf").c_str(), 1);
        setenv("HOME", (machine + "/home").c_str(), 1);
        if (c.caches != Caches::Missing) {
            ASSERT_EQ(std::system(("fc-cache " + machine + "/fonts >/dev/null 2>&1").c_str()), 0);
        }
        if (c.caches == Caches::Stale) {
            // A font added since the caches were made.
            std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                       machine + "/fonts/DejaVuSerif.ttf");
            const auto later = std::filesystem::last_write_time(machine + "/fonts") + std::chrono::seconds(5);
            std::filesystem::last_write_time(machine + "/fonts", later);
        }
        const auto before = FilesBelow(machine);

        // What the search prints, from fontconfig too, into a file of its own.
        const std::string printed = machine + ".printed";
        fflush(stderr);
        const int savedStderr = dup(STDERR_FILENO);
        const int printedTo = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(printedTo, STDERR_FILENO);
        StartFontSearch();
        const FontFile* font = WaitForFontSearch();
        fflush(stderr);
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
        close(printedTo);
        std::ifstream printedFile(printed);
        const std::string said((std::istreambuf_iterator<char>(printedFile)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(said, "") << c.what << ": the search printed";

        if (c.found == nullptr) {
            EXPECT_EQ(font, nullptr) << c.what;
        } else {
            ASSERT_NE(font, nullptr) << c.what;
            EXPECT_EQ(font->path, machine + "/fonts/" + c.found) << c.what;
        }
        EXPECT_EQ(FilesBelow(machine), before) << c.what << ": the search wrote";
    }
    savedConfig ? setenv("FONTCONFIG_FILE", savedConfig, 1) : unsetenv("FONTCONFIG_FILE");
    savedHome ? setenv("HOME", savedHome, 1) : unsetenv("HOME");
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
