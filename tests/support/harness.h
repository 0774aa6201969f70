#pragma once
// A headless game on the virtual clock: chosen window, scripted random
// values, a temporary settings file opened as the hosts open the game's
// (app/game_settings.h), and captured log, sound and ad calls. A test that
// fails names every image it met that the manifest lacks.
// Touches are given at design points of the 1024 x 768 canvas.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/temp_folder.h"

class GameHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Call before building a screen; default 1024 x 768.
    void set_window(float width, float height);
    void script_random(const std::vector<std::uint32_t>& values);
    // The settings file of this test (in a fresh temporary folder).
    const std::string& store_path() const { return store_path_; }
    const std::string& temp_dir() const { return temp_dir_; }

    // Runs a scene as the first scene (or replaces the running one at once).
    void run_scene(eng::Scene* scene);
    // One frame is 1/60 s.
    void step_frames(int frames = 1);
    void step_seconds(double seconds);
    double now() const { return eng::Director::instance().time(); }

    // Design point -> drawing coordinates of the window -> view coordinates.
    eng::Vec2 design_to_window(float x, float y) const;
    eng::Vec2 design_to_view(float x, float y) const;
    // Each is followed by one frame. tap = press + release.
    void tap(float x, float y);
    void press(float x, float y);
    void move(float x, float y);
    void release(float x, float y);
    // Touches in window drawing coordinates (not scaled), one frame after.
    void press_window(float x, float y);
    void move_window(float x, float y);
    void release_window(float x, float y);

    // --- what the player sees -------------------------------------------------
    eng::Scene* running_scene() const { return eng::Director::instance().running_scene(); }
    // The running scene's first child: the screen.
    eng::Node* screen() const;
    // Every node under the running scene (depth first, drawing order).
    std::vector<eng::Node*> all_nodes() const;
    // Sprites, menu items and progress timers whose shown image is file.
    std::vector<eng::Node*> find_by_image(const std::string& file) const;
    eng::Node* find_image(const std::string& file) const;  // first, or null
    std::vector<eng::Label*> labels() const;
    eng::Label* find_label(const std::string& text) const;
    // The image a node shows now ("" for nodes without one).
    static std::string image_of(const eng::Node* node);
    // Position in the window's drawing coordinates (node's anchor point).
    static eng::Vec2 world_position(const eng::Node* node);

    // --- what the player hears and what was logged -----------------------------
    // Effect files played since the last clear_records().
    std::vector<std::string> sounds() const;
    const std::vector<eng::AudioCall>& audio_calls() const;
    const std::vector<eng::AdCall>& ad_calls() const;
    const std::vector<std::string>& log_lines() const { return log_lines_; }
    bool logged(const std::string& text) const;
    void clear_records();
    // Fails the test once for each image the engine met that the manifest
    // lacks, naming it: what a test that failed does as it ends.
    void name_missing_images() const;

    // Every scene that started running since SetUp: the class name of its
    // screen ("" without one), the fade it came in behind (0 for none) and
    // the game time.
    struct SceneStart {
        std::string name;
        float fade;
        double time;
    };
    const std::vector<SceneStart>& scene_starts() const { return scene_starts_; }
    // The class name of the running screen, "" when none runs.
    std::string running_screen_name() const;

private:
    void note_missing_image(const std::string& line);

    TempFolder temp_folder_{"test"};
    std::string temp_dir_;
    std::string store_path_;
    std::vector<std::string> log_lines_;
    std::vector<std::string> missing_images_;
    std::vector<SceneStart> scene_starts_;
    std::size_t audio_mark_ = 0;
    std::size_t ad_mark_ = 0;
    mutable std::vector<eng::AudioCall> audio_view_;
    mutable std::vector<eng::AdCall> ad_view_;
    int next_touch_id_ = 1;
    int current_touch_ = 0;
    eng::LogSink sink_;  // into log_lines_ and missing_images_
    eng::SceneStartObserver scenes_;
};
