#pragma once
// The pause button of every stage, in the top right corner of the canvas.
namespace eng {
class Sprite;
}
class StageLayer;

// "puase.png" at its design point, scaled, added to the stage.
eng::Sprite* add_pause_button(StageLayer& stage);
// When the stage's last touch lies on the button: the click, then the
// stage's own pause action. Returns whether it did.
bool press_pause_button(StageLayer& stage, const eng::Sprite* button);
