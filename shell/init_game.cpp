/*
 * Sets up the window, starts the platform, then loads the pictures into the set that the frame
 * loop hands to the scenes.
 */
#include "shell/shell.h"

int InitGame(ImageSet& images) {
    // These three only record settings; they take effect when the platform starts.
    ChangeWindowMode(1);
    SetWindowCaption("Pelmora");
    SetLogFileEnabled(0);
    if (StartPlatform() == -1) return -1;
    SelectBackBuffer();

    images.backImage = LoadImageFile("image/back.bmp", 0);
    images.castleImage = LoadImageFile("image/castle.bmp", 0);
    images.cursorImage = LoadImageFile("image/cursor.png", 0);
    images.titleImage = LoadImageFile("image/title.bmp", 0);
    // Three tiles of 64 by 32 in one row; a weight's grade picks its tile.
    LoadImageTiles("image/weapon.png", 3, 3, 1, 64, 32, images.weaponTiles, 0);
    LoadImageTiles("image/enemy.png", 3, 3, 1, 64, 64, images.enemyTiles, 0);
    LoadImageTiles("image/gauge.png", 2, 2, 1, 80, 24, images.gaugeTiles, 0);
    return 0;
}
