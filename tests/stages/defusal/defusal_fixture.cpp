#include "tests/stages/defusal/defusal_fixture.h"

#include <algorithm>

#include "common/game_state.h"

eng::Scene* DefusalHarness::stage_scene(int level) const {
    return level == 1 ? View_1_1::scene() : View2_1::scene();
}

void DefusalHarness::open_stage(int level, std::uint32_t wire_draw) {
    script_random({wire_draw});
    run_scene(stage_scene(level));
    ASSERT_NE(stage(), nullptr);
}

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

std::string DefusalHarness::screen_name() const {
    eng::Node* node = screen();
    return node ? node->name() : std::string();
}

int DefusalHarness::count_sounds(const std::string& file) const {
    const std::vector<std::string> played = sounds();
    return static_cast<int>(std::count(played.begin(), played.end(), file));
}
