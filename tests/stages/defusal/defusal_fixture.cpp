/*
 * Opens a stage with a scripted random draw and turns aims at nodes into window touches, reading
 * positions from the running stage instead of fixed coordinates. A stage has to be open before any
 * cutter or wire helper runs, since these use the current stage without a null check. They share
 * one offset: the cut point lies 100 units left of the finger, so the finger goes 100 units right
 * of a wire's centre.
 */
#include "tests/stages/defusal/defusal_fixture.h"

#include <algorithm>
#include <cmath>

#include "common/game_state.h"

eng::Scene* TableStage::scene(const DefusalLevel& level) {
    auto* stage = new TableStage(level);
    // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
    EXPECT_TRUE(stage->build());
    stage->autorelease();
    return wrap_in_scene(stage, "TableStage");
}

eng::Scene* DefusalHarness::stage_scene(int level) const { return defusal_level(level)->own_scene(); }

void DefusalHarness::open_stage(int level, std::uint32_t wire_draw) {
    script_random({wire_draw});
    run_scene(stage_scene(level));
    ASSERT_NE(stage(), nullptr);
}

void DefusalHarness::open_last_bomb(int level, std::uint32_t wire_draw) {
    const DefusalLevel& table = *defusal_level(level);
    // Set before the stage opens, so that its build counts from this value; a level without a
    // counter skips it.
    if (table.bomb_counter) *table.bomb_counter = table.bombs - 1;
    open_stage(level, wire_draw);
}

// Null when the current screen is no defusal stage, which is what open_stage asserts against.
DefusalStage* DefusalHarness::stage() const { return dynamic_cast<DefusalStage*>(screen()); }

eng::Vec2 DefusalHarness::centre_of(const eng::Node* node) {
    const eng::Rect box = node->bounding_box();
    return eng::Vec2(box.mid_x(), box.mid_y());
}

void DefusalHarness::grab_cutter() {
    const eng::Vec2 at = centre_of(stage()->cutter);
    press_window(at.x, at.y);
}

void DefusalHarness::drag_cut_point_to(int wire, float dx, float dy) {
    const eng::Vec2 at = centre_of(stage()->wires[wire].hitBox);
    move_window(at.x + 100.f + dx, at.y + dy);
}

void DefusalHarness::cut_hinted_wire() {
    grab_cutter();
    const eng::Vec2 hit = centre_of(stage()->wires[stage()->chosenWire].hitBox);
    move_window(hit.x + 100.f, hit.y);
    release_window(hit.x + 100.f, hit.y);
}

void DefusalHarness::drag_cutter_across(int wire) {
    const eng::Vec2 start = centre_of(stage()->cutter);
    const eng::Vec2 hit = centre_of(stage()->wires[wire].hitBox);
    const eng::Vec2 onto(hit.x + 100.f, hit.y + kDragAimError);
    const float dx = onto.x - start.x, dy = onto.y - start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const eng::Vec2 end(onto.x + dx / length * kDragOvershoot, onto.y + dy / length * kDragOvershoot);
    // Rounded up so that no move exceeds kDragStep: a length of 245 plus 60 gives 30.5, hence 31
    // moves of about 9.8 units.
    const int moves = static_cast<int>(std::ceil((length + kDragOvershoot) / kDragStep));
    press_window(start.x, start.y);
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / moves;
        move_window(start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t);
    }
    release_window(end.x, end.y);
}

std::string DefusalHarness::screen_name() const {
    eng::Node* node = screen();
    return node ? node->name() : std::string();
}

int DefusalHarness::count_sounds(const std::string& file) const {
    const std::vector<std::string> played = sounds();
    return static_cast<int>(std::count(played.begin(), played.end(), file));
}
