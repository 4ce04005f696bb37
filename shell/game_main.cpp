#include "play/play.h"
#include "shell/shell.h"
#include "title/title.h"

int GameMain() {
    ImageSet images{};
    if (InitGame(images) == -1) return -1;

    SceneCode code = SCENE_TITLE;
    for (;;) {
        if (PumpMessages() == -1) break;
        ClearScreen();
        if (code == SCENE_TITLE) {
            code = RunTitleScene(images);
        } else if (code == SCENE_PLAY) {
            code = RunPlayScene(images);
        } else {
            // The cleared frame is never shown: the window keeps the last one
            // behind the box.
            ShowMessageBox(MainWindow(), "何らかのエラー", "エラー");
            break;
        }
        PaceFrame();
        PresentFrame();
    }
    EndPlatform();
    return 0;
}
