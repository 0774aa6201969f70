#pragma once
// The levels of the game, in the order they are played: each level's number,
// its search and defusal tables, the scene factories of its two stages and
// its button on the level map. Everything that counts or walks the levels
// reads this list. It also joins each level's two stages, so that neither
// table names the other's classes: the last find of a search stage opens its
// level's defusal stage, a defusal stage opens itself for the next bomb, and
// both restarts open the level's search stage. The last level's own rules
// (its build opens every level in memory, its completion keeps the frontier)
// follow from its place at the end.
#include "common/scene_links.h"
#include "stages/defusal/defusal_levels.h"
#include "stages/search/search_levels.h"

struct Level {
    int number = 0;
    SearchLevel search;    // joined to the level's defusal stage
    DefusalLevel defusal;  // joined to its own stage and the level's search stage
    SceneFactory searchScene = nullptr;
    SceneFactory defusalScene = nullptr;
    MapButton mapButton;
};

// How many levels the list holds; levels are numbered 1 to level_count().
int level_count();
// The level, built with its joins on first use; null for any other number.
const Level* level(int number);
// Its two tables, or null.
const SearchLevel* search_level(int number);
const DefusalLevel* defusal_level(int number);

// A table looked up above, or an empty one in place of null: what a named
// stage class is constructed on; its build fails on the empty one.
template <class Table>
const Table& table_or_empty(const Table* listed) {
    static const Table empty;
    return listed ? *listed : empty;
}
