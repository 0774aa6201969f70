#include "tests/stages/search/search_fixture.h"

#include <algorithm>

const std::vector<ChainTap>& chain_taps(int level) {
    // Level 1: the third object lies partly under the first one's box, so it
    // is hit below that box.
    static const std::vector<ChainTap> level1 = {{85, 164}, {519, 214}, {66, 95},
                                                 {438, 195}, {298, 138}, {59, 330}};
    static const std::vector<ChainTap> level2 = {{140, 385}, {885, 240}, {791, 285},
                                                 {799, 597}, {257, 387}, {392, 624}};
    static const std::vector<ChainTap> none;
    return level == 1 ? level1 : level == 2 ? level2 : none;
}

ChainTap background_point(int) { return {700, 500}; }

int row_for(int level, int bomb, int place) {
    if (level == 1) return place == 0 ? 5 : place - 1;
    return bomb * 3 + place;
}

SearchStage* SearchHarness::start(int level, const std::vector<std::uint32_t>& draws) {
    std::vector<std::uint32_t> script = draws;
    script.push_back(0);  // the defusal stage's wire, should the hunt get there
    script_random(script);
    run_scene(level == 1 ? View_1::scene() : View2::scene());
    return stage();
}

SearchStage* SearchHarness::stage() const {
    if (auto* running = dynamic_cast<SearchStage*>(screen())) return running;
    // During the fade into the defusal stage the search stage fades out.
    eng::Scene* outgoing = eng::Director::instance().outgoing_scene();
    if (!outgoing || outgoing->children().empty()) return nullptr;
    return dynamic_cast<SearchStage*>(outgoing->children().front());
}

void SearchHarness::tap_row(int level, int row) {
    const ChainTap& t = chain_taps(level).at(static_cast<std::size_t>(row));
    tap(t.x, t.y);
}

void SearchHarness::tap_background(int level) {
    const ChainTap t = background_point(level);
    tap(t.x, t.y);
}

std::string SearchHarness::seconds_text() const { return stage()->secondsLabel->string(); }
std::string SearchHarness::tries_text() const { return stage()->triesLabel->string(); }

int SearchHarness::count_sound(const std::string& file) const {
    const std::vector<std::string> played = sounds();
    return static_cast<int>(std::count(played.begin(), played.end(), file));
}

int SearchHarness::count_log(const std::string& line) const {
    return static_cast<int>(std::count(log_lines().begin(), log_lines().end(), line));
}

int SearchHarness::draw_index(const eng::Node* node) const {
    const std::vector<eng::Node*>& children = stage()->children();
    auto it = std::find(children.begin(), children.end(), node);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

eng::Vec2 SearchHarness::design_position(const eng::Node* node) const {
    const eng::Vec2 w = world_position(node);
    return eng::Vec2(w.x / stage()->designScaleX, w.y / stage()->designScaleY);
}
