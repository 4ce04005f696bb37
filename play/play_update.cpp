// The rules of the game, one frame at a time.
#include <algorithm>

#include "play/play_state.h"

namespace {

constexpr double PLAYER_MIN_X = 0.0;
constexpr double PLAYER_MAX_X = 540.0;
constexpr double PLAYER_MIN_Y = 0.0;
constexpr double PLAYER_MAX_Y = 400.0;

constexpr int GAUGE_CAP = 100;
// A weight tile is 64 wide and the cursor picture 16, so 24 to the left centres the weight under
// the marker: with the marker at x 100 its middle is 108, and the weight spans 76 to 140.
constexpr double WEIGHT_OFFSET = 24.0;
constexpr double WEIGHT_FALL_SPEED = 4.0;
constexpr double HIT_BAND_TOP = 304.0;  // the enemies' row less a weight's height
constexpr double WEIGHT_FLOOR = 400.0;  // the bottom of the enemies' row
constexpr double HIT_WIDTH = 64.0;      // both tiles are this wide
constexpr double CASTLE_LINE = 540.0;

constexpr int WAVE_LOCK_MS = 1000;
constexpr int SECONDS_PER_LEVEL = 15;

// The grade also indexes weaponTiles. Each threshold is at least its cost, so a drop cannot take
// the gauge below 0: at 60 the heaviest leaves 30, at 20 the lightest leaves 0.
struct Grade {
    int grade;
    int threshold;  // least refilled gauge for this grade
    int cost;
};
// Heaviest first: a drop takes the heaviest grade the gauge allows.
constexpr Grade GRADES[] = {{2, 60, 30}, {1, 30, 25}, {0, 20, 20}};

struct EnemyKind {
    double vx;
    int power;
    int basePeriod;  // seconds between spawns at level 1
};
constexpr EnemyKind ENEMY_KINDS[] = {{2.5, 3, 5}, {2.0, 4, 10}, {1.0, 7, 15}};
constexpr double ENEMY_START_X = -64.0;
constexpr double ENEMY_ROW_Y = 336.0;

bool Held(const KeySnapshot& keys, int key) { return keys[key] != 0; }

int DropWeight(const ImageSet& images) {
    for (const Grade& g : GRADES) {
        if (play.gauge < g.threshold) continue;
        auto weight = CreateObject(Actor{{play.player->x - WEIGHT_OFFSET, 0.0, images.weaponTiles[g.grade]},
                                         0.0,
                                         WEIGHT_FALL_SPEED,
                                         g.grade});
        if (!weight || !Append(play.drops, weight)) return -1;
        play.gauge -= g.cost;
        return 0;
    }
    return 0;  // too little in the gauge: the press is spent
}

// Called once a frame, while a spawn second spans many frames. The lock set by a spawn holds for
// 1000 ms, and by then the count of whole seconds has moved on, so the same second cannot spawn
// twice.
int SpawnWave(int now, const ImageSet& images) {
    if (MsBetween(play.lastWaveTime, now) >= WAVE_LOCK_MS) {
        play.waveLock = false;
    } else if (play.waveLock) {
        return 0;
    }
    const int seconds = MsBetween(play.playStart, now) / 1000;
    // 0 leaves no remainder with any period, so second 0 would send all three kinds at once.
    if (seconds == 0) return 0;
    // Level 1 lasts through second 29. At second 30, level 2 cuts the periods to 2, 5 and 7, so
    // the first two kinds spawn and the third does not. From level 6 on 5 / level is 0, and the
    // floor of 1 keeps the remainder below from dividing by zero.
    const int level = std::max(seconds / SECONDS_PER_LEVEL, 1);
    int periods[3];
    for (int kind = 0; kind < 3; ++kind) periods[kind] = std::max(ENEMY_KINDS[kind].basePeriod / level, 1);

    for (int kind = 0; kind < 3; ++kind) {
        if (seconds % periods[kind] != 0) continue;
        auto enemy = CreateObject(Actor{{ENEMY_START_X, ENEMY_ROW_Y, images.enemyTiles[kind]},
                                        ENEMY_KINDS[kind].vx,
                                        0.0,
                                        ENEMY_KINDS[kind].power});
        if (!enemy || !Append(play.enemies, enemy)) return -1;
        play.lastWaveTime = now;
        play.waveLock = true;
    }
    return 0;
}

// Less than HIT_WIDTH apart; exactly HIT_WIDTH apart is a miss.
bool WithinReach(double weightX, double enemyX) {
    if (enemyX > weightX) return weightX + HIT_WIDTH > enemyX;
    return enemyX + HIT_WIDTH > weightX;
}

// Hurts every enemy under the weight; true when it hit any.
bool StrikeEnemies(const Actor& weight) {
    bool hit = false;
    for (auto e = play.enemies.begin(); e != play.enemies.end();) {
        Actor& enemy = **e;
        if (WithinReach(weight.x, enemy.x)) {
            // A weight of grade 2 takes 3 points: an enemy with 4 walks on with 1, and would then
            // cost the castle only 1.
            enemy.power -= weight.power + 1;
            hit = true;
            if (enemy.power <= 0) {
                e = play.enemies.erase(e);
                continue;
            }
        }
        ++e;
    }
    return hit;
}

void MoveWeights() {
    for (auto w = play.drops.begin(); w != play.drops.end();) {
        Actor& weight = **w;
        weight.x += weight.vx;
        weight.y += weight.vy;
        // The floor test comes first, so a weight past 400 no longer strikes. Falling 4 a frame
        // from 0, it first looks for enemies at 304, on its 76th move, and the first strike uses
        // it up.
        const bool gone = weight.y > WEIGHT_FLOOR || (weight.y >= HIT_BAND_TOP && StrikeEnemies(weight));
        w = gone ? play.drops.erase(w) : std::next(w);
    }
}

void MoveEnemies(int now) {
    for (auto e = play.enemies.begin(); e != play.enemies.end();) {
        Actor& enemy = **e;
        enemy.x += enemy.vx;
        enemy.y += enemy.vy;
        if (enemy.x <= CASTLE_LINE) {
            ++e;
            continue;
        }
        play.castle->hp -= enemy.power;
        if (play.castle->hp <= 0) {
            play.gameOver = true;
            // A second enemy crossing in the same frame may run this again, but with the same now,
            // so the record stays as it was.
            play.recordMs = MsBetween(play.playStart, now);
        }
        e = play.enemies.erase(e);
    }
}

}  // namespace

// The design's movement takes both axes, and so does this; play moves the
// marker along the top edge only (dy is always 0), and the tests move it
// along y too.
void MovePlayer(double dx, double dy) {
    Player& p = *play.player;
    p.x += dx;
    p.y += dy;
    const int ix = static_cast<int>(p.x);
    const int iy = static_cast<int>(p.y);
    // Each clamp puts the other coordinate on its whole value.
    if (ix < PLAYER_MIN_X) {
        p.x = PLAYER_MIN_X;
        p.y = iy;
    }
    // The limit itself is allowed: from 538 a step of 3 gives 541, which is put back to 540.
    if (ix > PLAYER_MAX_X) {
        p.x = PLAYER_MAX_X;
        p.y = iy;
    }
    if (iy < PLAYER_MIN_Y) {
        p.x = ix;
        p.y = PLAYER_MIN_Y;
    }
    if (iy > PLAYER_MAX_Y) {
        p.x = ix;
        p.y = PLAYER_MAX_Y;
    }
}

// Needs the player and castle that SetUpPlay makes. Weights move before enemies, so an enemy
// struck down in this frame is gone before it can reach the castle.
int UpdatePlayFrame(const KeySnapshot& keys, const ImageSet& images) {
    // One reading serves the whole update.
    const int now = NowMs();

    const double step = Held(keys, KEY_X) ? 3.0 : 1.0;
    if (Held(keys, KEY_LEFT)) MovePlayer(-step, 0.0);
    if (Held(keys, KEY_RIGHT)) MovePlayer(step, 0.0);

    play.gauge = std::min(play.gauge + 1, GAUGE_CAP);
    if (FreshlyPressed(keys, play.prevKeys, KEY_Z) && DropWeight(images) == -1) return -1;
    if (SpawnWave(now, images) == -1) return -1;
    MoveWeights();
    MoveEnemies(now);
    return 0;
}
