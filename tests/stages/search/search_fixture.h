#pragma once
// Plays a search stage through the harness: builds a level from its scene
// factory with scripted draws and reads what the player sees on it.
#include <cstdint>
#include <string>
#include <vector>

#include "stages/search/search_stages.h"
#include "tests/support/harness.h"
#include "tests/support/level_facts.h"

class SearchHarness : public GameHarness {
protected:
    // Builds the level's search stage (the draws come first in the script,
    // padded with 0 to one per bomb; a wire draw for the defusal stage is
    // appended) and lets it run.
    SearchStage* start(int level, const std::vector<std::uint32_t>& draws);
    // Builds the level with the bomb at the place, every other bomb at its
    // first place.
    SearchStage* start_at(const PlaceCase& c);
    // The running search stage, or the one fading out.
    SearchStage* stage() const;

    void tap_row(int level, int row);
    void tap_place(int level, int bomb, int place);
    void tap_background(int level);
    void tap_pause() { tap(963.f, 638.f); }
    // Calls the stage's touch handler directly, as if a touch began there.
    void touch_stage_directly(float x, float y);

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

    // What the last find of the set does: the defusal stage's scene behind a
    // fade of `fade` seconds, the lights switch, and the countdown runs on
    // (unless the game-over overlay stopped it). Expects the scene starts
    // before the find in `starts`.
    void expect_last_find(int level, std::size_t starts, float fade, bool ticking = true);
    // A find that leaves bombs to find: no scene change, the red light on.
    void expect_set_not_complete(std::size_t starts);
};
