// The level-complete panel that ends a level, with the star rule and the
// progress rule.
#include "common/game_state.h"
#include "common/scale_pulse.h"
#include "common/scene_links.h"
#include "stages/defusal/defusal_stage.h"

namespace {

constexpr const char* kGotoLevelScreenKey = "Goto_Level_Screen";
// Leaves room for the slowest star, which grows for 0.4 s and settles for 0.9 s: 1.3 s in all,
// before the fade to the map starts.
constexpr float kLevelMapDelay = 1.5f;
constexpr float kLevelMapFade = 0.5f;
constexpr const char* kStarSlotImage = "Level_Completed_Star_1.png";
constexpr const char* kEarnedStarImage = "Level_Completed_Star_2.png";
constexpr float kStarXs[3] = {300.f, 500.f, 700.f};
constexpr float kStarY = 178.f;
// Each star grows to 1.5 x its slot and settles on it; the later the star,
// the slower its pop.
constexpr float kPopGrow[3] = {0.2f, 0.3f, 0.4f};
constexpr float kPopSettle[3] = {0.5f, 0.7f, 0.9f};
constexpr float kPopOvershoot = 1.5f;

}  // namespace

// Both limits are exclusive: 41 ticks earn three stars, 40 earn two and 20 earn one. Even 0 ticks
// earn one, so a completed level has at least one star.
int stage_star_count(int ticks_left) {
    if (ticks_left > 40) return 3;
    if (ticks_left > 20) return 2;
    return 1;
}

void stage_save_progress(const DefusalLevel& level) {
    // Only the frontier level saves anything. Replaying level 3 while Current_Level_Int is 5
    // changes nothing, whereas completing it at 3 stores 3 as Level_Selection and 4 as the new
    // frontier.
    if (Current_Level_Int != level.number) return;
    eng::SettingsStore& store = eng::SettingsStore::instance();
    // The last level has no next one: it records the level before it as the
    // highest cleared and leaves the frontier where it is.
    Level_Selection = level.progress == ProgressRule::last_level ? level.number - 1 : level.number;
    store.set_int(kKeyLevel, Level_Selection);
    store.flush();
    Level_Selection = store.get_int(kKeyLevel);
    eng::log("%d", Level_Selection);
    // The frontier still equals the last level's number, so replaying that level passes the first
    // test again and stores the same value.
    if (level.progress == ProgressRule::last_level) return;
    Current_Level_Int = level.number + 1;
    store.set_int(kKeyCurrentLevel, Current_Level_Int);
    store.flush();
    Current_Level_Int = store.get_int(kKeyCurrentLevel);
    eng::log("Current_Level_Int==================%d", Current_Level_Int);
}

void DefusalStage::stage_Level_Completed() {
    stage_save_progress(level_);
    // Stops the clock before the panel reads TIME, so the stars are counted from a value the
    // countdown no longer changes.
    unschedule("bomb_timer");

    struct PanelRow {
        const char* image;
        float x, y;
        eng::MenuItemImage** item;
        eng::Menu** menu;
    };
    const PanelRow rows[] = {
        {"Level_Completd_back.png", kDesignWidth / 2, kDesignHeight / 2, &completeBackItem, &completeBackMenu},
        {"Level_Completd_txt.png", 524.f, 586.f, &completeTextItem, &completeTextMenu},
        {"Level_Completd_line.png", 528.f, 411.f, &completeLineItem, &completeLineMenu},
        {"Level_Completd_txt_1.png", 523.f, 322.f, &completeText1Item, &completeText1Menu},
    };
    // The item and menu pointers lead to members of the stage, so each row fills its own pair.
    for (const PanelRow& row : rows) {
        *row.menu = add_image_menu(row.image, design_point(row.x, row.y), nullptr, row.item);
    }

    eng::Sprite** slots[3] = {&starSlot1, &starSlot2, &starSlot3};
    for (int i = 0; i < 3; ++i) *slots[i] = add_scaled_sprite(kStarSlotImage, design_point(kStarXs[i], kStarY));
    eng::Sprite** stars[3] = {&earnedStar1, &earnedStar2, &earnedStar3};
    // All three earned stars are created hidden, after the slots they cover; the loop below
    // reveals only those earned.
    for (int i = 0; i < 3; ++i) {
        *stars[i] = eng::Sprite::create(kEarnedStarImage);
        (*stars[i])->set_position(design_point(kStarXs[i], kStarY));
        (*stars[i])->set_visible(false);
        add_child(*stars[i], 0);
    }

    eng::log("%d++++++", level_.panel_log == PanelLogValue::time_left ? TIME : view1_Minutes);

    const int earned = stage_star_count(TIME);
    for (int i = 0; i < earned && i < 3; ++i) {
        eng::Sprite* star = *stars[i];
        star->set_visible(true);
        scale_pulse(*this, star, kPopOvershoot, kPopGrow[i], kPopSettle[i]);
    }

    // The key differs from the countdown's, so unscheduling bomb_timer does not affect this call.
    schedule_member_once(kGotoLevelScreenKey, &DefusalStage::Goto_Level_Screen, kLevelMapDelay);
}

void DefusalStage::Goto_Level_Screen(float) { show_scene_fade(kLevelMapFade, level_map_scene()); }
