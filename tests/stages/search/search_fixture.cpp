/*
 * Drives a search stage from outside: it scripts the random draws, runs the level's scene, then
 * taps the stage and reads its labels, children and schedules back. A start has to come first,
 * because the readers go through stage() and expect to find one. stage() looks the stage up on
 * every call, so after a restart they follow the new one. The two expect methods compare the scene
 * starts with a count the caller took before the find.
 */
#include "tests/stages/search/search_fixture.h"

#include <algorithm>

// The script must be in place before the scene runs, since building the stage uses it up. Missing
// draws become 0: with two bombs, an empty list gives 0, 0, 0, the last for the wire. Extra draws
// are kept.
SearchStage* SearchHarness::start(int level, const std::vector<std::uint32_t>& draws) {
    std::vector<std::uint32_t> script = draws;
    if (script.size() < level_facts(level).bombs.size()) script.resize(level_facts(level).bombs.size(), 0);
    script.push_back(0);  // the defusal stage's wire, should the hunt get there
    script_random(script);
    run_scene(level_facts(level).scene());
    return stage();
}

// Only the bomb under test gets a chosen place. Bomb 1 at place 3 of a two-bomb level gives the
// draws 0, 3. An index outside the level's bombs throws from at().
SearchStage* SearchHarness::start_at(const PlaceCase& c) {
    std::vector<std::uint32_t> draws(level_facts(c.level).bombs.size(), 0);
    draws.at(static_cast<std::size_t>(c.bomb)) = static_cast<std::uint32_t>(c.place);
    return start(c.level, draws);
}

SearchStage* SearchHarness::stage() const {
    if (auto* running = dynamic_cast<SearchStage*>(screen())) return running;
    // During the fade into the defusal stage the search stage fades out.
    eng::Scene* outgoing = eng::Director::instance().outgoing_scene();
    // Null when there is no outgoing scene or it is empty, and also when its first child is
    // another kind of layer.
    if (!outgoing || outgoing->children().empty()) return nullptr;
    return dynamic_cast<SearchStage*>(outgoing->children().front());
}

void SearchHarness::tap_row(int level, int row) {
    const ChainTap& t = chain_taps(level).at(static_cast<std::size_t>(row));
    tap(t.x, t.y);
}

void SearchHarness::tap_place(int level, int bomb, int place) { tap_row(level, row_for(level, bomb, place)); }

void SearchHarness::tap_background(int level) {
    const ChainTap t = background_point(level);
    tap(t.x, t.y);
}

// Calls the stage's own handlers, so a menu lying above cannot catch the touch as it would with
// tap().
void SearchHarness::touch_stage_directly(float x, float y) {
    eng::Touch touch;
    touch.id = 999;
    touch.location = design_to_window(x, y);
    touch.view_location = design_to_view(x, y);
    stage()->touch_began(touch);
    stage()->touch_ended(touch);
}

std::string SearchHarness::seconds_text() const { return stage()->secondsLabel->string(); }
std::string SearchHarness::tries_text() const { return stage()->triesLabel->string(); }

int SearchHarness::count_sound(const std::string& file) const {
    // One copy is held so that begin and end belong to the same vector.
    const std::vector<std::string> played = sounds();
    return static_cast<int>(std::count(played.begin(), played.end(), file));
}

int SearchHarness::count_log(const std::string& line) const {
    return static_cast<int>(std::count(log_lines().begin(), log_lines().end(), line));
}

// Gives the place among the stage's direct children. Any other node gives -1, which is below every
// real index.
int SearchHarness::draw_index(const eng::Node* node) const {
    const std::vector<eng::Node*>& children = stage()->children();
    auto it = std::find(children.begin(), children.end(), node);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

// Undoes the window scale: in a 2048 by 1536 window, 614, 734 comes back as 307, 367.
eng::Vec2 SearchHarness::design_position(const eng::Node* node) const {
    const eng::Vec2 w = world_position(node);
    return eng::Vec2(w.x / stage()->designScaleX, w.y / stage()->designScaleY);
}

void SearchHarness::expect_last_find(int level, std::size_t starts, float fade, bool ticking) {
    const LevelFacts& facts = level_facts(level);
    SearchStage* s = stage();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->is_scheduled("green_light_action"));
    EXPECT_FALSE(s->is_scheduled("red_light_action"));
    EXPECT_EQ(s->is_scheduled("timer"), ticking) << "the countdown runs on";
    // Fatal, as back() below needs an entry. It ends only this method; the calling test goes on.
    ASSERT_EQ(scene_starts().size(), starts + 1);
    EXPECT_EQ(scene_starts().back().name, facts.defusal);
    EXPECT_FLOAT_EQ(scene_starts().back().fade, fade);
}

// With bombs still to find, no new scene has started and the countdown and red light keep running.
void SearchHarness::expect_set_not_complete(std::size_t starts) {
    SearchStage* s = stage();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(scene_starts().size(), starts);
    EXPECT_TRUE(s->is_scheduled("timer"));
    EXPECT_TRUE(s->is_scheduled("red_light_action"));
    EXPECT_FALSE(s->is_scheduled("green_light_action"));
}
