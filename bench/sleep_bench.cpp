// How closely the platform's sleep keeps to what it is asked, against
// SDL_Delay. Frame pacing sleeps what is left of 16 ms, so an overshoot of a
// millisecond would cost a frame now and then.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Sleep>
void MeasureOvershoot(benchmark::State& state, Sleep sleep) {
    const int ms = static_cast<int>(state.range(0));
    double worst = 0.0, total = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        sleep(ms);
        const double over =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count() - ms * 1000.0;
        worst = std::max(worst, over);
        total += over;
    }
    state.counters["overshoot_mean_us"] = total / static_cast<double>(state.iterations());
    state.counters["overshoot_max_us"] = worst;
}

void BM_SleepMs(benchmark::State& state) {
    MeasureOvershoot(state, [](int ms) { SleepMs(ms); });
}
void BM_SdlDelay(benchmark::State& state) {
    MeasureOvershoot(state, [](int ms) { SDL_Delay(static_cast<Uint32>(ms)); });
}

BENCHMARK(BM_SleepMs)->Arg(1)->Arg(6)->Arg(16)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlDelay)
    ->Arg(1)
    ->Arg(6)
    ->Arg(16)
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
