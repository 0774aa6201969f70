/*
 * Resets the engine's services first, then the game's own globals.
 */
#include "app/game_reset.h"

#include "common/game_state.h"
#include "engine/engine.h"

void reset_game() {
    eng::reset_engine();
    reset_game_state();
}
