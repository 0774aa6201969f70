#pragma once
// Drives a defusal stage as the player does: the stage opened straight from
// its scene factory with a scripted wire, the cutter grabbed and dragged so
// that its cut point lands on a wire's hit box.
#include <cstdint>
#include <string>
#include <vector>

#include "stages/defusal/defusal_stages.h"
#include "stages/levels.h"
#include "tests/support/harness.h"

// A defusal stage driven by a level table that a test made (keep the table
// alive while the stage runs).
class TableStage : public DefusalStage {
public:
    explicit TableStage(const DefusalLevel& level) : DefusalStage(level) {}
    static eng::Scene* scene(const DefusalLevel& level);
};

class DefusalHarness : public GameHarness {
protected:
    // Opens the level's defusal stage (1 to 10) with the given wire drawn.
    void open_stage(int level, std::uint32_t wire_draw);
    // The same at the level's last bomb, as if the ones before it were
    // defused: the level's counter is set by hand to one below its bombs.
    void open_last_bomb(int level, std::uint32_t wire_draw);
    eng::Scene* stage_scene(int level) const;
    DefusalStage* stage() const;

    // Presses on the cutter where the build put it and keeps the touch down.
    void grab_cutter();
    // Moves the held touch so that the cut box's centre lies on the wire's
    // hit box centre, plus an offset in window units.
    void drag_cut_point_to(int wire, float dx = 0.f, float dy = 0.f);
    // Grabs the hinted wire's cutter and cuts it, then lifts the finger.
    void cut_hinted_wire();
    // As a player drags: presses on the cutter where the build put it, moves
    // the finger in steps of kDragStep window units on a straight line that
    // takes the cut point across the wire's hit box, kDragAimError above its
    // centre, and kDragOvershoot beyond it, then lifts the finger.
    void drag_cutter_across(int wire);
    static constexpr float kDragStep = 10.f;  // one move a frame: 600 units a second
    static constexpr float kDragAimError = 4.f;
    static constexpr float kDragOvershoot = 60.f;

    // The centre of a node in window drawing coordinates.
    static eng::Vec2 centre_of(const eng::Node* node);
    bool shows(const std::string& image) const { return find_image(image) != nullptr; }
    std::string screen_name() const;
    int count_sounds(const std::string& file) const;
};
