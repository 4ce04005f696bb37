// Draws every picture of the game and writes them: the seven the game reads
// into the image folder, and the desktop icons into the icon folder; or the
// Windows program's icon file. The output is the same on every run.
//   pelmora-art IMAGE_DIR [ICON_DIR]
//   pelmora-art --windows-icon FILE.ico     (packaging/windows/pelmora.ico)
#include <SDL.h>

#include <cstdio>
#include <string>

#include "icon_file.h"
#include "pictures.h"

int main(int argc, char** argv) {
    if (argc < 2 || (std::string(argv[1]) == "--windows-icon" && argc < 3)) {
        std::fprintf(stderr, "usage: %s IMAGE_DIR [ICON_DIR]\n       %s --windows-icon FILE.ico\n", argv[0],
                     argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--windows-icon") {
        const bool saved = SaveIconFile({MakeIcon(16), MakeIcon(32), MakeIcon(48), MakeIcon(256)}, argv[2]);
        if (!saved) std::fprintf(stderr, "could not write %s\n", argv[2]);
        return saved ? 0 : 1;
    }
    const std::string images = argv[1];
    bool ok = MakeBackground().SaveBmp(images + "/back.bmp");
    ok = MakeCastle().SaveBmp(images + "/castle.bmp") && ok;
    ok = MakeTitle().SaveBmp(images + "/title.bmp") && ok;
    ok = MakeCursor().SavePng(images + "/cursor.png") && ok;
    ok = MakeWeights().SavePng(images + "/weapon.png") && ok;
    ok = MakeEnemies().SavePng(images + "/enemy.png") && ok;
    ok = MakeGaugeLabels().SavePng(images + "/gauge.png") && ok;
    if (argc > 2) {
        for (int size : {16, 32, 48, 64, 128, 256}) {
            ok = MakeIcon(size).SavePng(std::string(argv[2]) + "/pelmora-" + std::to_string(size) + ".png") &&
                 ok;
        }
    }
    if (!ok) std::fprintf(stderr, "could not write the pictures: %s\n", SDL_GetError());
    return ok ? 0 : 1;
}
