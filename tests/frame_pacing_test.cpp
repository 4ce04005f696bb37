// Frame pacing and the frame-rate counter, on a scripted clock.
#include "tests/support/game_test_support.h"

namespace {

class FramePacingTest : public GameTest {
protected:
    // One PaceFrame with the clock at `at` when it begins.
    void PaceAt(long long at) {
        scripted.now = static_cast<int>(at & 0x7FFFFFFF);
        scripted.calls.clear();
        PaceFrame();
    }
    std::vector<int> Sleeps() {
        std::vector<int> ms;
        for (const Call& c : CallsOf(Op::Sleep)) ms.push_back(c.x);
        return ms;
    }
    std::string Shown() {
        for (const Call& c : scripted.calls) {
            if (c.op == Op::DrawTextAt || c.op == Op::DrawTextFormat) return c.text;
        }
        return "(nothing)";
    }
    // From a first call at `origin`, frames 16 ms apart until a measurement
    // starts; returns the clock of the frame that started it.
    long long StartMeasuring(long long origin = 0) {
        PaceAt(origin);
        long long t = origin + 16;
        for (int frame = 0; !pacing.fpsMeasuring; ++frame) {
            if (frame > 200) {
                ADD_FAILURE() << "no measurement started";
                break;
            }
            PaceAt(t += 16);
        }
        return t;
    }
};

TEST_F(FramePacingTest, TheFirstCallSleeps16AndShowsZero) {
    PaceAt(5000);
    EXPECT_EQ(Sleeps(), std::vector<int>{16});
    EXPECT_EQ(Shown(), "FPS:0.0");
    const Call text = scripted.calls.back();
    EXPECT_EQ(text.op, Op::DrawTextAt);
    EXPECT_EQ(text.x, 560);
    EXPECT_EQ(text.y, 460);
    EXPECT_EQ(text.color, MakeColor(255, 255, 255));
}

TEST_F(FramePacingTest, SleepsWhatIsLeftOf16Ms) {
    struct Case {
        int found;       // ms since the last frame's mark, first reading
        int perReading;  // how far the clock moves between readings
        std::vector<int> sleeps;
    } cases[] = {
        {10, 0, {6}}, {0, 0, {16}}, {15, 0, {1}},
        {16, 0, {}},  {40, 0, {}},  {6, 10, {}},  // held up between the two readings: nothing left
        {10, 10, {}},                             // more than nothing left: still no sleep
    };
    for (const Case& c : cases) {
        ResetGameState();
        PaceAt(1000);  // the mark is now 1016
        scripted.msPerClockRead = c.perReading;
        PaceAt(1016 + c.found);
        EXPECT_EQ(Sleeps(), c.sleeps) << "found " << c.found << ", moving " << c.perReading;
    }
}

TEST_F(FramePacingTest, ShowsZeroUntilASecondAndFiveFramesHavePassed) {
    const long long started = StartMeasuring();
    EXPECT_GE(started, 1000);
    for (int i = 1; i <= 4; ++i) {
        PaceAt(started + 16 * i);
        EXPECT_EQ(Shown(), "FPS:0.0") << "sample " << i;
    }
    PaceAt(started + 80);
    EXPECT_EQ(Shown(), "FPS:62.5");
    EXPECT_EQ(CallsOf(Op::DrawTextFormat).size(), 1u);
}

TEST_F(FramePacingTest, WorkedValues) {
    struct Case {
        std::vector<int> samples;
        const char* shown;
    } cases[] = {
        {{16, 16, 16, 16, 16}, "FPS:62.5"},  {{16, 16, 17, 16, 17}, "FPS:61.0"},
        {{16, 17, 17, 17, 16}, "FPS:60.2"},  {{17, 17, 17, 17, 17}, "FPS:58.8"},
        {{16, 16, 2000, 16, 16}, "FPS:2.4"},
    };
    for (const Case& c : cases) {
        ResetGameState();
        long long t = StartMeasuring();
        for (int sample : c.samples) PaceAt(t += sample);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(FramePacingTest, OnlyALongFrameInsideAMeasurementCounts) {
    long long t = StartMeasuring();
    for (int i = 0; i < 5; ++i) PaceAt(t += 16);
    ASSERT_EQ(Shown(), "FPS:62.5");

    // Outside a measurement a long frame only starts the next one sooner.
    PaceAt(t += 3000);
    ASSERT_TRUE(pacing.fpsMeasuring);
    for (int i = 0; i < 5; ++i) PaceAt(t += 17);
    EXPECT_EQ(Shown(), "FPS:58.8");

    // Inside one it pulls the rate down until the next measurement.
    while (!pacing.fpsMeasuring) PaceAt(t += 16);
    for (int sample : {16, 16, 500, 16, 16}) PaceAt(t += sample);
    EXPECT_EQ(Shown(), "FPS:8.9");
    for (int i = 0; i < 30; ++i) {
        PaceAt(t += 16);
        ASSERT_EQ(Shown(), "FPS:8.9") << "frame " << i;
    }
}

TEST_F(FramePacingTest, TheClockWrapNeitherStretchesTheSleepNorStopsTheCounter) {
    // The wait for a measurement runs across the wrap.
    long long t = StartMeasuring(0x7FFFFFFF - 500);
    EXPECT_EQ(t, 0x7FFFFFFFLL - 500 + 1008);

    // The mark stands just before the wrap and the clock reads small values.
    ResetGameState();
    PaceAt(0x7FFFFFFF - 20);  // the mark is now 0x7FFFFFFF - 4
    PaceAt(5);                // 10 ms later, across the wrap
    EXPECT_EQ(Sleeps(), std::vector<int>{6});

    ResetGameState();
    t = StartMeasuring(0x7FFFFFFF - 1000 - 40);
    for (int i = 0; i < 5; ++i) PaceAt(t += 16);  // samples across the wrap
    EXPECT_EQ(Shown(), "FPS:62.5");
}

}  // namespace
