// Keeps frames at least 16 ms apart, and now and then measures five frames
// to show the frame rate.
#include "shell/frame_pacing_state.h"
#include "shell/shell.h"

PacingState pacing{};

namespace {

constexpr int FRAME_MS = 16;
constexpr int SAMPLES = 5;
constexpr int MEASURE_EVERY_MS = 1000;

void TakeSample(PacingState& s) {
    s.fpsSamples[s.fpsSampleCount] = MsBetween(s.fpsMeasureStart, NowMs());
    s.fpsMeasureStart = NowMs();
    s.fpsSampleCount += 1;
}

void CompleteMeasurement(PacingState& s) {
    s.fpsSampleCount = 0;
    // Summed in single precision, one sample at a time.
    float sum = 0.0f;
    for (int sample : s.fpsSamples) sum = sum + static_cast<float>(sample);
    s.fpsAverageMs = static_cast<float>(static_cast<double>(sum) / 5.0);
    s.fpsMeasureStart = NowMs();
    s.fpsMeasuring = false;
}

}  // namespace

void PaceFrame() {
    PacingState& s = pacing;
    if (!s.started) {
        s.fpsMeasureStart = NowMs();
        s.frameMark = NowMs();
        s.started = true;
    }

    if (MsBetween(s.frameMark, NowMs()) < FRAME_MS) {
        // Read again: the thread may have been held up since. Nothing is
        // left to wait then.
        const int left = FRAME_MS - MsBetween(s.frameMark, NowMs());
        if (left > 0) SleepMs(left);
    }
    s.frameMark = NowMs();

    if (s.fpsMeasuring) TakeSample(s);
    if (s.fpsSampleCount == SAMPLES) {
        CompleteMeasurement(s);
    }
    if (!s.fpsMeasuring && MsBetween(s.fpsMeasureStart, NowMs()) >= MEASURE_EVERY_MS) {
        s.fpsMeasuring = true;
        s.fpsMeasureStart = NowMs();
    }

    const ColorValue white = MakeColor(255, 255, 255);
    if (s.fpsAverageMs == 0.0f) {
        DrawTextAt(560, 460, "FPS:0.0", white, 0);
    } else {
        DrawTextFormat(560, 460, white, "FPS:%.1f", 1000.0 / static_cast<double>(s.fpsAverageMs));
    }
}
