#include "title/title.h"
#include "title/title_state.h"

TitleState titleState{};

SceneCode RunTitleScene(ImageSet images) {
    TitleState& s = titleState;
    if (!s.titleArmed) {
        // All held: a Z still down from the last scene must be released and
        // pressed again before it counts.
        s.prevKeys.fill(1);
        s.titleArmed = true;
    }

    KeySnapshot keys;
    SnapshotKeys(keys);

    SetDrawTint(128, 128, 128);
    DrawImage(0, 0, images.backImage, 1);
    DrawImage(540, 0, images.castleImage, 1);
    SetDrawTint(255, 255, 255);
    DrawImage(0, 0, images.titleImage, 1);

    if (FreshlyPressed(keys, s.prevKeys, KEY_Z)) {
        s.titleArmed = false;
        return SCENE_PLAY;
    }
    s.prevKeys = keys;
    return SCENE_TITLE;
}
