/*
 * Generates the constructor, creator, scene maker and action members of the ten search stage
 * classes from one macro, so the classes differ in name, member prefix and level number alone.
 * Construction fetches the level's entry by that number and hands it to SearchStage. From then on
 * control arrives through the two functions at the macro's end, pause_action and stage_game_over,
 * which go through the prefixed members to the shared stage code.
 */
#include "stages/search/search_stages.h"

#include "stages/levels.h"

// The bodies of SEARCH_STAGE_MEMBERS: every named member runs the shared
// code for this stage, on the level's table.
#define SEARCH_STAGE_DEFINITIONS(Class, prefix, number)                                        \
    Class::Class() : SearchStage(*search_level(number)) {}                                     \
    Class* Class::create() { return create_screen<Class>(); }                                  \
    eng::Scene* Class::scene() { return make_screen_scene<Class>(#Class); }                    \
                                                                                               \
    void Class::prefix##_pause_action() { stage_pause_action(*this); }                         \
    void Class::prefix##_pause_play_action() { stage_pause_play_action(*this); }               \
    void Class::prefix##_pause_refresh_action() { stage_pause_refresh_action(*this); }         \
    void Class::prefix##_pause_map_action() { stage_pause_map_action(*this); }                 \
    void Class::prefix##_game_over_action(float) { search_game_over_action(); }                \
    void Class::prefix##_red_light_action(float) { red_light_action(); }                       \
    void Class::prefix##_green_light_action(float) { green_light_action(); }                   \
                                                                                               \
    void Class::stage_game_over(float elapsed) { prefix##_game_over_action(elapsed); }         \
    void Class::pause_action() { prefix##_pause_action(); }

// The number must name a level that search_level finds, because the constructor dereferences the
// result at once. View_1 alone has a prefix unlike its class name: pasting gives
// view1_pause_action here and View2_pause_action on the next line.
SEARCH_STAGE_DEFINITIONS(View_1, view1, 1)
SEARCH_STAGE_DEFINITIONS(View2, View2, 2)
SEARCH_STAGE_DEFINITIONS(View3, View3, 3)
SEARCH_STAGE_DEFINITIONS(View4, View4, 4)
SEARCH_STAGE_DEFINITIONS(View5, View5, 5)
SEARCH_STAGE_DEFINITIONS(View6, View6, 6)
SEARCH_STAGE_DEFINITIONS(View7, View7, 7)
SEARCH_STAGE_DEFINITIONS(View8, View8, 8)
SEARCH_STAGE_DEFINITIONS(View9, View9, 9)
SEARCH_STAGE_DEFINITIONS(View10, View10, 10)
