/*
 * Shows the loading screen and moves on to the title by itself. One repeating timer fills the bar
 * and its label, another starts each blink cycle of the dots. The bar's own percentage is the
 * count that decides the end; percent only feeds the label.
 */
#include "screens/loading_screen.h"

#include "common/blink.h"
#include "screens/home_screen.h"

namespace {

// In each row on_after and on_for add up to the cycle, as in 0.8 + 0.7 = 1.5, so a new cycle
// length needs new rows.
struct DotBlink {
    float x;
    float on_after;  // seconds into the cycle
    float on_for;
};
// The dots come on one after another and all go off at 1.5 s, as the next
// cycle starts.
constexpr DotBlink kDots[3] = {{675.f, 0.5f, 1.0f}, {695.f, 0.8f, 0.7f}, {715.f, 1.0f, 0.5f}};
constexpr float kDotY = 440.f;
constexpr float kDotCycle = 1.5f;
constexpr float kLoadingTick = 0.1f;
constexpr float kTitleFade = 1.0f;

}  // namespace

bool LoadingScreen::build() {
    if (!eng::Layer::init()) return false;
    percent = 0;
    eng::Ads::instance().show_banner(1);

    read_design_scale(/*use_visible_size=*/true);
    eng::log("%3.0f", windowSize.width);

    background = add_scaled_sprite("Main_Screen_bg.png", window_centre());
    landscape = add_scaled_sprite("loading_landscape.png", window_centre());
    for (int i = 0; i < 3; ++i) {
        loadingDots[i] = add_scaled_sprite("Loadinddot.png", design_point(kDots[i].x, kDotY));
        // Hidden until the first cycle starts at 1.5 s; the first dot then shows at about 2 s.
        loadingDots[i]->set_visible(false);
    }

    // The label keeps its own size on every window.
    percentLabel = eng::Label::create_ttf(eng::format("%d  %%", percent), "fonts/arial.ttf", 30.f, eng::Size(),
                                          eng::TextHAlign::center, eng::TextVAlign::top);
    percentLabel->set_position(design_point(513.f, 381.f));
    add_child(percentLabel);

    barFrame = add_scaled_sprite("Loadindbar_1.png", design_point(513.f, 300.f));

    progressBar = eng::ProgressTimer::create(eng::Sprite::create("Loadindbar_2.png"));
    progressBar->set_type(eng::ProgressTimer::Type::bar);
    scale_by_design(progressBar);
    // With the midpoint at the left and change along x only, the bar grows from left to right at
    // full height.
    progressBar->set_midpoint(eng::Vec2(0.f, 0.f));
    progressBar->set_bar_change_rate(eng::Vec2(1.f, 0.f));
    progressBar->set_percentage(0.f);
    progressBar->set_position(design_point(518.f, 300.f));
    add_child(progressBar);

    schedule_member("dotAction", &LoadingScreen::dotAction, kDotCycle);
    schedule_member("loadingProcess", &LoadingScreen::loadingProcess, kLoadingTick);
    return true;
}

void LoadingScreen::loadingProcess(float) {
    const float done = progressBar->percentage();
    // The exact test works because the bar goes from 0 in steps of 1, which a float holds exactly;
    // steps of 0.1 could miss 100. Tick 100 fills the bar and tick 101 ends it, after about 10 s.
    if (done == 100.f) {
        unschedule("loadingProcess");
        // The timer is stopped first, so this is scheduled once. The change of screen then runs in
        // its own call, not within this tick.
        schedule_member_once("replaceScreen", &LoadingScreen::replaceScreen, 0.f);
        return;
    }
    percent = static_cast<std::int32_t>(done);
    percentLabel->set_string(eng::format("%d %%", percent));
    progressBar->set_percentage(done + 1.f);
}

void LoadingScreen::dotAction(float) {
    // blink() takes the on time before the delay, the reverse of the order in DotBlink.
    for (int i = 0; i < 3; ++i) blink(loadingDots[i], kDots[i].on_for, kDots[i].on_after);
}

void LoadingScreen::replaceScreen(float) { show_scene_fade(kTitleFade, Home_Screen::scene()); }
