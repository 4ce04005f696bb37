// The play scene's frame: set-up, the choice between a live and a result
// frame, and the way back to the title.
#include "play/play.h"
#include "play/play_state.h"

PlayState play{};

namespace {

// The result screen stays at least this long after the castle falls, so a Z
// hammered at the end of a game does not skip it.
constexpr int RESULT_WAIT_MS = 1000;

bool ResultWaitIsOver(int now) {
    return MsBetween(ClockAfter(play.playStart, play.recordMs), now) >= RESULT_WAIT_MS;
}

}  // namespace

int SetUpPlay(const ImageSet& images) {
    const int t = NowMs();
    play.playStart = t;
    play.lastWaveTime = t;
    play.gauge = 100;
    play.player = CreateObject(Player{{0.0, 0.0, images.cursorImage}});
    play.castle = CreateObject(Castle{{0.0, 0.0, images.castleImage}, 100});
    if (!play.player || !play.castle) return -1;
    // No key counts as pressed in the first frame, not even one held over
    // from the title.
    play.prevKeys.fill(1);
    play.playActive = true;
    return 0;
}

void TearDownPlay() {
    play.drops.clear();
    play.enemies.clear();
    play.player.reset();
    play.castle.reset();
    play.playActive = false;
    play.gameOver = false;
    play.waveLock = false;
}

SceneCode RunPlayScene(ImageSet images) {
    if (!play.playActive && SetUpPlay(images) == -1) return SCENE_ERROR;

    KeySnapshot keys;
    SnapshotKeys(keys);
    if (!play.gameOver) {
        if (UpdatePlayFrame(keys, images) == -1) return SCENE_ERROR;
        DrawLiveField(images);
    } else {
        DrawResultScreen(images);
        if (FreshlyPressed(keys, play.prevKeys, KEY_Z) && ResultWaitIsOver(NowMs())) {
            TearDownPlay();
            return SCENE_TITLE;
        }
    }
    play.prevKeys = keys;
    return SCENE_PLAY;
}
