// A scripted stand-in for the platform: a settable clock and key snapshot,
// and a record of what the game asked of it.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/allocation_faults.h"

enum class Op {
    ChangeWindowMode,
    SetWindowCaption,
    SetLogFileEnabled,
    StartPlatform,
    SelectBackBuffer,
    LoadImageFile,
    LoadImageTiles,
    PumpMessages,
    ClearScreen,
    PresentFrame,
    EndPlatform,
    SetDrawTint,
    DrawImage,
    DrawRect,
    DrawTextAt,
    DrawTextFormat,
    SnapshotKeys,
    Sleep,
    MessageBox,
};

struct Tint {
    int r, g, b;
    bool operator==(const Tint& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Call {
    Op op;
    int x = 0, y = 0, x2 = 0, y2 = 0;  // positions; for Sleep, x is the ms
    ImageHandle image = NO_IMAGE;
    ColorValue color = 0;
    std::string text;          // caption, path, drawn text or box text
    Tint tint{255, 255, 255};  // the tint in force when it was drawn
};

struct ScriptedPlatform {
    int now = 0;             // what NowMs returns next
    int msPerClockRead = 0;  // the clock moves on by this after each reading
    bool sleepAdvancesClock = true;
    KeySnapshot keys{};  // what SnapshotKeys copies
    int startResult = 0;
    std::set<std::string> unreadableFiles;
    // Called by PumpMessages with the frame's number (from 0); its result is
    // PumpMessages' result. Unset: every call returns 0.
    std::function<int(int frame)> onFrame;
    int frames = 0;
    int nextImage = 1;
    Tint tint{255, 255, 255};
    int clockReads = 0;
    bool recording = true;  // off for long runs: calls are only counted
    long long callCount = 0;
    int messageBoxes = 0;
    std::vector<Call> calls;
};

extern ScriptedPlatform scripted;

// A colour value the stand-in made after the platform first started in this
// program carries this mark beside its channels: one the game made during
// static initialisation, before start-up, does not.
constexpr ColorValue MADE_AFTER_START = 1 << 24;

// Starts a test from a fresh stand-in.
void ResetScriptedPlatform();

// The calls of one kind, in order.
std::vector<Call> CallsOf(Op op);
std::vector<Op> OpSequence();
