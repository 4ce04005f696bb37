// Drawing a whole frame of each screen on the real SDL layer (offscreen
// driver, the same drawing path the game takes on this machine): the title,
// a live frame and a result frame, with the game's pictures or with the
// pictures of the folder PELMORA_PICTURES names (its image/ below it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/sdl/sdl_state.h"
#include "play/play_state.h"
#include "shell/shell.h"
#include "title/title.h"

namespace {

ImageSet images{};

void SetUpField() {
    play = PlayState{};
    SetUpPlay(images);
    play.player->x = 260.0;
    for (int i = 0; i < 12; ++i) {
        play.enemies.push_back(
            std::make_unique<Actor>(Actor{{-61.5 + i * 47.0, 336.0, images.enemyTiles[i % 3]}, 2.5, 0.0, 3}));
    }
    for (int i = 0; i < 4; ++i) {
        play.drops.push_back(std::make_unique<Actor>(
            Actor{{40.0 + i * 120.0, 60.0 + i * 70.0, images.weaponTiles[i % 3]}, 0.0, 4.0, i % 3}));
    }
    play.castle->hp = 64;
    play.gauge = 81;
}

// One frame as the frame loop draws it: cleared, the screen, the frame-rate
// text, presented.
template <typename DrawScreen>
void DrawFrames(benchmark::State& state, DrawScreen drawScreen) {
    SetUpField();
    const ColorValue white = MakeColor(255, 255, 255);
    for (auto _ : state) {
        ClearScreen();
        drawScreen();
        DrawTextFormat(560, 460, white, "FPS:%.1f", 61.0);
        PresentFrame();
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl.renderer, &info);
    state.SetLabel(info.name);
}

void BM_DrawTitleFrame(benchmark::State& state) {
    DrawFrames(state, [] { RunTitleScene(images); });
}

void BM_DrawLiveFrame(benchmark::State& state) {
    DrawFrames(state, [] { DrawLiveField(images); });
}

void BM_DrawResultFrame(benchmark::State& state) {
    play.recordMs = 65000;
    DrawFrames(state, [] { DrawResultScreen(images); });
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The game's pictures, from the top of the source tree, or others.
    const char* pictures = std::getenv("PELMORA_PICTURES");
    if (chdir(pictures != nullptr ? pictures : PELMORA_SOURCE_DIR) != 0 || InitGame(images) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_DrawTitleFrame", BM_DrawTitleFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_DrawLiveFrame", BM_DrawLiveFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_DrawResultFrame", BM_DrawResultFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    EndPlatform();
    return 0;
}
