// Screenshots of the real game, made the way `defuse --script --screenshot`
// makes them, checked against the scene graph: each PNG has the window's
// size, and stand-ins of known nodes show in their own colour where the
// scene graph puts them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_reset.h"
#include "engine/engine.h"
#include "hosts/common/drawing/stand_in.h"
#include "hosts/common/game_start.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/script_player.h"
#include "tests/hosts/desktop/drawing_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

// Through the loading screen and the title's play to the level map's intro,
// past it with the skip button, into level 1; the first random draw puts its
// bomb under the second object, the second picks the wire.
const char* const kToTitle = "wait 11.5\n";
const char* const kToLevelMap = "wait 11.5\ntap 512 275\nwait 3\n";
const char* const kToSearch = "wait 11.5\ntap 512 275\nwait 1\ntap 736 293\nwait 2\ntap 756 284\nwait 2\n";

struct Sample {
    const char* image;
    float fx, fy;  // where in the node's box, from its lower left corner
};

struct Shot {
    const char* name;
    int width, height;
    std::string script;
    const char* screen;  // class of the running screen
    std::vector<Sample> samples;
};

// ctest lists a case by its parameter too: the screen's name, not its bytes.
void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

std::vector<eng::Node*> all_nodes(eng::Node* root) {
    std::vector<eng::Node*> out;
    if (!root || !root->visible()) return out;
    out.push_back(root);
    for (eng::Node* child : root->children())
        for (eng::Node* n : all_nodes(child)) out.push_back(n);
    return out;
}

eng::Texture* shown_texture(eng::Node* node) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) return sprite->texture();
    if (auto* item = dynamic_cast<eng::MenuItemImage*>(node))
        return eng::TextureCache::instance().add_image(item->image_file());
    return nullptr;
}

eng::Node* find_image(const std::string& image) {
    for (eng::Node* n : all_nodes(eng::Director::instance().running_scene())) {
        eng::Texture* t = shown_texture(n);
        if (t && t->file() == image) return n;
    }
    return nullptr;
}

class ScreenshotTest : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_FALSE(folder_.path().empty());
        temp_ = folder_.path();
        reset_game();
        quiet_ = eng::install_log_sink([](const std::string&, const std::string&) {});
    }
    void TearDown() override {
        host_.reset();
        app_.reset();
        reset_game();
        quiet_.release();
    }

    // Starts the game as main() does and plays the script hidden; the
    // game stays up for the test to look at.
    void play(const Shot& shot, const std::vector<std::uint32_t>& random) {
        desktop::DesktopOptions options;
        options.host.window = eng::Size(static_cast<float>(shot.width), static_cast<float>(shot.height));
        options.host.store = temp_ + "/settings.txt";
        options.host.seed_given = true;
        options.host.seed = 1;
        options.host.random = random;
        options.host.script_given = true;
        options.screenshot_path = temp_ + "/shot.png";
        host_ = std::make_unique<desktop::DesktopHost>(options);
        ASSERT_TRUE(host_->open()) << host_->error();
        app_.reset(launch_game());
        ASSERT_TRUE(host_->show_game(*app_));
        std::istringstream script(shot.script);
        std::ostringstream out, err;
        ASSERT_EQ(desktop::play_script(*host_, script, false, out, err), desktop::ScriptEnd::finished) << err.str();
    }

    std::string temp_;
    TempFolder folder_{"shot"};
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<desktop::DesktopHost> host_;
    eng::LogSink quiet_;
};

TEST_P(ScreenshotTest, ShowsTheScreenWhereTheSceneGraphPutsIt) {
    const Shot& shot = GetParam();
    // Level 1's bomb under its second object, then the red wire.
    play(shot, {2, 0});
    eng::Scene* scene = eng::Director::instance().running_scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->children().empty());
    EXPECT_EQ(scene->children()[0]->name(), shot.screen);

    const std::string path = temp_ + "/" + shot.name + ".png";
    ASSERT_TRUE(host_->write_screenshot(path)) << host_->error();
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, shot.width);
    EXPECT_EQ(png->h, shot.height);
    for (const Sample& s : shot.samples) {
        SCOPED_TRACE(s.image);
        eng::Node* node = find_image(s.image);
        ASSERT_NE(node, nullptr);
        eng::Texture* texture = shown_texture(node);
        if (!texture->path().empty()) continue;  // real art in the asset folder
        const eng::Rect box = node->node_to_world_transform().apply(
            eng::Rect(0.f, 0.f, node->content_size().width, node->content_size().height));
        const float x = box.min_x() + s.fx * box.size.width;
        const float y = box.min_y() + s.fy * box.size.height;
        EXPECT_TRUE(near_colour(pixel_at(png, x, y), rgb(drawing::stand_in_fill(s.image)), 3))
            << "at " << x << "," << y;
    }
    SDL_FreeSurface(png);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenshotTest,
    ::testing::Values(
        Shot{"loading",
             1024,
             768,
             "wait 2\n",
             "LoadingScreen",
             {{"Main_Screen_bg.png", 0.5f, 0.05f}, {"loading_landscape.png", 0.2f, 0.2f}}},
        Shot{"title",
             1280,
             720,
             kToTitle,
             "Home_Screen",
             {{"play.png", 0.5f, 0.3f}, {"sound_on.png", 0.5f, 0.3f}, {"moregames.png", 0.5f, 0.3f}}},
        Shot{"level_map_intro",
             1280,
             720,
             kToLevelMap,
             "Level_Screen",
             {{"Level_Intro_1.png", 0.5f, 0.1f}, {"Level_Intro_skip.png", 0.5f, 0.3f}}},
        Shot{"search",
             1280,
             720,
             kToSearch,
             "View_1",
             {{"puase.png", 0.5f, 0.3f}, {"Object5_View1.png", 0.5f, 0.3f}, {"View1_BG.png", 0.5f, 0.5f}}},
        Shot{"pause",
             1280,
             720,
             std::string(kToSearch) + "tap 963 638\nwait 1\n",
             "View_1",
             {{"pause_screen_1.png", 0.5f, 0.1f}, {"Pause_screen_play.png", 0.5f, 0.3f}}},
        Shot{"defusal",
             1280,
             720,
             std::string(kToSearch) + "tap 519 214\nwait 4\n",
             "View_1_1",
             {{"View1_Bomb_Bg.png", 0.1f, 0.5f}, {"Cutter_1.png", 0.5f, 0.3f}, {"View1_Bomb_3.png", 0.3f, 0.7f}}}),
    [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

// The title's play button, pressed with the mouse on a stretched window,
// opens the level map: the press reaches the game at design point (512, 275).
TEST_F(ScreenshotTest, MouseOnTheStretchedTitlePressesPlay) {
    play(Shot{"title", 1280, 720, kToTitle, "Home_Screen", {}}, {});
    ASSERT_EQ(eng::Director::instance().running_scene()->children()[0]->name(), "Home_Screen");
    auto click = [this](float design_x, float design_y) {
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(design_x * 1.25f);
        e.button.y = static_cast<Sint32>(720.f - design_y * 0.9375f);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            e.type = type;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
            host_->pump_events();
            host_->step();
        }
        host_->step();
    };
    auto screen = [] { return eng::Director::instance().running_scene()->children()[0]->name(); };
    // Just above the button (220 x 90 around its point): nothing happens.
    click(512.f, 330.f);
    EXPECT_EQ(screen(), "Home_Screen");
    click(512.f, 275.f);
    EXPECT_EQ(screen(), "Level_Screen");
}

// The program itself: a screenshot run without a display, and the errors.
int run_defuse(std::vector<std::string> arguments, const std::vector<std::string>& common, std::string* err) {
    arguments.insert(arguments.begin(), DEFUSE_DESKTOP_BINARY);
    arguments.insert(arguments.end(), common.begin(), common.end());
    const ChildResult ran = run_program(arguments, {"", "/dev/null", ""});
    *err = ran.output;
    return ran.exited ? ran.status : -1;
}

TEST_F(ScreenshotTest, ProgramWritesTheScreenshotAndFailsClearly) {
    const std::string script = temp_ + "/title.txt";
    std::ofstream(script) << kToTitle;
    const std::string shot = temp_ + "/title.png";
    const std::vector<std::string> common = {"--store", temp_ + "/s.txt", "--seed", "1"};
    std::string err;
    ASSERT_EQ(run_defuse({"--window", "1280x720", "--script", script, "--screenshot", shot}, common, &err), 0) << err;
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    // The play button's stand-in at design point (512, 275), stretched.
    EXPECT_TRUE(near_colour(pixel_at(png, 640.f, 275.f * 0.9375f - 10.f), rgb(drawing::stand_in_fill("play.png")), 3));
    SDL_FreeSurface(png);

    // Without --screenshot the script plays in the shown window in real
    // time; its quit ends the program.
    const std::string quick = temp_ + "/quick.txt";
    std::ofstream(quick) << "wait 0.25\ntap 512 384\nquit\n";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    EXPECT_EQ(run_defuse({"--mute", "--script", quick}, common, &err), 0) << err;

    const std::string bad = temp_ + "/bad.txt";
    std::ofstream(bad) << "wait 1\njump 3 4\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } failures[] = {
        {{"--assets", temp_ + "/missing", "--script", script, "--screenshot", shot}, 1, "asset folder"},
        {{"--script", bad, "--screenshot", temp_ + "/bad.png"}, 2, "line 2"},
        {{"--script", temp_ + "/none.txt", "--screenshot", shot}, 2, "cannot read script"},
        {{"--script", temp_, "--screenshot", shot}, 2, "it is a folder"},
        {{"--screenshot", shot}, 2, "--script"},
        {{"--window", "12", "--script", script}, 2, "--window"},
    };
    for (const auto& f : failures) {
        std::string line;
        for (const std::string& a : f.arguments) line += a + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(run_defuse(f.arguments, common, &err), f.status);
        EXPECT_NE(err.find(f.says), std::string::npos) << err;
        EXPECT_NE(err.find("defuse: "), std::string::npos) << err;
    }
}

}  // namespace
