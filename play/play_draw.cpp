// Drawing the live field and the result screen.
#include "play/play_state.h"

const ColorValue blueColor = MakeColor(0, 0, 255);

namespace {

// Positions are doubles; the screen takes them truncated toward zero.
void DrawSprite(const Sprite& s) { DrawImage(static_cast<int>(s.x), static_cast<int>(s.y), s.image, 1); }

void DrawActors() {
    for (const auto& weight : play.drops) DrawSprite(*weight);
    for (const auto& enemy : play.enemies) DrawSprite(*enemy);
}

}  // namespace

// Later calls cover earlier ones, so the background goes first and the gauges last.
void DrawLiveField(const ImageSet& images) {
    DrawImage(0, 0, images.backImage, 1);
    DrawImage(540, 0, images.castleImage, 1);
    DrawSprite(*play.player);
    DrawActors();
    DrawImage(0, 400, images.gaugeTiles[0], 1);
    DrawImage(0, 434, images.gaugeTiles[1], 1);
    // Two pixels per point from x = 90: 100 hp reaches x = 290.
    DrawRect(90, 400, 90 + 2 * play.castle->hp, 424, blueColor, 1);
    DrawRect(90, 434, 90 + 2 * play.gauge, 458, blueColor, 1);
}

void DrawResultScreen(const ImageSet& images) {
    SetDrawTint(128, 128, 128);
    DrawImage(0, 0, images.backImage, 1);
    DrawImage(540, 0, images.castleImage, 1);
    DrawActors();
    // The tint outlasts the call that set it; without this reset the record, and whatever is drawn
    // next, would be dimmed too.
    SetDrawTint(255, 255, 255);
    // 125000 ms is 125 s, shown as 02:05. Minutes are not wrapped at 60.
    const int seconds = (play.recordMs / 1000) % 60;
    const int minutes = (play.recordMs / 1000) / 60;
    DrawTextFormat(10, 10, MakeColor(255, 255, 255), "記録: %02d:%02d", minutes, seconds);
}
