// The play scene's records and state, shared by its update and its drawing.
#pragma once

#include <list>
#include <memory>
#include <new>

#include "scenes/scenes.h"

// Where a picture is drawn: its top-left corner, in screen pixels.
struct Sprite {
    double x;
    double y;
    ImageHandle image;
};

// The marker on the top edge; weights drop from under it.
struct Player : Sprite {};

// Drawn at a fixed place; only its hit points change.
struct Castle : Sprite {
    int hp;
};

// A falling weight (power = its grade, 0 to 2) or a walking enemy (power =
// its remaining hit points, and the damage it does to the castle).
struct Actor : Sprite {
    double vx;
    double vy;
    int power;
};

// Oldest first; a list owns its Actors.
using ActorList = std::list<std::unique_ptr<Actor>>;

struct PlayState {
    bool playActive;   // a game's state exists
    bool gameOver;     // the castle has fallen: result frames
    bool waveLock;     // an enemy spawned less than 1000 ms ago
    int gauge;         // drop energy, 0 to 100
    int playStart;     // clock value when the game began
    int lastWaveTime;  // clock value of the last spawn
    int recordMs;      // milliseconds survived, set when the castle falls
    KeySnapshot prevKeys;
    std::unique_ptr<Player> player;
    std::unique_ptr<Castle> castle;
    ActorList enemies;
    ActorList drops;
};

extern PlayState play;

// Objects of the field come from the heap one at a time, without exceptions:
// empty when memory has run out.
template <typename T>
std::unique_ptr<T> CreateObject(const T& value) {
    return std::unique_ptr<T>(new (std::nothrow) T(value));
}

// Puts a new Actor at the back of its list; false, with the Actor still in
// `actor`, when the list's own entry cannot be allocated. The list takes its
// entries from the throwing new; memory running out there is a failure like
// any other creation, not an exception loose in the game.
inline bool Append(ActorList& list, std::unique_ptr<Actor>& actor) {
    try {
        list.push_back(std::move(actor));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// play_scene.cpp
int SetUpPlay(const ImageSet& images);
void TearDownPlay();

// play_update.cpp
int UpdatePlayFrame(const KeySnapshot& keys, const ImageSet& images);
void MovePlayer(double dx, double dy);

// play_draw.cpp
// Pure blue, for both bars. Made during static initialisation, before the
// platform starts; MakeColor gives the same value at any time.
extern const ColorValue blueColor;
void DrawLiveField(const ImageSet& images);
void DrawResultScreen(const ImageSet& images);
