#pragma once
// The levels of the game, in the order they are played: each level's search
// and defusal tables, the two stage classes that run them and its button on
// the level map. A level's number is its place in the list, and only there:
// a named stage class finds its table by looking itself up in the list.
// Everything that counts or walks the levels reads this list. It also joins
// each level's two stages, so that neither table names the other's classes:
// the last find of a search stage opens its level's defusal stage, a defusal
// stage opens itself for the next bomb, and both restarts open the level's
// search stage. The last level's own rules (its build opens every level in
// memory, its completion keeps the frontier) follow from its place at the
// end. The list and its joins are constants, checked as they are built.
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
// The level; null for any other number.
const Level* level(int number);
// Its two tables, or null.
const SearchLevel* search_level(int number);
const DefusalLevel* defusal_level(int number);

// The table of the level whose search stage (defusal stage) the scene
// factory opens: how a named stage class finds its own. Null for a class the
// list does not name.
const SearchLevel* search_level_of(SceneFactory searchScene);
const DefusalLevel* defusal_level_of(SceneFactory defusalScene);

// A table looked up above, or an empty one in place of null: what a named
// stage class is constructed on; its build fails on the empty one.
template <class Table>
const Table& table_or_empty(const Table* listed) {
    static constexpr Table empty{};
    return listed ? *listed : empty;
}
