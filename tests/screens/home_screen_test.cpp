// The title screen as the player sees it: the burning scene, the falling
// titles, play, the sound switch and the more-games button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_state.h"
#include "screens/home_screen.h"
#include "screens/level_screen.h"
#include "tests/support/harness.h"

namespace {

// Runs the title screen inside the game harness and checks its layout, its animations and what its
// buttons set off. Each test starts with build(), then taps or steps time and reads back the
// recorded sounds, volumes, ads, log lines and scene starts. Building the screen leaves records of
// its own, so tests that look at the effect of a touch call clear_records() first. The sound
// switch lives in the global MUSIC, which outlasts any one screen.
class HomeScreenTest : public GameHarness {
protected:
    // Returns null, with a failure already recorded, when the running screen is not a Home_Screen.
    // EXPECT does not stop the test, so callers that use the pointer assert it themselves.
    Home_Screen* build() {
        run_scene(Home_Screen::scene());
        auto* home = dynamic_cast<Home_Screen*>(screen());
        EXPECT_NE(home, nullptr);
        return home;
    }
    // A particle system is named by its definition file and any other node by its image, so one
    // table can list smoke and sprites together.
    static std::string shows(const eng::Node* node) {
        if (auto* p = dynamic_cast<const eng::ParticleSystem*>(node)) return p->file();
        return image_of(node);
    }
    // Background music started since the last clear, as "FILE loop|once".
    std::vector<std::string> music_plays() const {
        std::vector<std::string> out;
        for (const eng::AudioCall& c : audio_calls()) {
            if (c.kind == eng::AudioCall::Kind::music_play) out.push_back(c.file + (c.loop ? " loop" : " once"));
        }
        return out;
    }
    // The volumes stand in call order with repeats kept, so a comparison also catches an extra or
    // missing call.
    std::vector<float> volumes() const {
        std::vector<float> out;
        for (const eng::AudioCall& c : audio_calls()) {
            if (c.kind == eng::AudioCall::Kind::music_volume) out.push_back(c.volume);
        }
        return out;
    }
};

const eng::Vec2 kPlay{512.f, 275.f};
const eng::Vec2 kSound{946.f, 60.f};
const eng::Vec2 kMoreGames{50.f, 50.f};

TEST_F(HomeScreenTest, LaysOutTheBurningSceneInDrawingOrderOnAStretchedWindow) {
    // The window stretches by 1280 / 1024 = 1.25 across and 720 / 768 = 0.9375 up. The factors
    // differ, so mixing up the axes shows.
    set_window(1280.f, 720.f);
    Home_Screen* home = build();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(logged("Width=1280.000000"));
    EXPECT_TRUE(logged("Height=720.000000"));
    struct Expected {
        const char* shows;
        float x, y;   // design point
        float raise;  // window units added after scaling (the titles' start)
    };
    // The rows follow the order of the children. Every child has local z 0, so that order alone
    // decides what is drawn over what.
    const Expected expected[] = {
        {"Main_Screen_bg.png", 512, 384, 0},
        {"Main_Screen_Fire_1.png", 199, 428, 0},
        {"Main_Screen_Fire_2.png", 596, 528, 0},
        {"Main_Screen_Fire_3.png", 1000, 487, 0},
        {"Main_Screen_Fire_4.png", 56, 616, 0},
        {"Main_Screen_Flame_1.png", 394, 589, 0},
        {"Smk1.plist", 191, 501, 0},
        {"Smk1.plist", 974, 561, 0},
        {"play.png", 512, 275, 0},
        {"sound_on.png", 946, 60, 0},
        {"Title_1.png", 174, 535, 500},
        {"Title_2.png", 501, 535, 500},
        {"Title_3.png", 577, 419, 500},
        {"Title_4.png", 877, 419, 500},
        {"moregames.png", 50, 50, 0},
    };
    const std::vector<eng::Node*>& children = home->children();
    // This has to stop the test on a mismatch, because the loop below indexes the table by child
    // and would run past its end.
    ASSERT_EQ(children.size(), std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(expected[i].shows);
        EXPECT_EQ(shows(children[i]), expected[i].shows);
        EXPECT_FLOAT_EQ(children[i]->position().x, expected[i].x * 1.25f);
        // The raise is added after scaling: Title_1 starts at 535 * 0.9375 + 500 = 1001.5625.
        EXPECT_FLOAT_EQ(children[i]->position().y, expected[i].y * 0.9375f + expected[i].raise);
        EXPECT_FLOAT_EQ(children[i]->scale_x(), 1.25f);
        EXPECT_FLOAT_EQ(children[i]->scale_y(), 0.9375f);
        EXPECT_EQ(children[i]->local_z(), 0);
    }
}

TEST_F(HomeScreenTest, TitlesFallIntoPlaceOneSecondApartOnAStretchedWindow) {
    set_window(1280.f, 720.f);
    Home_Screen* home = build();
    ASSERT_NE(home, nullptr);
    const eng::Vec2 landing[4] = {{174.f, 535.f}, {501.f, 535.f}, {577.f, 419.f}, {877.f, 419.f}};
    for (int i = 0; i < 4; ++i) {
        const eng::Vec2 at = home->design_point(landing[i].x, landing[i].y);
        // 500 window units above, not scaled.
        EXPECT_FLOAT_EQ(home->titleImages[i]->position().x, at.x);
        EXPECT_FLOAT_EQ(home->titleImages[i]->position().y, at.y + 500.f);
        EXPECT_FLOAT_EQ(home->titleImages[i]->scale_x(), 1.25f);
        EXPECT_FLOAT_EQ(home->titleImages[i]->scale_y(), 0.9375f);
    }
    for (int k = 1; k <= 4; ++k) {
        // Stepping to an absolute time, not by a fixed second, keeps frame rounding from adding up
        // over the four rounds.
        step_seconds(k + 0.1 - now());
        SCOPED_TRACE("t=" + std::to_string(now()));
        for (int i = 0; i < 4; ++i) {
            const eng::Vec2 at = home->design_point(landing[i].x, landing[i].y);
            const eng::Vec2 p = home->titleImages[i]->position();
            const bool landed = std::abs(p.x - at.x) < 0.01f && std::abs(p.y - at.y) < 0.01f;
            // This checks both ways: at 2.1 s the first two titles must have landed and the last
            // two must not have.
            EXPECT_EQ(landed, i < k) << "title " << i + 1;
        }
    }
}

TEST_F(HomeScreenTest, SoundSwitchTurnsTheMusicDownAndUpWithoutAClick) {
    Home_Screen* home = build();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(music_plays(), std::vector<std::string>{"BG.mp3 loop"});
    clear_records();

    tap(kSound.x, kSound.y);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(image_of(home->soundButton), "sound_off.png");
    EXPECT_EQ(volumes(), std::vector<float>{0.f});

    tap(kSound.x, kSound.y);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(image_of(home->soundButton), "sound_on.png");
    // The records were not cleared between the taps, so the 0 of the first one is still in front.
    EXPECT_EQ(volumes(), (std::vector<float>{0.f, 1.f}));
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(running_screen_name(), "Home_Screen");
}

TEST_F(HomeScreenTest, SwitchedOffSoundHoldsOnEveryScreenAndThroughATitleRebuild) {
    build();
    tap(kSound.x, kSound.y);
    ASSERT_EQ(MUSIC, 0);
    clear_records();

    tap(kPlay.x, kPlay.y);
    ASSERT_EQ(running_screen_name(), "Level_Screen");
    tap(736.f, 293.f);  // skip the intro
    step_seconds(2.5);
    tap(942.f, 599.f);  // home
    ASSERT_EQ(running_screen_name(), "Home_Screen");
    // The title was built anew on the way back, so the screen has to be fetched again; a pointer
    // from the first build() would be stale.
    auto* home = dynamic_cast<Home_Screen*>(screen());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(image_of(home->soundButton), "sound_off.png");
    // The one volume call since the clear comes from the rebuilt title, which applies the
    // switched-off state again. The music itself is not started a second time.
    EXPECT_EQ(volumes(), std::vector<float>{0.f});
    EXPECT_TRUE(music_plays().empty());

    // Into level 1 and its countdown: still not one effect.
    tap(kPlay.x, kPlay.y);
    tap(736.f, 293.f);
    step_seconds(2.5);
    tap(756.f, 284.f);
    EXPECT_EQ(running_screen_name(), "View_1");
    step_seconds(3.0);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(HomeScreenTest, SoundOnAgainBringsTheClicksBack) {
    build();
    tap(kSound.x, kSound.y);
    tap(kSound.x, kSound.y);
    clear_records();
    tap(kPlay.x, kPlay.y);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
}

TEST_F(HomeScreenTest, PlayClicksAndOpensTheLevelMapWithItsIntro) {
    build();
    clear_records();
    tap(kPlay.x, kPlay.y);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    ASSERT_EQ(running_screen_name(), "Level_Screen");
    // A fade of 0 means the map replaces the title at once.
    EXPECT_EQ(scene_starts().back().fade, 0.f);
    auto* map = dynamic_cast<Level_Screen*>(screen());
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->introSkipMenu, nullptr);
    EXPECT_EQ(play_touch, 0);
}

TEST_F(HomeScreenTest, MoreGamesShowsTheAdAndPulsesWithoutASound) {
    set_window(1280.f, 720.f);
    Home_Screen* home = build();
    ASSERT_NE(home, nullptr);
    step_seconds(0.5);
    clear_records();
    // Press and release are kept apart so that the scale can be sampled frame by frame while the
    // button is held. Keeping the minimum means the test need not know on which frame the pulse is
    // deepest.
    press(kMoreGames.x, kMoreGames.y);
    float smallest = home->moreGamesButton->scale_x();
    float smallest_y = home->moreGamesButton->scale_y();
    for (int i = 0; i < 20; ++i) {
        step_frames(1);
        smallest = std::min(smallest, home->moreGamesButton->scale_x());
        smallest_y = std::min(smallest_y, home->moreGamesButton->scale_y());
    }
    release(kMoreGames.x, kMoreGames.y);
    // The pulse multiplies the stretched scale on each axis: 0.9 * 1.25 = 1.125 across and 0.9 *
    // 0.9375 = 0.84375 up. The tolerance allows for a lowest point that falls between two frames.
    EXPECT_NEAR(smallest, 0.9f * 1.25f, 0.01f);
    EXPECT_NEAR(smallest_y, 0.9f * 0.9375f, 0.01f);
    EXPECT_FLOAT_EQ(home->moreGamesButton->scale_x(), 1.25f);
    EXPECT_FLOAT_EQ(home->moreGamesButton->scale_y(), 0.9375f);
    ASSERT_EQ(ad_calls().size(), 1u);
    EXPECT_EQ(ad_calls()[0].kind, eng::AdCall::Kind::full_screen);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(running_screen_name(), "Home_Screen");
}

TEST_F(HomeScreenTest, FlameFlickersBetweenItsTwoFrames) {
    Home_Screen* home = build();
    ASSERT_NE(home, nullptr);
    const char* frames[] = {"Main_Screen_Flame_1.png", "Main_Screen_Flame_2.png"};
    for (int half = 0; half < 6; ++half) {
        // Samples fall in the middle of each half second, at 0.25, 0.75, 1.25 and so on, well away
        // from the moment the frames change. At 1.75 s, half is 3 and the second frame is due.
        step_seconds(half * 0.5 + 0.25 - now());
        EXPECT_EQ(image_of(home->flame), frames[half % 2]) << "at " << now();
    }
}

TEST_F(HomeScreenTest, SmokeRisesFromOurOwnParticleDefinition) {
    Home_Screen* home = build();
    ASSERT_NE(home, nullptr);
    step_seconds(2.0);
    for (eng::ParticleSystem* smoke : home->smokeEffects) {
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(smoke->config().texture_file, "Smk1_particle.png");
        EXPECT_GT(smoke->particle_count(), 0u);
        float rise = 0.f;
        for (std::size_t i = 0; i < smoke->particle_count(); ++i) rise += smoke->particles()[i].position.y;
        // The average height is tested because single particles may have only just been born. With
        // no particles it would be 0 / 0, and NaN fails this comparison as well.
        EXPECT_GT(rise / static_cast<float>(smoke->particle_count()), 10.f);
    }
    // A log line naming Smk1 would point to trouble with the definition or its texture, so none
    // may appear.
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("Smk1"), std::string::npos) << line;
}

TEST_F(HomeScreenTest, TouchOutsideEveryButtonOnlyLogsItsMoves) {
    build();
    clear_records();
    press(300.f, 700.f);
    move(310.f, 700.f);
    release(310.f, 700.f);
    // The whole log is compared: the move leaves one line with its new point, while the press and
    // the release add nothing.
    EXPECT_EQ(log_lines(), std::vector<std::string>{"X==>310.000000,Y==700.000000"});
    EXPECT_TRUE(audio_calls().empty());
    EXPECT_TRUE(ad_calls().empty());
    EXPECT_EQ(running_screen_name(), "Home_Screen");
}

TEST_F(HomeScreenTest, LevelMapThatCannotBeMadeKeepsTheTitle) {
    build();
    clear_records();
    // Set after build(), so that the failure hits the map's layer and not the title's. It covers
    // one init only, which is why the second tap on play succeeds.
    eng::Layer::fail_next_inits(1);
    tap(kPlay.x, kPlay.y);
    EXPECT_TRUE(logged("could not create Level_Screen; keeping the running screen"));
    EXPECT_EQ(running_screen_name(), "Home_Screen");
    // The title still answers, and the next play works.
    tap(kPlay.x, kPlay.y);
    ASSERT_EQ(running_screen_name(), "Level_Screen");
    EXPECT_NE(dynamic_cast<Level_Screen*>(screen())->introSkipMenu, nullptr);
}

}  // namespace
