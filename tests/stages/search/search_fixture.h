#pragma once
// Plays a search stage through the harness: builds a level from its scene
// factory with scripted draws and reads what the player sees on it.
#include <cstdint>
#include <string>
#include <vector>

#include "stages/search/search_stages.h"
#include "tests/support/harness.h"

// Design points that hit one object of a level's chain (and nothing earlier
// in the chain), in chain order.
struct ChainTap {
    float x, y;
};
const std::vector<ChainTap>& chain_taps(int level);
// A design point over no object and no button.
ChainTap background_point(int level);
// The chain row that reveals bomb b at hiding place p.
int row_for(int level, int bomb, int place);

class SearchHarness : public GameHarness {
protected:
    // Builds the level's search stage (the draws come first in the script;
    // a wire draw for the defusal stage is appended) and lets it run.
    SearchStage* start(int level, const std::vector<std::uint32_t>& draws);
    // The running search stage, or the one fading out.
    SearchStage* stage() const;

    void tap_row(int level, int row);
    void tap_background(int level);
    void tap_pause() { tap(963.f, 638.f); }

    std::string seconds_text() const;
    std::string tries_text() const;
    int count_sound(const std::string& file) const;
    int count_log(const std::string& line) const;
    // Index of a child of the running stage in drawing order, or -1.
    int draw_index(const eng::Node* node) const;
    bool game_over_shown() const { return find_image("Game_Over_1.png") != nullptr; }
    bool pause_shown() const { return find_image("pause_screen_1.png") != nullptr; }
    // The position of a node in design points of the canvas.
    eng::Vec2 design_position(const eng::Node* node) const;
};
