/*
 * Runs the hunt of a search level from its table. The build draws a hiding place for each bomb,
 * adds the scene and the heads-up display and starts the timers. A touch then goes through the
 * buttons to the object chain, where a row either finds its bomb or costs a try. The last find
 * fades to the defusal stage, and a miss with no tries left ends the game. The draws must come
 * before the scene is added, since they decide which placed flag is set.
 */
#include "stages/search/search_stage.h"

#include "common/blink.h"
#include "common/game_state.h"
#include "common/hud_label.h"
#include "common/more_games.h"
#include "common/scale_pulse.h"
#include "common/sound.h"
#include "stages/levels.h"
#include "stages/pause_button.h"

namespace {

constexpr const char* kLightImage = "Light_1.png";
constexpr const char* kRedLightImage = "Light_3.png";
constexpr const char* kGreenLightImage = "Light_2.png";
constexpr const char* kTimePanelImage = "Time_panal.png";
constexpr const char* kTriesIconImage = "try_1.png";
constexpr float kTriesFontSize = 24.f;

constexpr float kPulseFactor = 1.1f, kPulseUp = 0.1f, kPulseDown = 0.2f;

}  // namespace

SearchStage::SearchStage(const SearchLevel& level) : StageLayer(level.stage), level_(level) {}

// Delegation binds level_ to a table even for an unlisted class, and the empty table looks like
// any other from then on. The second lookup is what records the failure for build() to report.
SearchStage::SearchStage(SceneFactory listed_as, const char* class_name)
    : SearchStage(table_or_empty(search_level_of(listed_as))) {
    if (!search_level_of(listed_as)) unlistedClass_ = class_name;
}

bool SearchStage::build() {
    // Checked before anything is set up: an empty table has no bombs, and all_found() is true for
    // none.
    if (unlistedClass_) {
        eng::log("%s is not in the level list: no search stage", unlistedClass_);
        return false;
    }
    if (!eng::Layer::init()) return false;

    const int bomb_count = static_cast<int>(level_.bombs.size());
    TIME = 60;
    tries = kStartTries;
    gameOver = false;
    for (int b = 0; b < bomb_count; ++b) {
        placeCount[b] = static_cast<std::int32_t>(level_.bombs[b].places.size());
        bombDraw[b] = 0;
        found[b] = false;
        for (bool& flag : placed[b]) flag = false;
    }
    if (level_.bombCounter) *level_.bombCounter = 0;
    if (level_.resetsMinutes) view1_Minutes = 0;

    eng::RandomSource& random = eng::RandomSource::instance();
    for (int b = 0; b < bomb_count; ++b) {
        // The draw indexes both the bomb's places and its row of placed, so it has to stay below
        // placeCount[b].
        bombDraw[b] = static_cast<std::int32_t>(random.draw(static_cast<std::uint32_t>(placeCount[b])));
    }
    for (const SearchDrawLog& line : level_.drawLogs) eng::log(line.format, bombDraw[line.bomb]);

    read_design_scale();
    listen_for_touches();

    add_scene();
    add_heads_up_display();

    schedule_red_light(kLightInterval);
    schedule(
        kTimerKey, [this](float elapsed) { timer(elapsed); }, level_.timerInterval);
    return true;
}

void SearchStage::add_scene() {
    // Keeps one entry per table entry, bomb slots included, because the chain rows index this
    // vector with draw-list positions.
    sceneSprites.assign(level_.sprites.size(), nullptr);
    for (std::size_t i = 0; i < level_.sprites.size(); ++i) {
        const SearchSceneSprite& entry = level_.sprites[i];
        if (entry.bomb != kNoSprite) {
            // Added first; placed once its flag is set.
            const int b = entry.bomb;
            const SearchBomb& bomb = level_.bombs[b];
            eng::Sprite* sprite = eng::Sprite::create(bomb.image);
            scale_by_design(sprite);
            add_child(sprite, 0);
            // Exactly one flag per bomb gets set, and run_row() reads it to tell a find from a
            // miss.
            placed[b][bombDraw[b]] = true;
            const eng::Vec2& at = bomb.places[bombDraw[b]];
            sprite->set_position(design_point(at.x, at.y));
            bombs[b] = sprite;
            sceneSprites[i] = sprite;
            continue;
        }
        eng::Sprite* sprite = add_scaled_sprite(
            entry.image, entry.background ? window_centre() : design_point(entry.position.x, entry.position.y));
        if (entry.hidden) sprite->set_opacity(0);
        sceneSprites[i] = sprite;
    }
}

void SearchStage::add_heads_up_display() {
    lightSprite = add_scaled_sprite(kLightImage, design_point(971.f, 508.f));
    redLight = add_scaled_sprite(kRedLightImage, design_point(971.f, 507.f));
    redLight->set_visible(false);
    greenLight = add_scaled_sprite(kGreenLightImage, design_point(971.f, 511.f));
    pauseButton = add_pause_button(*this);
    timePanel = add_scaled_sprite(kTimePanelImage, design_point(121.f, 653.f));
    stage_clock(*this, kSearchClockStyle);
    triesIcon = add_scaled_sprite(kTriesIconImage, design_point(137.f, 593.f));

    triesLabel = add_hud_label(*this, "05", kClockFont, kTriesFontSize, 186.f, 594.f, eng::Color3B::white());

    moreGamesButton = add_scaled_sprite(kMoreGamesImage, design_point(100.f, 500.f));
}

// Scheduled under the same key that find() unschedules, so the red light stops once the set is
// complete.
void SearchStage::schedule_red_light(float interval) {
    schedule(
        kRedLightKey, [this](float) { red_light_action(); }, interval);
}

// Puts the countdown and the red light on the one interval passed in, whereas the build gives them
// level_.timerInterval and kLightInterval.
void SearchStage::stage_restart_countdown(float interval) {
    schedule(
        kTimerKey, [this](float elapsed) { timer(elapsed); }, interval);
    schedule_red_light(interval);
}

// The elapsed time is ignored: each call is one tick, so the scheduled interval alone sets the
// pace.
void SearchStage::timer(float) { stage_countdown_tick(*this); }

void SearchStage::red_light_action() { blink(redLight, kLightOnTime); }

void SearchStage::green_light_action() { blink(greenLight, kLightOnTime); }

void SearchStage::search_game_over_action() { stage_game_over_action(*this); }

void SearchStage::touch_pressed() {
    // The more-games button does not take the touch.
    press_more_games(*this, moreGamesButton);
    if (press_pause_button(*this, pauseButton)) return;
    // After game over a gated level skips its objects and stops at the check below; an ungated one
    // still answers taps on them.
    if (!gameOver || !level_.gateObjectsOnGameOver) {
        for (const SearchObjectRow& row : level_.chain) {
            if (sceneSprites[row.tested]->bounding_box().contains_point(touchPoint)) {
                run_row(row);
                // One touch runs one row at most, so where boxes overlap the order of the chain
                // decides.
                return;
            }
        }
    }
    if (gameOver) return;
    if (level_.backgroundMissClick && tries > 0) play_sound_effect(kObjectSound);
    miss();
}

void SearchStage::run_row(const SearchObjectRow& row) {
    play_sound_effect(kObjectSound);
    if (row.motion.sprite != kNoSprite) {
        eng::Sprite* moved = sceneSprites[row.motion.sprite];
        moved->run_action(eng::Spawn::create(
            {eng::MoveTo::create(row.motion.moveTime, design_point(row.motion.target.x, row.motion.target.y)),
             eng::RotateTo::create(row.motion.turnTime, row.motion.angle)}));
    }
    for (int index : row.pulsed) scale_pulse(*this, sceneSprites[index], kPulseFactor, kPulseUp, kPulseDown);
    if (row.swapSprite != kNoSprite) sceneSprites[row.swapSprite]->set_texture(row.swapImage);

    // The answer to the tap has already played by now, so an object reacts the same way whether or
    // not it hides the bomb.
    if (placed[row.bomb][row.place]) {
        find(row);
    } else {
        miss();
    }
}

void SearchStage::find(const SearchObjectRow& row) {
    play_sound_effect(kFindSound);
    eng::Sprite* bomb = bombs[row.bomb];
    if (row.raise) reorder_child(bomb, kRaisedBombZ);
    // Move and growth run side by side. The row's scale is multiplied by the design scale: 1.5 at
    // a design scale of 0.8 gives 1.2.
    bomb->run_action(eng::Spawn::create(
        {eng::MoveTo::create(row.moveTime, design_point(row.reveal.x, row.reveal.y)),
         eng::ScaleTo::create(kRevealScaleTime, row.scale * designScaleX, row.scale * designScaleY)}));
    found[row.bomb] = true;
    if (all_found()) {
        // The countdown keeps running through the fade.
        schedule(
            kGreenLightKey, [this](float) { green_light_action(); }, kLightInterval);
        // From here the green light blinks in place of the red one.
        unschedule(kRedLightKey);
        show_scene_fade(row.fade, linked_scene(level_.defusalScene, "defusal stage"));
    }
    eng::log("FInd++++++++");
}

bool SearchStage::all_found() const {
    for (std::size_t b = 0; b < level_.bombs.size(); ++b) {
        if (!found[b]) return false;
    }
    return true;
}

// Starting from 5, five misses bring the label from 05 to 00, and the sixth ends the game.
void SearchStage::miss() {
    if (tries > 0) {
        tries -= 1;
        eng::log("++++++%d", tries);
        triesLabel->set_string(eng::format("%02d", tries));
        return;
    }
    // Set before the game-over call, so later touches no longer count as misses on the background.
    gameOver = true;
    // This class's override ignores the argument and runs the game-over action directly, so 1.0
    // delays nothing here.
    stage_game_over(1.0f);
}
