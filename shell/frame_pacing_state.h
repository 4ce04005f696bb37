// Frame pacing's own state, kept for the whole run.
#pragma once

struct PacingState {
    bool started;         // the first call has taken its stamps
    int frameMark;        // clock value right after the last frame's wait
    int fpsMeasureStart;  // waiting: start of the wait; measuring: start of this sample
    bool fpsMeasuring;
    int fpsSamples[5];  // frame durations in ms, in the order taken
    int fpsSampleCount;
    float fpsAverageMs;  // 0.0 until the first measurement completes
};

extern PacingState pacing;
