/*
 * Puts the engine's shared instances into a known state for each test, drives them frame by frame,
 * and reads back what the game drew, played and logged. A touch is scaled to the window, flipped
 * to view coordinates, queued, and followed by one stepped frame. The node searches start from the
 * tree walk in all_nodes and keep its order. Log lines and scene starts arrive through callbacks
 * that SetUp installs and TearDown releases; sound and ad calls are read from the engine's own
 * lists past a mark.
 */
#include "tests/support/harness.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/game_reset.h"
#include "app/game_settings.h"
#include "app/scene_wiring.h"

#ifndef DEFUSE_ASSETS_DIR
#error "DEFUSE_ASSETS_DIR must name the project's assets folder"
#endif

void GameHarness::SetUp() {
    reset_game();
    wire_scenes();
    // A failed assertion leaves SetUp here; with an empty folder path the settings file would land
    // at "/settings.txt".
    ASSERT_FALSE(temp_folder_.path().empty());
    temp_dir_ = temp_folder_.path();
    store_path_ = temp_dir_ + "/settings.txt";
    open_game_settings(store_path_);
    eng::Assets& assets = eng::Assets::instance();
    assets.set_search_paths({DEFUSE_ASSETS_DIR});
    assets.load_manifest(std::string(DEFUSE_ASSETS_DIR) + "/manifest.txt");
    eng::RandomSource::instance().seed(1);
    // Installed after the manifest is loaded, so lines logged by the loading are not recorded. The
    // callback holds this harness's address, so it must not outlive the test.
    sink_ = eng::install_log_sink([this](const std::string&, const std::string& text) {
        log_lines_.push_back(text);
        note_missing_image(text);
    });
    eng::Director::instance().set_window_size(eng::Size(1024.f, 768.f));
    scenes_ =
        eng::SceneStartObserver(eng::Director::instance().on_scene_started, [this](eng::Scene* scene, float fade) {
            std::string name;
            if (scene && !scene->children().empty()) name = scene->children().front()->name();
            scene_starts_.push_back({name, fade, eng::Director::instance().time()});
        });
}

// An image the manifest lacks is drawn at the stand-in's size, so every box,
// place and distance measured from it is wrong, and a test that fails on
// such numbers would not say why.
void GameHarness::note_missing_image(const std::string& line) {
    const std::string prefix = "missing asset: ";
    // The prefix has to stand at position 0. "missing asset: a.png" records a.png; a name with
    // another ending is ignored, as the list is for images only.
    if (line.rfind(prefix, 0) != 0) return;
    const std::string name = line.substr(prefix.size());
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0) missing_images_.push_back(name);
}

void GameHarness::name_missing_images() const {
    for (const std::string& name : missing_images_)
        ADD_FAILURE() << name << " has no line in assets/manifest.txt: the test met it, drawn as a "
                      << eng::kStandInSide
                      << "-point stand-in, so every box and place measured from it is wrong; add its size there";
}

void GameHarness::TearDown() {
    if (HasFailure()) name_missing_images();
    reset_game();
    sink_.release();
    scenes_.release();
}

void GameHarness::set_window(float width, float height) {
    eng::Director::instance().set_window_size(eng::Size(width, height));
}

void GameHarness::script_random(const std::vector<std::uint32_t>& values) {
    eng::RandomSource::instance().script(values);
}

void GameHarness::run_scene(eng::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    eng::Director& director = eng::Director::instance();
    // The first scene starts without a stepped frame. A replacement gets one frame to take effect,
    // which moves the clock by 1/60 s.
    if (!director.running_scene()) {
        director.run_with_scene(scene);
    } else {
        director.replace_scene(scene);
        step_frames(1);
    }
}

void GameHarness::step_frames(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::instance().step(1.0 / 60.0);
}

// A part of a frame is dropped: 0.04 s is 2.4 frames and steps 2, while 0.01 s steps none.
void GameHarness::step_seconds(double seconds) {
    // Whole frames; a small epsilon keeps 0.5 s at 30 frames.
    const int frames = static_cast<int>(seconds * 60.0 + 1e-6);
    step_frames(frames);
}

// Each axis scales by itself: in a 2048 x 768 window the design point (100, 100) becomes (200,
// 100).
eng::Vec2 GameHarness::design_to_window(float x, float y) const {
    const eng::Size size = eng::Director::instance().window_size();
    return eng::Vec2(x * (size.width / 1024.f), y * (size.height / 768.f));
}

eng::Vec2 GameHarness::design_to_view(float x, float y) const {
    const eng::Vec2 w = design_to_window(x, y);
    // View y runs the other way: in a window 768 high, y 100 becomes 668.
    return eng::Vec2(w.x, eng::Director::instance().window_size().height - w.y);
}

void GameHarness::tap(float x, float y) {
    press(x, y);
    release(x, y);
}

void GameHarness::press(float x, float y) {
    const eng::Vec2 w = design_to_window(x, y);
    press_window(w.x, w.y);
}

void GameHarness::move(float x, float y) {
    const eng::Vec2 w = design_to_window(x, y);
    move_window(w.x, w.y);
}

void GameHarness::release(float x, float y) {
    const eng::Vec2 w = design_to_window(x, y);
    release_window(w.x, w.y);
}

namespace {
eng::Vec2 window_to_view(float x, float y) { return eng::Vec2(x, eng::Director::instance().window_size().height - y); }
}  // namespace

// Each press takes a new touch id, which the moves and the release after it reuse, so a test
// follows one finger at a time. The flip to view coordinates happens here; a point from
// design_to_view would be flipped twice.
void GameHarness::press_window(float x, float y) {
    current_touch_ = next_touch_id_++;
    eng::Director::instance().queue_touch(eng::EventDispatcher::Phase::began, current_touch_, window_to_view(x, y));
    step_frames(1);
}

void GameHarness::move_window(float x, float y) {
    eng::Director::instance().queue_touch(eng::EventDispatcher::Phase::moved, current_touch_, window_to_view(x, y));
    step_frames(1);
}

void GameHarness::release_window(float x, float y) {
    eng::Director::instance().queue_touch(eng::EventDispatcher::Phase::ended, current_touch_, window_to_view(x, y));
    step_frames(1);
}

eng::Node* GameHarness::screen() const {
    eng::Scene* scene = running_scene();
    if (!scene || scene->children().empty()) return nullptr;
    return scene->children().front();
}

std::vector<eng::Node*> GameHarness::all_nodes() const {
    std::vector<eng::Node*> out;
    // A std::function, because the walk calls itself. Each node goes in before its children, so
    // the scene itself comes first.
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        out.push_back(node);
        for (eng::Node* child : node->children()) walk(child);
    };
    if (eng::Scene* scene = running_scene()) walk(scene);
    return out;
}

std::string GameHarness::image_of(const eng::Node* node) {
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) return sprite->image_file();
    if (auto* item = dynamic_cast<const eng::MenuItemImage*>(node)) return item->image_file();
    if (auto* bar = dynamic_cast<const eng::ProgressTimer*>(node)) {
        return bar->sprite() ? bar->sprite()->image_file() : std::string();
    }
    return std::string();
}

// An empty file name matches the nodes that show no image.
std::vector<eng::Node*> GameHarness::find_by_image(const std::string& file) const {
    std::vector<eng::Node*> out;
    for (eng::Node* node : all_nodes()) {
        if (image_of(node) == file) out.push_back(node);
    }
    return out;
}

eng::Node* GameHarness::find_image(const std::string& file) const {
    std::vector<eng::Node*> found = find_by_image(file);
    return found.empty() ? nullptr : found.front();
}

std::vector<eng::Label*> GameHarness::labels() const {
    std::vector<eng::Label*> out;
    for (eng::Node* node : all_nodes()) {
        if (auto* label = dynamic_cast<eng::Label*>(node)) out.push_back(label);
    }
    return out;
}

eng::Label* GameHarness::find_label(const std::string& text) const {
    for (eng::Label* label : labels()) {
        if (label->string() == text) return label;
    }
    return nullptr;
}

eng::Vec2 GameHarness::world_position(const eng::Node* node) {
    if (!node->parent()) return node->position();
    return node->parent()->convert_to_world_space(node->position());
}

std::vector<std::string> GameHarness::sounds() const {
    std::vector<std::string> out;
    for (const eng::AudioCall& call : audio_calls()) {
        if (call.kind == eng::AudioCall::Kind::effect_play) out.push_back(call.file);
    }
    return out;
}

// With a mark of 3 and five calls, the last two are returned. The mark is capped at the list's
// size, so a list that became shorter gives an empty result. The reference is to a member refilled
// on each call, also by sounds(), so copy it to compare two moments.
const std::vector<eng::AudioCall>& GameHarness::audio_calls() const {
    const auto& all = eng::AudioEngine::instance().calls();
    audio_view_.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(audio_mark_, all.size())), all.end());
    return audio_view_;
}

const std::vector<eng::AdCall>& GameHarness::ad_calls() const {
    const auto& all = eng::Ads::instance().calls();
    ad_view_.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(ad_mark_, all.size())), all.end());
    return ad_view_;
}

std::string GameHarness::running_screen_name() const {
    eng::Node* node = screen();
    return node ? node->name() : std::string();
}

bool GameHarness::logged(const std::string& text) const {
    for (const std::string& line : log_lines_) {
        if (line == text) return true;
    }
    return false;
}

// Log lines are erased, but the engine's sound and ad lists stay and only the marks move. Missing
// images are kept, so a failure can still name one met before this call.
void GameHarness::clear_records() {
    log_lines_.clear();
    audio_mark_ = eng::AudioEngine::instance().calls().size();
    ad_mark_ = eng::Ads::instance().calls().size();
}
