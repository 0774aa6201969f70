/*
 * Adds the pause button sprite at a fixed design point and tests the stage's last touch against
 * its box, so a caller can stop handling a touch it took.
 */
#include "stages/pause_button.h"

#include "common/sound.h"
#include "stages/stage_frame.h"

namespace {

constexpr const char* kPauseButtonImage = "puase.png";
constexpr float kPauseX = 963.f, kPauseY = 638.f;

}  // namespace

eng::Sprite* add_pause_button(StageLayer& stage) {
    return stage.add_scaled_sprite(kPauseButtonImage, stage.design_point(kPauseX, kPauseY));
}

bool press_pause_button(StageLayer& stage, const eng::Sprite* button) {
    if (!button->bounding_box().contains_point(stage.touchPoint)) return false;
    play_sound_effect(kClickSound);
    stage.pause_action();
    return true;
}
