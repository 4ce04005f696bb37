// The game's own work per frame, against the scripted platform: how the
// update's cost grows with the enemies on the field, with 100 weights
// falling through the hit band over them.
#include <benchmark/benchmark.h>

#include "play/play_state.h"
#include "tests/support/scripted_platform.h"

namespace {

const ImageSet IMAGES{1, 2, 3, 4, {5, 6, 7}, {8, 9, 10}, {11, 12}};

// A field with `enemies` enemies spread along the path and 100 weights just
// entering the hit band above them; no spawns, nothing reaches the castle.
void FillField(int enemies) {
    play = PlayState{};
    scripted.now = 100000;
    SetUpPlay(IMAGES);
    play.prevKeys.fill(0);
    play.waveLock = true;
    play.lastWaveTime = scripted.now;
    for (int i = 0; i < enemies; ++i) {
        play.enemies.push_back(std::make_unique<Actor>(
            Actor{{-64.0 + (i * 7919) % 600, 336.0, IMAGES.enemyTiles[i % 3]}, 2.5, 0.0, 1000000}));
    }
    for (int i = 0; i < 100; ++i) {
        play.drops.push_back(std::make_unique<Actor>(
            Actor{{-24.0 + i * 5.4, 300.0, IMAGES.weaponTiles[i % 3]}, 0.0, 4.0, i % 3}));
    }
}

void BM_UpdatePlayFrame(benchmark::State& state) {
    ResetScriptedPlatform();
    scripted.recording = false;
    const KeySnapshot keys{};
    for (auto _ : state) {
        state.PauseTiming();
        FillField(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(UpdatePlayFrame(keys, IMAGES));
    }
    state.counters["enemies"] = static_cast<double>(state.range(0));
    play = PlayState{};
}
BENCHMARK(BM_UpdatePlayFrame)
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// A frame of an ordinary game: a dozen enemies walking, a few weights
// falling, no hits; the field is refilled now and then as things move on.
void BM_UpdateTypicalFrame(benchmark::State& state) {
    ResetScriptedPlatform();
    scripted.recording = false;
    const KeySnapshot keys{};
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 50 == 0) {
            state.PauseTiming();
            FillField(12);
            play.drops.resize(4);
            for (auto& w : play.drops) w->y = 0.0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(UpdatePlayFrame(keys, IMAGES));
    }
    play = PlayState{};
}
BENCHMARK(BM_UpdateTypicalFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
