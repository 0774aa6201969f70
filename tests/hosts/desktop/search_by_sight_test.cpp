// Every hiding place of every level played by sight, with nothing but the
// stand-ins: at the build nothing of the bomb shows, and once it is found,
// at the end of its rise, at least a third of its box shows. What shows of
// an object of several sprites lies inside the box a tap on it tests.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "stages/search/search_levels.h"
#include "tests/hosts/desktop/drawing_fixture.h"
#include "tests/stages/search/search_fixture.h"
#include "tests/support/case_names.h"

namespace {

constexpr double kLeastShownShare = 1.0 / 3.0;

class SceneBySight : public SearchHarness {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SearchHarness::SetUp();
    }
    void TearDown() override {
        canvas_.close();
        SearchHarness::TearDown();
        SDL_Quit();
    }
    // The pixels inside the box that the node changes: the scene drawn with
    // it and without it.
    int pixels_shown(const eng::Node* scene, eng::Node* node, const eng::Rect& box) {
        return static_cast<int>(points_shown(scene, node, box).size());
    }
    std::vector<eng::Vec2> points_shown(const eng::Node* scene, eng::Node* node, const eng::Rect& box) {
        canvas_.draw(scene);
        std::vector<Rgb> with;
        each_point(box, [&](float x, float y) { with.push_back(canvas_.at(x, y)); });
        node->set_visible(false);
        canvas_.draw(scene);
        node->set_visible(true);
        std::vector<eng::Vec2> shown;
        std::size_t i = 0;
        each_point(box, [&](float x, float y) {
            if (canvas_.at(x, y) != with[i++]) shown.push_back(eng::Vec2(x, y));
        });
        return shown;
    }
    template <typename F>
    void each_point(const eng::Rect& box, F f) const {
        const float x0 = std::max(0.f, std::floor(box.min_x())), x1 = std::min(stage()->windowSize.width, box.max_x());
        const float y0 = std::max(0.f, std::floor(box.min_y())), y1 = std::min(stage()->windowSize.height, box.max_y());
        for (float y = y0 + 0.5f; y < y1; y += 1.f)
            for (float x = x0 + 0.5f; x < x1; x += 1.f) f(x, y);
    }
    Canvas canvas_;
};

class SearchBySight : public SceneBySight, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SearchBySight, TheBombIsHiddenAtTheBuildAndAThirdOfItShowsAtTheEndOfItsRise) {
    const PlaceCase& c = GetParam();
    const PlaceFacts& place = place_facts(c);
    SearchStage* s = start_at(c);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(canvas_.open());
    eng::Sprite* bomb = s->bombs[c.bomb];
    const eng::Node* scene = s->parent();
    const eng::Rect hidden = bomb->bounding_box();
    EXPECT_EQ(pixels_shown(scene, bomb, hidden), 0) << "the bomb shows before it is found";

    tap_place(c.level, c.bomb, c.place);
    ASSERT_TRUE(s->found[c.bomb]);
    // The rise ends with its move and its growth; a find that completes the
    // set is seen until the middle of the fade, when the next stage shows.
    float rise = std::max(place.move, kRevealScaleTime);
    const bool last = std::all_of(s->found, s->found + level_facts(c.level).bombs.size(), [](bool f) { return f; });
    if (last) rise = std::min(rise, place.fade * 0.5f - 0.05f);
    step_seconds(rise);
    ASSERT_EQ(stage(), s);
    // Against the box the bomb had before the rise.
    const double shown = pixels_shown(scene, bomb, bomb->bounding_box());
    const double share = shown / (static_cast<double>(hidden.size.width) * hidden.size.height);
    EXPECT_GE(share, kLeastShownShare) << "of the found bomb's box " << share * 100 << " % shows";
    RecordProperty("shown_percent", static_cast<int>(std::lround(share * 100)));
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, SearchBySight, ::testing::ValuesIn(every_place()), PrintedName());

// An object drawn as several sprites (a dustbin's back and front, a lid on
// its box, the back and front of a two-part object): every point of its
// other sprites that shows lies inside the box that its tap tests, at the
// build and once a tap has opened it, so a tap on what shows of it is never
// a miss. Objects tested through an invisible tap area are left out: their
// picture is the object itself.
class ObjectPartsBySight : public SceneBySight, public ::testing::WithParamInterface<int> {
protected:
    void expect_parts_inside(const SearchObjectRow& row) {
        SearchStage* s = stage();
        eng::Sprite* tested = s->sceneSprites[static_cast<std::size_t>(row.tested)];
        std::vector<int> parts(row.pulsed.begin(), row.pulsed.end());
        if (row.swapSprite != kNoSprite) parts.push_back(row.swapSprite);
        const eng::Rect box = tested->bounding_box();
        for (int index : parts) {
            eng::Sprite* part = s->sceneSprites[static_cast<std::size_t>(index)];
            if (part == tested) continue;
            int outside = 0;
            for (const eng::Vec2& p : points_shown(s->parent(), part, part->bounding_box()))
                outside += !box.contains_point(p);
            EXPECT_EQ(outside, 0) << image_of(part) << " shows outside the box of " << image_of(tested)
                                  << ", which its tap tests";
        }
    }
};

TEST_P(ObjectPartsBySight, WhatShowsOfAnObjectLiesInsideTheBoxItsTapTests) {
    const int level = GetParam();
    const auto& chain = search_level(level)->chain;
    for (std::size_t r = 0; r < chain.size(); ++r) {
        const SearchObjectRow& row = chain[r];
        // Every bomb where this row does not look.
        std::vector<std::uint32_t> draws(level_facts(level).bombs.size(), 0);
        draws[static_cast<std::size_t>(row.bomb)] = row.place == 0 ? 1 : 0;
        SearchStage* s = start(level, draws);
        ASSERT_NE(s, nullptr);
        if (s->sceneSprites[static_cast<std::size_t>(row.tested)]->opacity() == 0) continue;
        SCOPED_TRACE(testing::Message() << "chain row " << r + 1);
        if (!canvas_.surface()) {
            ASSERT_TRUE(canvas_.open());
        }
        expect_parts_inside(row);
        tap_row(level, static_cast<int>(r));
        step_seconds(0.5);
        SCOPED_TRACE("after a tap");
        expect_parts_inside(row);
    }
}

INSTANTIATE_TEST_SUITE_P(Search, ObjectPartsBySight, ::testing::ValuesIn(all_levels()),
                         [](const ::testing::TestParamInfo<int>& info) { return level_name(info.param); });

}  // namespace
