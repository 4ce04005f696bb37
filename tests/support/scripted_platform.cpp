/*
 * Plays the platform's part in tests by answering the game from the shared `scripted` object and
 * noting there what was asked. A test resets it, sets fields such as the clock, the keys or the
 * unreadable files, runs game code, then reads the log back with CallsOf or OpSequence. Log
 * entries go through Record, which stamps each with the tint in force. Clock readings and colours
 * leave no entry.
 */
#include "tests/support/scripted_platform.h"

#include <cstdarg>
#include <cstdio>

ScriptedPlatform scripted;

namespace {

// A plain value, set before any initialiser runs.
bool startedOnce = false;

// The caller fills in text, image or colour through the returned reference straight away, since a
// later push_back may move the entries. With recording off it gets a shared dummy whose contents
// are never read, while callCount still rises.
Call& Record(Op op, int x = 0, int y = 0, int x2 = 0, int y2 = 0) {
    ++scripted.callCount;
    if (!scripted.recording) {
        static Call ignored;
        return ignored;
    }
    Call call;
    call.op = op;
    call.x = x;
    call.y = y;
    call.x2 = x2;
    call.y2 = y2;
    call.tint = scripted.tint;
    scripted.calls.push_back(call);
    return scripted.calls.back();
}

}  // namespace

void ResetScriptedPlatform() {
    // The assignment drops the old log along with its capacity, so the reserve has to follow it.
    // startedOnce is left as it is: colours made in later tests still carry the mark.
    scripted = ScriptedPlatform{};
    // Room for a long game's record, so that recording a frame allocates
    // nothing and a failure armed for a frame meets the game's own.
    scripted.calls.reserve(1 << 16);
    ClearAllocationFaults();
}

std::vector<Call> CallsOf(Op op) {
    std::vector<Call> found;
    for (const Call& c : scripted.calls) {
        if (c.op == op) found.push_back(c);
    }
    return found;
}

std::vector<Op> OpSequence() {
    std::vector<Op> ops;
    for (const Call& c : scripted.calls) ops.push_back(c.op);
    return ops;
}

int ChangeWindowMode(int windowed) {
    Record(Op::ChangeWindowMode, windowed);
    return 0;
}
int SetWindowCaption(const char* caption) {
    Call& c = Record(Op::SetWindowCaption);
    c.text = caption;
    return 0;
}
int SetLogFileEnabled(int enabled) {
    Record(Op::SetLogFileEnabled, enabled);
    return 0;
}
int StartPlatform() {
    startedOnce = true;
    Record(Op::StartPlatform);
    return scripted.startResult;
}
int SelectBackBuffer() {
    Record(Op::SelectBackBuffer);
    return 0;
}
int EndPlatform() {
    Record(Op::EndPlatform);
    return 0;
}
WindowHandle MainWindow() { return reinterpret_cast<WindowHandle>(&scripted); }

ImageHandle LoadImageFile(const char* path, int) {
    Call& c = Record(Op::LoadImageFile);
    c.text = path;
    // A failed load uses up no number, so the next readable file gets the handle this one would
    // have had.
    if (scripted.unreadableFiles.count(path) != 0) return NO_IMAGE;
    return scripted.nextImage++;
}

int LoadImageTiles(const char* path, int count, int, int, int tileWidth, int tileHeight,
                   ImageHandle* firstSlot, int) {
    Call& c = Record(Op::LoadImageTiles, count, 0, tileWidth, tileHeight);
    c.text = path;
    const bool ok = scripted.unreadableFiles.count(path) == 0;
    // A sheet loads whole or not at all. With nextImage at 5 and a count of 3, the slots get 5, 6
    // and 7; for an unreadable file each gets NO_IMAGE.
    for (int i = 0; i < count; ++i) firstSlot[i] = ok ? scripted.nextImage++ : NO_IMAGE;
    return ok ? 0 : -1;
}

int PumpMessages() {
    Record(Op::PumpMessages);
    // Counted before the callback runs, so inside onFrame(0) scripted.frames is already 1.
    const int frame = scripted.frames++;
    return scripted.onFrame ? scripted.onFrame(frame) : 0;
}
int ClearScreen() {
    Record(Op::ClearScreen);
    return 0;
}
int PresentFrame() {
    Record(Op::PresentFrame);
    return 0;
}

ColorValue MakeColor(int r, int g, int b) {
    return (r << 16) | (g << 8) | b | (startedOnce ? MADE_AFTER_START : 0);
}

int SetDrawTint(int r, int g, int b) {
    // Set before recording, so this call's own entry carries the new tint too.
    scripted.tint = Tint{r, g, b};
    Record(Op::SetDrawTint, r, g, b);
    return 0;
}

int DrawImage(int x, int y, ImageHandle image, int) {
    Call& c = Record(Op::DrawImage, x, y);
    c.image = image;
    return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, ColorValue color, int) {
    Call& c = Record(Op::DrawRect, x1, y1, x2, y2);
    c.color = color;
    return 0;
}

int DrawTextAt(int x, int y, const char* text, ColorValue color, ColorValue) {
    Call& c = Record(Op::DrawTextAt, x, y);
    c.color = color;
    c.text = text;
    return 0;
}

int DrawTextFormat(int x, int y, ColorValue color, const char* format, ...) {
    char text[TEXT_FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    // Text too long for the buffer is recorded cut short, still with its terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Call& c = Record(Op::DrawTextFormat, x, y);
    c.color = color;
    c.text = text;
    return 0;
}

int SnapshotKeys(KeySnapshot& keys) {
    Record(Op::SnapshotKeys);
    keys = scripted.keys;
    return 0;
}

int NowMs() {
    const int reading = scripted.now;
    // The clock moves only after the reading is taken, so the first call returns exactly the time
    // the test set.
    scripted.now = ClockAfter(scripted.now, scripted.msPerClockRead);
    ++scripted.clockReads;
    return reading;
}

void SleepMs(int ms) {
    Record(Op::Sleep, ms);
    // No real time passes; a test can also hold the clock still through a sleep.
    if (scripted.sleepAdvancesClock) scripted.now = ClockAfter(scripted.now, ms);
}

void ShowMessageBox(WindowHandle, const char* text, const char* caption) {
    ++scripted.messageBoxes;
    Call& c = Record(Op::MessageBox);
    c.text = std::string(caption) + "|" + text;
}
