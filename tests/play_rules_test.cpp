// The rules of a live frame: movement, the gauge and drops, the enemy
// timetable, hits and the castle.
#include <cmath>

#include "play/play.h"
#include "tests/support/game_test_support.h"

namespace {

constexpr int START = 50000;  // the clock reading when each game begins

class PlayRulesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scripted.now = START;
        ASSERT_EQ(SetUpPlay(images), 0);
        play.prevKeys.fill(0);  // past the first frame: no key held before
    }

    // One update at the given ms of play, with these keys; keeps prevKeys as
    // the scene would.
    int Update(int msOfPlay, const KeySnapshot& keys = Holding({})) {
        scripted.now = ClockAfter(START, msOfPlay);
        const int result = UpdatePlayFrame(keys, images);
        if (result == 0) play.prevKeys = keys;
        return result;
    }

    Actor& AddEnemy(double x, int power, double vx = 2.5) {
        play.enemies.push_back(std::make_unique<Actor>(Actor{{x, 336.0, 8}, vx, 0.0, power}));
        return *play.enemies.back();
    }
    Actor& AddWeight(double x, double y, int grade) {
        play.drops.push_back(std::make_unique<Actor>(Actor{{x, y, 5 + grade}, 0.0, 4.0, grade}));
        return *play.drops.back();
    }

    ImageSet images = NumberedImages();
};

TEST_F(PlayRulesTest, MarkerMovesAndIsClampedLeftFirst) {
    struct Case {
        double from;
        KeySnapshot keys;
        double to;
    } cases[] = {
        {0.0, Holding({KEY_LEFT, KEY_RIGHT}), 1.0},  // left clamps before right adds
        {1.0, Holding({KEY_LEFT, KEY_RIGHT}), 1.0},
        {0.0, Holding({KEY_LEFT, KEY_RIGHT, KEY_X}), 3.0},
        {1.0, Holding({KEY_LEFT, KEY_RIGHT, KEY_X}), 3.0},
        {2.0, Holding({KEY_LEFT, KEY_RIGHT, KEY_X}), 3.0},
        {540.0, Holding({KEY_LEFT, KEY_RIGHT}), 540.0},
        {539.0, Holding({KEY_LEFT, KEY_RIGHT, KEY_X}), 539.0},
        {200.0, Holding({KEY_X}), 200.0},
        {0.0, Holding({KEY_LEFT}), 0.0},
        {539.0, Holding({KEY_RIGHT, KEY_X}), 540.0},
        {540.0, Holding({KEY_LEFT, KEY_X}), 537.0},
        {100.0, Holding({KEY_RIGHT}), 101.0},
    };
    for (const Case& c : cases) {
        play.player->x = c.from;
        Update(100, c.keys);
        EXPECT_EQ(play.player->x, c.to) << "from " << c.from;
        EXPECT_EQ(play.player->y, 0.0);
    }
}

TEST_F(PlayRulesTest, MovePlayerClampsOnTheTruncatedPosition) {
    struct Case {
        double x, y, dx, dy, ex, ey;
    } cases[] = {
        {0.2, 0.0, -0.5, 0.0, -0.3, 0.0},  // truncates to 0: inside, left as it is
        {2.0, 0.0, -5.5, 0.0, 0.0, 0.0},
        {539.5, 3.7, 2.0, 0.0, 540.0, 3.0},  // the other axis to its whole value
        {10.7, 0.0, 0.0, -2.5, 10.0, 0.0},
        {10.7, 399.0, 0.0, 2.5, 10.0, 400.0},
    };
    for (const Case& c : cases) {
        play.player->x = c.x;
        play.player->y = c.y;
        MovePlayer(c.dx, c.dy);
        EXPECT_DOUBLE_EQ(play.player->x, c.ex) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
        EXPECT_DOUBLE_EQ(play.player->y, c.ey) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    }
}

TEST_F(PlayRulesTest, GradeAndCostFollowTheRefilledGauge) {
    struct Case {
        int refilled;
        int grade;  // -1: no weight
        int left;
    } cases[] = {{100, 2, 70}, {60, 2, 30}, {59, 1, 34}, {30, 1, 5}, {29, 0, 9}, {20, 0, 0}, {19, -1, 19}};
    for (const Case& c : cases) {
        play.drops.clear();
        play.player->x = 200.0;
        Update(100, Holding({}));
        play.gauge = c.refilled == 100 ? 100 : c.refilled - 1;  // the refill keeps 100 at 100
        Update(116, Holding({KEY_Z}));
        EXPECT_EQ(play.gauge, c.left) << "refilled " << c.refilled;
        ASSERT_EQ(play.drops.size(), c.grade < 0 ? 0u : 1u) << "refilled " << c.refilled;
        if (c.grade < 0) continue;
        const Actor& w = *play.drops.front();
        EXPECT_EQ(w.power, c.grade);
        EXPECT_EQ(w.image, images.weaponTiles[c.grade]);
        EXPECT_EQ(w.x, 176.0);
        EXPECT_EQ(w.y, 4.0) << "it falls in the frame it is dropped";
    }
}

TEST_F(PlayRulesTest, OnlyAFreshZDrops) {
    play.gauge = 100;
    Update(100, Holding({KEY_Z}));
    Update(116, Holding({KEY_Z}));
    Update(132, Holding({KEY_Z}));
    EXPECT_EQ(play.drops.size(), 1u) << "holding Z drops one weight";

    // A press spent on an empty gauge stays spent while Z is held.
    play.gauge = 10;
    play.drops.clear();
    Update(148, Holding({}));
    for (int frame = 0; frame < 20; ++frame) Update(164 + 16 * frame, Holding({KEY_Z}));
    EXPECT_GE(play.gauge, 20);
    EXPECT_TRUE(play.drops.empty());
}

// Runs frames 16 ms apart up to the given second, and lists the spawns as
// (second, kind) with the kind told by the enemy's power.
std::vector<std::pair<int, int>> SpawnsUpTo(int lastSecond, std::function<int(int)> update) {
    std::vector<std::pair<int, int>> spawns;
    for (int ms = 16; ms < (lastSecond + 1) * 1000; ms += 16) {
        const size_t before = play.enemies.size();
        update(ms);
        auto e = play.enemies.end();
        for (size_t i = before; i < play.enemies.size(); ++i) --e;
        for (; e != play.enemies.end(); ++e) {
            spawns.emplace_back(ms / 1000, (*e)->power == 3 ? 0 : (*e)->power == 4 ? 1 : 2);
        }
    }
    return spawns;
}

TEST_F(PlayRulesTest, EnemiesComeOnTheTighteningTimetable) {
    play.castle->hp = 1 << 30;  // let the game run
    const auto spawns = SpawnsUpTo(36, [this](int ms) { return Update(ms); });
    const std::vector<std::pair<int, int>> expected{{5, 0},  {10, 0}, {10, 1}, {15, 0}, {15, 2},
                                                    {20, 0}, {20, 1}, {25, 0}, {30, 0}, {30, 1},
                                                    {32, 0}, {34, 0}, {35, 1}, {35, 2}, {36, 0}};
    EXPECT_EQ(spawns, expected);
}

TEST_F(PlayRulesTest, EnemiesSpawnAtTheLeftEdgeOnTheGroundRow) {
    Update(5000);
    ASSERT_EQ(play.enemies.size(), 1u);
    const Actor& e = *play.enemies.front();
    EXPECT_EQ(e.x, -61.5) << "it moves in the frame it spawns";
    EXPECT_EQ(e.y, 336.0);
    EXPECT_EQ(e.image, images.enemyTiles[0]);
    EXPECT_EQ(play.lastWaveTime, START + 5000);
    EXPECT_TRUE(play.waveLock);
}

TEST_F(PlayRulesTest, TheWaveLockHoldsSpawnsAtLeastASecondApart) {
    struct Case {
        const char* what;
        int lastWave;  // ms of play
        int now;       // ms of play
        size_t spawned;
    } cases[] = {
        {"locked within the second", 120990, 121500, 0},
        {"free again 1000 ms on", 120990, 121990, 3},
        {"late in its second: the next second waits", 121999, 122990, 0},
        {"and spawns in the second after", 121999, 123006, 3},
    };
    for (const Case& c : cases) {
        play.enemies.clear();
        play.waveLock = true;
        play.lastWaveTime = START + c.lastWave;
        Update(c.now);
        EXPECT_EQ(play.enemies.size(), c.spawned) << c.what;
    }
}

TEST_F(PlayRulesTest, AStalledSecondLosesItsSpawns) {
    Update(4990);
    Update(11200);  // seconds 5 and 10 passed while the loop stood still
    EXPECT_TRUE(play.enemies.empty());
}

TEST_F(PlayRulesTest, WeightsHitWithinTheBandAndWidth) {
    struct Case {
        double weightY;  // after this frame's fall
        double enemyX;   // before this frame's move
        bool hit;
    } cases[] = {
        {304.0, 36.5, true},   {304.0, 163.5, true}, {304.0, 36.0, false},  {304.0, 164.0, false},
        {300.0, 100.0, false}, {400.0, 100.0, true}, {404.0, 100.0, false},
    };
    for (const Case& c : cases) {
        play.drops.clear();
        play.enemies.clear();
        AddWeight(100.0, c.weightY - 4.0, 0);
        AddEnemy(c.enemyX, 7);
        Update(100);
        EXPECT_EQ(play.enemies.front()->power, c.hit ? 6 : 7) << c.weightY << " over " << c.enemyX;
        EXPECT_EQ(play.drops.size(), c.hit || c.weightY > 400.0 ? 0u : 1u)
            << c.weightY << " over " << c.enemyX;
    }
}

TEST_F(PlayRulesTest, OneWeightHurtsEveryEnemyUnderItThenGoes) {
    Actor& a = AddEnemy(80.0, 7);
    Actor& b = AddEnemy(120.0, 7);
    AddWeight(100.0, 300.0, 1);
    Update(100);
    EXPECT_EQ(a.power, 5);
    EXPECT_EQ(b.power, 5);
    EXPECT_TRUE(play.drops.empty());
}

TEST_F(PlayRulesTest, DamageByGrade) {
    struct Case {
        std::vector<int> grades;  // weights over one enemy in the same frame
        int power;
        int left;  // 0: destroyed
    } cases[] = {{{2}, 3, 0}, {{0}, 7, 6}, {{0, 0}, 3, 1}, {{1, 2}, 5, 0}};
    for (const Case& c : cases) {
        play.drops.clear();
        play.enemies.clear();
        AddEnemy(100.0, c.power);
        for (int g : c.grades) AddWeight(100.0, 300.0, g);
        Update(100);
        EXPECT_EQ(play.enemies.empty() ? 0 : play.enemies.front()->power, c.left);
        EXPECT_TRUE(play.drops.empty()) << "every weight that hit is gone";
    }
}

TEST_F(PlayRulesTest, AWeightMissesWhenItsEnemyIsAlreadyGone) {
    AddEnemy(100.0, 3);
    AddWeight(100.0, 300.0, 2);  // destroys the enemy
    AddWeight(100.0, 300.0, 0);  // finds nothing and stays
    Update(100);
    EXPECT_TRUE(play.enemies.empty());
    ASSERT_EQ(play.drops.size(), 1u);
    EXPECT_EQ(play.drops.front()->power, 0);
}

TEST_F(PlayRulesTest, EnemiesAtTheCastleTakeWhatPowerTheyHaveLeft) {
    AddEnemy(539.0, 3);  // destroyed by the weight before it moves
    AddWeight(539.0, 300.0, 2);
    Update(100);
    EXPECT_EQ(play.castle->hp, 100);
    EXPECT_TRUE(play.enemies.empty());

    AddEnemy(539.5, 5, 1.0);  // a kind-2 enemy hit once by a grade-1 weight
    AddEnemy(537.5, 3);       // 540.0 after its move: not past the line
    Update(116);
    EXPECT_EQ(play.castle->hp, 95);
    ASSERT_EQ(play.enemies.size(), 1u);
    EXPECT_EQ(play.enemies.front()->x, 540.0);
    EXPECT_FALSE(play.gameOver);
}

TEST_F(PlayRulesTest, SeveralEnemiesCanBringTheCastleBelowZero) {
    play.castle->hp = 5;
    play.waveLock = true;  // no spawns in this frame
    play.lastWaveTime = START + 61000;
    for (int i = 0; i < 3; ++i) AddEnemy(539.0, 3);
    Update(61500);
    EXPECT_EQ(play.castle->hp, -4);
    EXPECT_TRUE(play.gameOver);
    EXPECT_EQ(play.recordMs, 61500);
    EXPECT_TRUE(play.enemies.empty()) << "the pass runs to the end of the list";
}

TEST_F(PlayRulesTest, UndamagedEnemiesReachTheCastleOnTime) {
    struct Case {
        int power;
        double vx;
        int updates;
    } cases[] = {{3, 2.5, 242}, {4, 2.0, 303}, {7, 1.0, 605}};
    for (const Case& c : cases) {
        play.enemies.clear();
        play.castle->hp = 100;
        AddEnemy(-64.0, c.power, c.vx);
        int updates = 0;
        while (play.castle->hp == 100 && updates < 1000) {
            ++updates;
            Update(100);
        }
        EXPECT_EQ(updates, c.updates) << "power " << c.power;
    }
}

TEST_F(PlayRulesTest, AWeightThatHitsNothingFallsTo404) {
    Update(100, Holding({KEY_Z}));
    int frames = 1;
    while (!play.drops.empty() && frames < 200) {
        EXPECT_LE(play.drops.front()->y, 400.0);
        Update(100);
        ++frames;
    }
    EXPECT_EQ(frames, 101);  // y = 4, 8, ..., 400, then 404 and gone
}

TEST_F(PlayRulesTest, TheTimetableAndRecordSurviveTheClockWrap) {
    // A game that begins 3 s before the 31-bit clock wraps.
    ResetGameState();
    scripted.now = 0x7FFFFFFF - 2999;
    ASSERT_EQ(SetUpPlay(images), 0);
    play.prevKeys.fill(0);
    const int begin = play.playStart;
    for (int ms = 16; ms <= 5008; ms += 16) {
        scripted.now = ClockAfter(begin, ms);
        UpdatePlayFrame(Holding({}), images);
    }
    ASSERT_EQ(play.enemies.size(), 1u) << "the first enemy in the fifth second";
    play.castle->hp = 1;
    play.enemies.front()->x = 539.0;
    scripted.now = ClockAfter(begin, 6000);
    UpdatePlayFrame(Holding({}), images);
    EXPECT_TRUE(play.gameOver);
    EXPECT_EQ(play.recordMs, 6000);
}

// Memory can run out at the Actor or at its entry in the list; either way
// the update stops there and what would have followed is not applied.
TEST_F(PlayRulesTest, AnActorThatCannotBeMadeStopsTheUpdate) {
    struct Way {
        const char* what;
        void (*failAfter)(int count);
    } ways[] = {{"the Actor", FailGameAllocationAfter}, {"its entry in the list", FailListEntryAfter}};
    for (const Way& way : ways) {
        SetUp();
        // A weight: the gauge keeps its cost.
        play.gauge = 99;
        way.failAfter(0);
        EXPECT_EQ(Update(100, Holding({KEY_Z})), -1) << way.what;
        EXPECT_EQ(play.gauge, 100) << way.what;
        EXPECT_TRUE(play.drops.empty()) << way.what;

        // An enemy: no stamp, no lock, and the frame's weights stay where they were.
        AddWeight(0.0, 0.0, 0);
        way.failAfter(0);
        EXPECT_EQ(Update(5000), -1) << way.what;
        EXPECT_EQ(play.lastWaveTime, START) << way.what;
        EXPECT_FALSE(play.waveLock) << way.what;
        EXPECT_EQ(play.drops.front()->y, 0.0) << way.what;
        EXPECT_TRUE(play.enemies.empty()) << way.what;

        // The second enemy of a frame: the first stays, with its stamp.
        way.failAfter(1);
        EXPECT_EQ(Update(10000), -1) << way.what;
        ASSERT_EQ(play.enemies.size(), 1u) << way.what;
        EXPECT_EQ(play.enemies.front()->power, 3) << way.what;
        EXPECT_EQ(play.lastWaveTime, START + 10000) << way.what;
        TearDownPlay();
    }
}

}  // namespace
