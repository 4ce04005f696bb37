// Draws every picture of the game and writes them: the seven the game reads
// into the image folder, and the desktop icons into the icon folder. The
// output is the same on every run.
//   pelmora-art IMAGE_DIR [ICON_DIR]
#include <SDL.h>

#include <cstdio>
#include <string>

#include "pictures.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s IMAGE_DIR [ICON_DIR]\n", argv[0]);
        return 2;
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
