/*
 * Builds the title screen and answers its touches. build() places the pictures, starts the title
 * drops and the flame, and sets the music going if the sound is on. The shared MUSIC value, 1 for
 * on, decides both the music and the picture on the sound button, so the two are changed together.
 * The shared play_touch value tells the level map to open with its intro.
 */
#include "screens/home_screen.h"

#include "common/game_state.h"
#include "common/more_games.h"
#include "common/sound.h"
#include "screens/level_screen.h"

namespace {

// A picture or particle file and its place in design units, which design_point() turns into window
// units.
struct Placement {
    const char* image;
    float x, y;
};

constexpr Placement kFires[4] = {{"Main_Screen_Fire_1.png", 199.f, 428.f},
                                 {"Main_Screen_Fire_2.png", 596.f, 528.f},
                                 {"Main_Screen_Fire_3.png", 1000.f, 487.f},
                                 {"Main_Screen_Fire_4.png", 56.f, 616.f}};
constexpr Placement kSmokes[2] = {{"Smk1.plist", 191.f, 501.f}, {"Smk1.plist", 974.f, 561.f}};
// Where each title lands; title k takes k seconds to drop there.
constexpr Placement kTitles[4] = {{"Title_1.png", 174.f, 535.f},
                                  {"Title_2.png", 501.f, 535.f},
                                  {"Title_3.png", 577.f, 419.f},
                                  {"Title_4.png", 877.f, 419.f}};
// Window units, not scaled: the titles start this far above where they land.
constexpr float kTitleRaise = 500.f;

constexpr const char* kSoundOn = "sound_on.png";
constexpr const char* kSoundOff = "sound_off.png";
// Two pictures at 0.5 s each make a flame cycle of 1 s.
constexpr float kFlameFrame = 0.5f;

}  // namespace

bool Home_Screen::build() {
    if (!eng::Layer::init()) return false;
    listen_for_touches();
    // The scale is read before the first sprite is placed, since the placing below depends on it.
    read_design_scale();
    log_window_size();

    background = add_scaled_sprite("Main_Screen_bg.png", window_centre());
    for (int i = 0; i < 4; ++i)
        fireSprites[i] = add_scaled_sprite(kFires[i].image, design_point(kFires[i].x, kFires[i].y));
    flame = add_scaled_sprite("Main_Screen_Flame_1.png", design_point(394.f, 589.f));
    for (int i = 0; i < 2; ++i) {
        smokeEffects[i] = eng::ParticleSystem::create(kSmokes[i].image);
        scale_by_design(smokeEffects[i]);
        smokeEffects[i]->set_position(design_point(kSmokes[i].x, kSmokes[i].y));
        add_child(smokeEffects[i]);
    }
    playButton = add_scaled_sprite("play.png", design_point(512.f, 275.f));
    soundButton = add_scaled_sprite(kSoundOn, design_point(946.f, 60.f));
    for (int i = 0; i < 4; ++i) {
        const eng::Vec2 landing = design_point(kTitles[i].x, kTitles[i].y);
        titleImages[i] = add_scaled_sprite(kTitles[i].image, landing + eng::Vec2(0.f, kTitleRaise));
        // All four drops start together and last 1, 2, 3 and 4 s, so the titles land one after
        // another. The easing pulls back a little at the start and overshoots before it settles.
        titleImages[i]->run_action(eng::EaseBackInOut::create(eng::MoveTo::create(static_cast<float>(i + 1), landing)));
    }

    if (MUSIC == 1) {
        eng::AudioEngine::instance().play_background_music(kBackgroundMusic, true);
    } else {
        eng::AudioEngine::instance().set_background_music_volume(0.f);
    }
    // The button was made with the "on" picture; this corrects it when MUSIC is not 1.
    show_sound_state();

    flame_aimation();

    moreGamesButton = add_scaled_sprite(kMoreGamesImage, design_point(50.f, 50.f));
    return true;
}

void Home_Screen::show_sound_state() {
    soundButton->set_texture(eng::TextureCache::instance().add_image(MUSIC == 1 ? kSoundOn : kSoundOff));
}

void Home_Screen::flame_aimation() {
    eng::Animation* animation =
        eng::Animation::create({"Main_Screen_Flame_1.png", "Main_Screen_Flame_2.png"}, kFlameFrame);
    flame->run_action(eng::RepeatForever::create(eng::Animate::create(animation)));
}

void Home_Screen::touch_pressed() {
    // Play is tested before sound, so one touch acts on at most one of the two; the more-games
    // test below runs in either case.
    if (playButton->bounding_box().contains_point(touchPoint)) {
        play_sound_effect(kClickSound);
        // Set before the scene is made, because Level_Screen::build() reads it to decide on the
        // intro.
        play_touch = 1;
        show_scene(Level_Screen::scene());
    } else if (soundButton->bounding_box().contains_point(touchPoint)) {
        // Not saved: every process starts with the sound on.
        if (MUSIC == 1) {
            // Only the volume changes; the music is not stopped, so switching back needs no new
            // start.
            eng::AudioEngine::instance().set_background_music_volume(0.f);
            MUSIC = 0;
        } else {
            eng::AudioEngine::instance().set_background_music_volume(1.f);
            MUSIC = 1;
        }
        // Reads MUSIC, so it must follow the change above.
        show_sound_state();
    }
    press_more_games(*this, moreGamesButton);
}
