#pragma once
// What the running screen offers a player's finger, read from the screen's
// own nodes and its level's tables, so that every level the game has is
// covered without a list of coordinates here. Reading changes nothing in
// the game. Boxes and points are design points of the 1024 x 768 canvas,
// as scripts give them.
#include <string>
#include <vector>

#include "engine/geometry.h"

enum class ScreenKind { none, loading, title, map, search, defusal, other };

// What a tap on an offer does, as far as the player can tell.
enum class OfferRole {
    node,          // any other sprite or menu item on the screen
    play,          // the title's play button
    level_button,  // one of the map's level buttons
    map_home,      // the map's way back to the title
    intro_skip,    // the map's intro: its skip button
    object,        // a search stage's object
    find,          // an object that hides a bomb not yet found
    pause,         // a stage's pause button
    resume,        // the pause overlay's three buttons
    to_map,
    restart,
    over_home,  // the game-over overlay's two buttons
    over_restart,
    cutter,  // the defusal stage's cutter, while it can be grabbed
};

struct Offer {
    OfferRole role = OfferRole::node;
    eng::Rect box;
    eng::Vec2 point;   // a point of the box that reaches this offer first
    int level = 0;     // level_button: its level
    bool open = true;  // level_button: unlocked
};

struct ScreenOffers {
    ScreenKind kind = ScreenKind::none;
    std::string name;     // the screen's class name, "" without a screen
    int level = 0;        // search and defusal stages
    bool fading = false;  // no touch reaches a screen while it fades
    int unlocked = 1;     // levels the map unlocks now
    std::vector<Offer> offers;
    // Defusal stage: where a finger must end for the cut point to lie on
    // each wire, the hinted one first.
    std::vector<eng::Vec2> cuts;

    // The first offer of a role, or null.
    const Offer* first(OfferRole role) const;
};

ScreenOffers read_running_screen();

const char* screen_kind_name(ScreenKind kind);
