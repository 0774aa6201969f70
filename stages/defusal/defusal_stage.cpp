/*
 * Runs one bomb's close-up from a level table until the hinted wire is cut or time runs out.
 * build() numbers the bomb, draws the wire to cut, lays out the sprites and starts the countdown.
 * Dragging the cutter carries an invisible cut box, and touch_moved() cuts when it meets the
 * hinted wire's hit box. after_cut() then reopens the stage for the next bomb or schedules the
 * level-complete panel. The bomb count lives outside the stage, so it outlasts each scene.
 */
#include "stages/defusal/defusal_stage.h"

#include "common/game_state.h"
#include "common/sound.h"
#include "stages/levels.h"
#include "stages/pause_button.h"

namespace {

// Has to match the table's rules.countdown_key and the name stage_Level_Completed() unschedules,
// or the countdown would go on under the panel.
constexpr const char* kBombTimerKey = "bomb_timer";
constexpr const char* kHitBoxImage = "CloseSelected.png";
constexpr const char* kCutterImage = "Cutter_1.png";
constexpr const char* kCutterClosedImage = "Cutter_2.png";
constexpr const char* kHintImages[kWireCount] = {"Wire_red.png", "Wire_green.png", "Wire_blue.png"};

constexpr float kBombTimerInterval = 1.0f;
constexpr float kCutterFrameDelay = 0.7f;
constexpr float kNextBombFade = 1.0f;
constexpr float kLevelCompletedDelay = 1.0f;

}  // namespace

DefusalStage::DefusalStage(const DefusalLevel& level) : StageLayer(level.rules), level_(level) {}

DefusalStage::DefusalStage(SceneFactory listed_as, const char* class_name)
    : DefusalStage(table_or_empty(defusal_level_of(listed_as))) {
    // The constructor cannot report failure, so it keeps the class name, and build() refuses the
    // stage when it finds one.
    if (!defusal_level_of(listed_as)) unlistedClass_ = class_name;
}

bool& DefusalStage::chosen_flag(int wire) {
    return wire == kRedWire ? redChosen : wire == kGreenWire ? greenChosen : blueChosen;
}

bool& DefusalStage::cut_flag(int wire) { return wire == kRedWire ? redCut : wire == kGreenWire ? greenCut : blueCut; }

bool DefusalStage::build() {
    // Returns before lay_out_bomb(), which dereferences the table's art and layout; both are null
    // in a default table.
    if (unlistedClass_) {
        eng::log("%s is not in the level list: no defusal stage", unlistedClass_);
        return false;
    }
    if (!eng::Layer::init()) return false;
    if (level_.build_level_selection != 0) Level_Selection = level_.build_level_selection;
    if (level_.bomb_counter) {
        *level_.bomb_counter += 1;
        if (level_.logs_counter) eng::log("++++++++++++++++%d", *level_.bomb_counter);
    }

    chosenWire = 0;
    wireCount = kWireCount;
    redChosen = blueChosen = greenChosen = false;
    exploded = false;
    redCut = blueCut = greenCut = false;
    // Drawn before lay_out_bomb(), which indexes the hint images with it and sets the matching
    // chosen flag, so it must lie within 0 to 2.
    chosenWire = static_cast<int>(eng::RandomSource::instance().draw(static_cast<std::uint32_t>(wireCount)));
    eng::log("Random No : %d", chosenWire);

    read_design_scale();
    listen_for_touches();
    lay_out_bomb();

    schedule_member(kBombTimerKey, &DefusalStage::bomb_timer, kBombTimerInterval);
    return true;
}

void DefusalStage::lay_out_bomb() {
    const DefusalBombArt& art = *level_.art;
    const DefusalLayout& layout = *level_.layout;
    auto add = [this](const char* image, const eng::Vec2& at, bool hidden, float factor) {
        eng::Sprite* sprite = add_scaled_sprite(image, design_point(at.x, at.y));
        if (factor != 1.f) scale_by_design(sprite, factor);
        if (hidden) sprite->set_opacity(0);
        return sprite;
    };

    background = add(level_.background, eng::Vec2(kDesignWidth / 2, kDesignHeight / 2), false, 1.f);
    bombBody = add(art.bomb_body, layout.bomb_body, false, 1.f);
    // Indexed by DefusalWire, so the order matters. Red and green images vary by level; blue
    // belongs to the bomb art.
    const char* whole_wires[kWireCount] = {level_.whole_red_wire, level_.whole_green_wire, art.whole_blue_wire};
    for (int w = 0; w < kWireCount; ++w) {
        const DefusalWireLayout& at = layout.wires[w];
        wires[w].wholeWire = add(whole_wires[w], at.whole, false, 1.f);
        // Opacity 0 hides the box, while its bounding box still serves the overlap test in
        // touch_moved().
        wires[w].hitBox = add(kHitBoxImage, at.hit_box, true, art.hit_box_factor);
        wires[w].cutHalves[0] = add(art.cut_halves[w][0], at.cut_halves[0], true, 1.f);
        wires[w].cutHalves[1] = add(art.cut_halves[w][1], at.cut_halves[1], true, 1.f);
    }
    frontParts[0] = add(art.front_parts[0], layout.front_parts[0], false, 1.f);
    frontParts[1] = add(art.front_parts[1], layout.front_parts[1], false, 1.f);
    pauseButton = add_pause_button(*this);
    hint = add(kHintImages[chosenWire], eng::Vec2(kDefusalHintX, kDefusalHintY), false, 1.f);
    chosen_flag(chosenWire) = true;

    add_bomb_clock();

    cutter = add(kCutterImage, layout.cutter, false, 1.f);
    cutBox = add(kHitBoxImage, eng::Vec2(kCutBoxStartX, kCutBoxStartY), true, art.cut_box_factor);
}

void DefusalStage::add_bomb_clock() {
    const DefusalBombArt& art = *level_.art;
    const DefusalLayout& layout = *level_.layout;
    StageClockStyle style;
    for (int i = 0; i < 3; ++i) {
        style.positions[i] = layout.clock[i];
        style.font_sizes[i] = art.clock_sizes[i];
    }
    style.colour = art.clock_color;
    stage_clock(*this, style);
}

void DefusalStage::bomb_timer(float) {
    // A defused bomb does not go off: once the hinted wire is cut the clock
    // may still run down to "00", but the tick at 0 sets nothing off.
    if (wire_cut() && TIME <= 0) return;
    stage_countdown_tick(*this);
}

void DefusalStage::stage_on_explosion() { exploded = true; }

void DefusalStage::stage_game_over(float) { stage_game_over_action(*this); }

void DefusalStage::touch_pressed() {
    if (press_pause_button(*this, pauseButton)) return;
    if (!exploded && cutter->bounding_box().contains_point(touchPoint)) {
        cutterHeld = true;
    }
}

void DefusalStage::touch_moved(const eng::Touch& touch) {
    ScreenLayer::touch_moved(touch);
    if (!cutterHeld) return;
    cutter->set_position(touchPoint);
    cutBox->set_position(touchPoint.x - kCutBoxOffset, touchPoint.y);
    if (exploded) return;
    const eng::Rect cut_point = cutBox->bounding_box();
    for (int w = 0; w < kWireCount; ++w) {
        // Meeting a wire that is not hinted has no effect, and the drag simply goes on.
        if (cut_point.intersects_rect(wires[w].hitBox->bounding_box()) && !cut_flag(w) && chosen_flag(w)) {
            cut_wire(w);
            return;
        }
    }
}

void DefusalStage::cut_wire(int wire) {
    // One cut raises all three flags: later moves find nothing left to cut, and wire_cut() turns
    // true for bomb_timer().
    redCut = greenCut = blueCut = true;
    bomb_cutter_animation();
    wires[wire].cutHalves[0]->set_opacity(255);
    wires[wire].cutHalves[1]->set_opacity(255);
    wires[wire].wholeWire->set_opacity(0);
    after_cut();
}

void DefusalStage::after_cut() {
    if (!level_.bomb_counter) {
        schedule_level_completed();
        return;
    }
    std::int32_t& counter = *level_.bomb_counter;
    // With bombs = 2, the first build raises the counter from 0 to 1, so the cut finds 1 < 2 and
    // opens the stage again. That build raises it to 2, and the second cut completes the level.
    // Resetting to 0 lets the next play number its bombs from 1.
    if (counter >= 1 && counter < level_.bombs) {
        show_scene_fade(kNextBombFade, linked_scene(level_.own_scene, "defusal stage"));
    } else if (counter == level_.bombs) {
        counter = 0;
        schedule_level_completed();
    }
}

// The countdown is not stopped here but when the panel is built, so ticks during this delay still
// count against the stars.
void DefusalStage::schedule_level_completed() {
    schedule_once(
        level_completed_key(), [this](float elapsed) { level_completed(elapsed); }, kLevelCompletedDelay);
}

void DefusalStage::bomb_cutter_animation() {
    eng::Animation* animation = eng::Animation::create({kCutterClosedImage, kCutterImage}, kCutterFrameDelay);
    // The last frame is the open cutter, so the sprite ends on its starting picture without a
    // restore.
    animation->set_restore_original_frame(false);
    cutter->run_action(eng::Animate::create(animation));
}
