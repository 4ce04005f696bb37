// Start-up and shut-down in the page, the wait while the page is hidden or
// without focus, and the error box.
#include <cstring>

#include "platform/web/web_state.h"

WebPlatform web;

namespace {
constexpr size_t CAPTION_LIMIT = 255;
}

int ChangeWindowMode(int) { return 0; }

int SetWindowCaption(const char* caption) {
    web.caption.assign(caption, strnlen(caption, CAPTION_LIMIT));
    return 0;
}

// The page writes nothing anywhere, and logs nothing.
int SetLogFileEnabled(int) { return 0; }

int StartPlatform() {
    if (web.started) return 0;
    // A start begins afresh but for the caption asked for and the clock.
    const std::string caption = web.caption;
    const WebClock clock = web.clock;
    web = WebPlatform{};
    web.caption = caption;
    web.clock = clock;
    if (pelmora_web_start(web.caption.c_str()) != 0) return -1;
    TellThePageTheKeys();
    web.started = true;
    return 0;
}

int SelectBackBuffer() {
    pelmora_web_select_back_buffer();
    return 0;
}

int EndPlatform() {
    if (!web.started) return -1;
    for (const WebImage& image : web.images) pelmora_web_drop_picture(image.picture);
    web.images.clear();
    pelmora_web_end();
    web.started = false;
    return 0;
}

WindowHandle MainWindow() { return reinterpret_cast<WindowHandle>(&web); }

bool BeginDrawing() {
    if (!web.started) return false;
    if (!pelmora_web_active()) pelmora_web_wait_until_active();
    return true;
}

// Where another tab turns out to have begun first, the game ends as on a
// closed window, and the page says why.
int PumpMessages() { return BeginDrawing() && pelmora_web_may_play() ? 0 : -1; }

void ShowMessageBox(WindowHandle, const char* text, const char* caption) {
    pelmora_web_message_box(text, caption);
}
