/*
 * Builds the level map, opens the unlocked level that is touched, and runs the intro over the map
 * when play_touch is set. The player's progress decides which levels are open, for the dimming and
 * for the touches alike. The intro follows a table: a repeating timer raises introStep, and each
 * step moves texts to the places in its row until intro_exit() sends everything out. The skip item
 * takes the same exit early and stops the timers.
 */
#include "screens/level_screen.h"

#include "common/game_state.h"
#include "common/scene_links.h"
#include "common/sound.h"
#include "screens/home_screen.h"

namespace {

// --- intro ------------------------------------------------------------------

enum IntroText { A, B, C, D };
// Indexed by IntroText, as are the x values below and introTexts; the orders must agree.
constexpr const char* kIntroFirstImages[4] = {"Level_Intro_text_1.png", "Level_Intro_text_2.png",
                                              "Level_Intro_text_3.png", "Level_Intro_text_1.png"};
constexpr float kIntroTextX[4] = {236.f, 528.f, 511.f, 234.f};
// Design y above the top of the canvas, where the texts wait out of view.
constexpr float kIntroOut = 1000.f;

struct IntroPlacement {
    IntroText text;
    float x, y;
    const char* image;  // null: the text keeps its image
};
// Only the first count placements are read. The unused ones are zero, which would read as text A
// at the origin, so count must match the entries given.
struct IntroStep {
    IntroPlacement placements[4];
    int count;
    bool second_half_follows;  // the next step comes 0.5 s later, on its own
};

// Shared by steps 3 and 6: all four texts go back above the canvas, with their images kept.
constexpr IntroStep kAllOut = {{{A, 236.f, kIntroOut, nullptr},
                                {B, 528.f, kIntroOut, nullptr},
                                {C, 511.f, kIntroOut, nullptr},
                                {D, 234.f, kIntroOut, nullptr}},
                               4,
                               false};

// Where steps 1 to 8 put the texts; step 9 is the exit.
const IntroStep kIntroSteps[8] = {
    {{{A, 236.f, 496.f, nullptr}, {B, 528.f, 497.f, nullptr}}, 2, true},
    {{{C, 511.f, 406.f, nullptr}, {D, 234.f, 423.f, nullptr}}, 2, false},
    kAllOut,
    {{{A, 236.f, 496.f, nullptr}, {B, 528.f, 497.f, "Level_Intro_text_4.png"}}, 2, false},
    {{{D, 234.f, 418.f, nullptr}, {C, 530.f, 406.f, "Level_Intro_text_5.png"}}, 2, false},
    kAllOut,
    {{{A, 236.f, 496.f, nullptr}, {B, 528.f, 497.f, "Level_Intro_text_6.png"}}, 2, false},
    {{{D, 234.f, 414.f, nullptr}, {C, 500.f, 406.f, "Level_Intro_text_7.png"}}, 2, false},
};
// The exit has no row in the table, so the step numbers from here on must not reach
// place_intro_texts().
constexpr int kIntroExitStep = 9;
constexpr int kIntroTimerEnd = 10;

constexpr float kIntroInterval = 2.0f;
constexpr float kIntroSecondHalf = 0.5f;
constexpr float kIntroExitTime = 2.0f;
// Far off the window: the back picture can no longer be touched there.
constexpr float kIntroBackAway = 100000.f;
constexpr float kIntroPanelExitX = 512.f;
constexpr float kIntroSkipExitX = 736.f;

}  // namespace

// With five levels, a selection of 0 or less gives 1, 1 gives 2, 3 gives 4, and 4 or more gives 5;
// with no levels the result is 0. The upper test comes before the addition, so a huge selection
// can neither overflow nor exceed the list.
int unlocked_level_count(std::int32_t level_selection) {
    const int levels = static_cast<int>(scene_links().levels.size());
    if (level_selection <= 0) return levels > 0 ? 1 : 0;
    if (level_selection >= levels - 1) return levels;
    return level_selection + 1;
}

bool Level_Screen::build() {
    if (!eng::Layer::init()) return false;
    eng::Ads::instance().hide_banner(1);
    introStep = 0;
    read_design_scale();
    log_window_size();
    listen_for_touches();

    background = add_scaled_sprite("map_BG.png", window_centre());
    homeButton = add_scaled_sprite("Game_Over_home.png", design_point(942.f, 599.f));
    const std::vector<LevelDoor>& levels = scene_links().levels;
    if (levels.empty()) eng::log("no levels are linked to the level map");
    // Button i belongs to level i of the linked list; touch_pressed() relies on this to open the
    // right one.
    levelButtons.assign(levels.size(), nullptr);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const MapButton& button = levels[i].button;
        levelButtons[i] = add_scaled_sprite(button.image, design_point(button.x, button.y));
        levelButtons[i]->set_opacity(level_unlocked(i) ? kUnlocked : kLocked);
    }

    // Without a press of the play button the intro members stay null and no intro timer runs.
    if (play_touch) build_intro();
    return true;
}

void Level_Screen::touch_pressed() {
    // The home test does not end the handling: the level tests still run.
    if (homeButton->bounding_box().contains_point(touchPoint)) {
        play_sound_effect(kClickSound);
        show_scene(Home_Screen::scene());
    }
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        if (!levelButtons[i]->bounding_box().contains_point(touchPoint)) continue;
        // A locked level's test fails and the next level is tested.
        if (!level_unlocked(i)) continue;
        open_level(i);
        return;
    }
}

// The index starts at 0 and the count at 1: a selection of 2 among five levels unlocks 3, so
// indexes 0 to 2 pass. It is worked out anew on each call, not stored.
bool Level_Screen::level_unlocked(std::size_t index) const {
    return static_cast<int>(index) < unlocked_level_count(Level_Selection);
}

// The index is not checked here; it must lie within the linked list.
void Level_Screen::open_level(std::size_t index) {
    play_sound_effect(kClickSound);
    show_scene(linked_scene(scene_links().levels[index].searchStage, "search stage"));
}

// --- intro ------------------------------------------------------------------

void Level_Screen::build_intro() {
    // The three items share one callback, which tells them apart by the sender's tag.
    auto on_item = [this](eng::Node* sender) { Intro_menu_action(sender); };
    introBackMenu = add_image_menu("Level_Intro_back.png", window_centre(), on_item, &introBackItem);
    introPanelMenu = add_image_menu("Level_Intro_1.png", window_centre(), on_item, &introPanelItem);
    introSkipMenu = add_image_menu("Level_Intro_skip.png", design_point(736.f, 293.f), on_item, &introSkipItem);
    // Without this tag Intro_menu_action() would ignore the skip item too.
    introSkipItem->set_tag(kSkipTag);
    for (int i = 0; i < 4; ++i) {
        introTexts[i] = add_scaled_sprite(kIntroFirstImages[i], design_point(kIntroTextX[i], kIntroOut));
    }
    // Used up here, so the next map opens without the intro unless play is pressed again.
    play_touch = 0;
    schedule_member("Intro_Text_Action", &Level_Screen::Intro_Text_Action, kIntroInterval);
    // The first texts show at once rather than after 2 s. The timer then runs step 1 at 2 s and
    // step 2 at 4 s with the same places, the texts first leave at 6 s, the exit starts at 18 s
    // and the timer stops at 20 s.
    load_intro_text1();
}

void Level_Screen::Intro_Text_Action(float) {
    // Raised before the step runs, so the first tick runs step 1.
    introStep += 1;
    Intro_Text_Action1(1.0f);
}

void Level_Screen::Intro_Text_Action1(float) {
    switch (introStep) {
        case 1:
            load_intro_text1();
            break;
        case 2:
            load_intro_text2(1.0f);
            break;
        case 3:
            load_intro_text3();
            break;
        case 4:
            load_intro_text4();
            break;
        case 5:
            load_intro_text5();
            break;
        case 6:
            load_intro_text6();
            break;
        case 7:
            load_intro_text7();
            break;
        case 8:
            load_intro_text8();
            break;
        case kIntroExitStep:
            load_intro_text9();
            break;
        case kIntroTimerEnd:
            // The name must be the one given to schedule_member(), or the timer would go on.
            unschedule("Intro_Text_Action");
            break;
        default:
            break;
    }
}

// The step must be 1 to 8, since it indexes the table unchecked. Texts the row does not name stay
// where they are.
void Level_Screen::place_intro_texts(int step) {
    const IntroStep& s = kIntroSteps[step - 1];
    for (int i = 0; i < s.count; ++i) {
        const IntroPlacement& p = s.placements[i];
        eng::Sprite* text = introTexts[p.text];
        text->set_position(design_point(p.x, p.y));
        // A new image stays until another replaces it: text B keeps the one from step 4 until step
        // 7.
        if (p.image) text->set_texture(p.image);
    }
    if (s.second_half_follows) {
        schedule_member_once("load_intro_text2", &Level_Screen::load_intro_text2, kIntroSecondHalf);
    }
}

void Level_Screen::load_intro_text1() { place_intro_texts(1); }
// The argument is unused, so both the one-shot timer and step 2 can call this.
void Level_Screen::load_intro_text2(float) { place_intro_texts(2); }
void Level_Screen::load_intro_text3() { place_intro_texts(3); }
void Level_Screen::load_intro_text4() { place_intro_texts(4); }
void Level_Screen::load_intro_text5() { place_intro_texts(5); }
void Level_Screen::load_intro_text6() { place_intro_texts(6); }
void Level_Screen::load_intro_text7() { place_intro_texts(7); }
void Level_Screen::load_intro_text8() { place_intro_texts(8); }
void Level_Screen::load_intro_text9() { intro_exit(); }

void Level_Screen::intro_exit() {
    // The back picture goes at once, while the rest takes 2 s to fly out. Nothing is removed: the
    // nodes stay children of the screen.
    introBackMenu->set_position(0.f, kIntroBackAway);
    // x in window units as they are; y scaled, so that the panel and the skip
    // button leave the top of every window, tall ones too.
    const float out_y = kIntroOut * designScaleY;
    // The height is the same for all: with a vertical scale of 2 they fly to y 2000.
    auto fly = [out_y](eng::Node* node, float x) {
        node->run_action(eng::EaseBackInOut::create(eng::MoveTo::create(kIntroExitTime, eng::Vec2(x, out_y))));
    };
    fly(introPanelMenu, kIntroPanelExitX);
    fly(introSkipMenu, kIntroSkipExitX);
    for (int i = 0; i < 4; ++i) fly(introTexts[i], kIntroTextX[i]);
}

void Level_Screen::Intro_menu_action(eng::Node* sender) {
    // The back and the panel only keep touches from the map beneath.
    if (!sender || sender->tag() != kSkipTag) return;
    intro_exit();
    // Otherwise the timer would go on through the steps and bring texts back after the exit.
    unschedule("Intro_Text_Action");
    // A skip within 0.5 s of step 1 would otherwise still have texts C and D put in place.
    unschedule("load_intro_text2");
}
