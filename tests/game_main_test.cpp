#include <algorithm>

#include "tests/support/game_test_support.h"

namespace {

using GameMainTest = GameTest;

int Count(Op op) { return static_cast<int>(CallsOf(op).size()); }

// Ends the program at the start of the given frame.
void CloseWindowAtFrame(int last) {
    // With last = 2, frames 0 and 1 run in full and the third PumpMessages ends the loop.
    scripted.onFrame = [last](int frame) { return frame >= last ? -1 : 0; };
}

TEST_F(GameMainTest, StartsThePlatformThenLoadsEveryPicture) {
    CloseWindowAtFrame(0);
    EXPECT_EQ(GameMain(), 0);

    // Closing at frame 0 leaves one PumpMessages and no drawing, so the list is start-up followed
    // directly by shutdown.
    const std::vector<Op> startUp{Op::ChangeWindowMode, Op::SetWindowCaption, Op::SetLogFileEnabled,
                                  Op::StartPlatform,    Op::SelectBackBuffer, Op::LoadImageFile,
                                  Op::LoadImageFile,    Op::LoadImageFile,    Op::LoadImageFile,
                                  Op::LoadImageTiles,   Op::LoadImageTiles,   Op::LoadImageTiles,
                                  Op::PumpMessages,     Op::EndPlatform};
    EXPECT_EQ(OpSequence(), startUp);
    EXPECT_EQ(scripted.calls[0].x, 1);  // windowed
    EXPECT_EQ(scripted.calls[1].text, "Pelmora");
    EXPECT_EQ(scripted.calls[2].x, 0);  // no log

    std::vector<std::string> files;
    for (const Call& c : scripted.calls) {
        if (c.op == Op::LoadImageFile || c.op == Op::LoadImageTiles) files.push_back(c.text);
    }
    const std::vector<std::string> expected{"image/back.bmp",  "image/castle.bmp", "image/cursor.png",
                                            "image/title.bmp", "image/weapon.png", "image/enemy.png",
                                            "image/gauge.png"};
    EXPECT_EQ(files, expected);

    const auto tiles = CallsOf(Op::LoadImageTiles);
    // Number of tiles, tile width and tile height. The four whole pictures are loaded first, so
    // the name belonging to tiles[i] is files[4 + i].
    const int grids[3][3] = {{3, 64, 32}, {3, 64, 64}, {2, 80, 24}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tiles[i].x, grids[i][0]) << files[4 + i];
        EXPECT_EQ(tiles[i].x2, grids[i][1]) << files[4 + i];
        EXPECT_EQ(tiles[i].y2, grids[i][2]) << files[4 + i];
    }
}

// When StartPlatform fails, GameMain must return without loading a picture and without calling
// EndPlatform.
TEST_F(GameMainTest, FailedStartEndsWithMinusOneAndNothingElse) {
    scripted.startResult = -1;
    EXPECT_EQ(GameMain(), -1);
    const std::vector<Op> expected{Op::ChangeWindowMode, Op::SetWindowCaption, Op::SetLogFileEnabled,
                                   Op::StartPlatform};
    EXPECT_EQ(OpSequence(), expected);
}

TEST_F(GameMainTest, EachFrameClearsRunsTheSceneThenPacesAndPresents) {
    CloseWindowAtFrame(2);
    EXPECT_EQ(GameMain(), 0);

    // Each frame from one PumpMessages to the next: the screen cleared before
    // the scene draws on it; the frame rate's text over the scene's
    // drawing, untinted; the frame paced before it is shown, and shown last.
    std::vector<std::vector<Call>> frames;
    for (const Call& c : scripted.calls) {
        if (c.op == Op::PumpMessages) frames.emplace_back();
        if (!frames.empty() && c.op != Op::PumpMessages) frames.back().push_back(c);
    }
    ASSERT_EQ(frames.size(), 3u) << "two frames, and the end at the third";
    EXPECT_EQ(frames[2].size(), 1u);
    EXPECT_EQ(frames[2][0].op, Op::EndPlatform);
    frames.pop_back();
    for (const auto& frame : frames) {
        const auto at = [&frame](Op op) {
            int found = -1, count = 0;
            for (size_t i = 0; i < frame.size(); ++i) {
                if (frame[i].op == op) found = static_cast<int>(i), ++count;
            }
            EXPECT_EQ(count, 1) << "once a frame: op " << static_cast<int>(op);
            return found;
        };
        const int clear = at(Op::ClearScreen), text = at(Op::DrawTextAt), sleep = at(Op::Sleep),
                  present = at(Op::PresentFrame);
        int firstImage = -1, lastImage = -1;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (frame[i].op != Op::DrawImage) continue;
            if (firstImage < 0) firstImage = static_cast<int>(i);
            lastImage = static_cast<int>(i);
        }
        ASSERT_GE(firstImage, 0) << "the title drawn";
        EXPECT_LT(clear, firstImage) << "cleared before the scene draws";
        EXPECT_GT(text, lastImage) << "the frame rate over the scene";
        EXPECT_EQ(frame[text].tint, (Tint{255, 255, 255})) << "the frame rate untinted";
        EXPECT_LT(sleep, present) << "paced before it is shown";
        EXPECT_EQ(present, static_cast<int>(frame.size()) - 1) << "shown last";
    }
}

// The play scene fails to create its first object; the loop must show its box
// in the next frame and end normally.
TEST_F(GameMainTest, ASceneErrorShowsTheBoxInTheNextFrameAndEndsWithZero) {
    scripted.onFrame = [](int frame) {
        if (frame == 1) scripted.keys = Holding({KEY_Z});  // leaves the title
        if (frame == 2) FailGameAllocationAfter(0);        // the player cannot be made
        return frame >= 10 ? -1 : 0;
    };
    EXPECT_EQ(GameMain(), 0);

    const auto& calls = scripted.calls;
    auto box = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.op == Op::MessageBox; });
    ASSERT_NE(box, calls.end());
    EXPECT_EQ(box->text, "エラー|何らかのエラー");
    EXPECT_EQ(Count(Op::PumpMessages), 4);
    // The failing frame is paced and presented; the next one is cleared but
    // never shown.
    EXPECT_EQ(Count(Op::PresentFrame), 3);
    EXPECT_EQ((box - 1)->op, Op::ClearScreen);
    EXPECT_EQ((box + 1)->op, Op::EndPlatform);
    EXPECT_EQ(box + 2, calls.end());
}

TEST_F(GameMainTest, ClosingBeforeTheErrorFrameShowsNoBox) {
    scripted.onFrame = [](int frame) {
        if (frame == 1) scripted.keys = Holding({KEY_Z});
        if (frame == 2) FailGameAllocationAfter(0);
        return frame >= 3 ? -1 : 0;
    };
    EXPECT_EQ(GameMain(), 0);
    EXPECT_EQ(Count(Op::MessageBox), 0);
    EXPECT_EQ(scripted.calls.back().op, Op::EndPlatform);
}

// The bars' blue is made before the platform starts (during static
// initialisation) and drawn as it was made there.
TEST_F(GameMainTest, TheBarsAreDrawnInTheBlueMadeBeforeStartUp) {
    scripted.onFrame = [](int frame) {
        if (frame == 1) scripted.keys = Holding({KEY_Z});
        return frame >= 3 ? -1 : 0;
    };
    EXPECT_EQ(GameMain(), 0);
    const auto bars = CallsOf(Op::DrawRect);
    ASSERT_FALSE(bars.empty()) << "a live frame drawn";
    for (const Call& bar : bars) EXPECT_EQ(bar.color, 0x0000FF) << "pure blue, made before start-up";
}

}  // namespace
