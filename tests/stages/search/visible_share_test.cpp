// What the player sees of a search scene at its build, read from what is
// drawn: every box the object chain tests shows enough of itself to be
// found by sight, every bomb stays hidden under a sprite drawn over it, a
// dustbin's back lies inside the box a tap on the dustbin tests, and an
// invisible tap area lies over most of the object it stands for.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/stages/search/search_fixture.h"

namespace {

constexpr double kLeastShownShare = 0.25;

double area(const eng::Rect& r) {
    return static_cast<double>(std::max(0.f, r.size.width)) * static_cast<double>(std::max(0.f, r.size.height));
}

eng::Rect overlap(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::max(a.min_x(), b.min_x()), y0 = std::max(a.min_y(), b.min_y());
    const float x1 = std::min(a.max_x(), b.max_x()), y1 = std::min(a.max_y(), b.max_y());
    return eng::Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.min_x() >= outer.min_x() && inner.max_x() <= outer.max_x() && inner.min_y() >= outer.min_y() &&
           inner.max_y() <= outer.max_y();
}

// The area of `region` that lies in the window and under none of `over`:
// the union of the covering boxes is measured slab by slab between their
// left and right edges.
double shown_area(const eng::Rect& region, const std::vector<eng::Rect>& over, const eng::Rect& window) {
    const eng::Rect r = overlap(region, window);
    std::vector<eng::Rect> parts;
    for (const eng::Rect& o : over) {
        const eng::Rect part = overlap(o, r);
        if (area(part) > 0.0) parts.push_back(part);
    }
    std::vector<float> xs = {r.min_x(), r.max_x()};
    for (const eng::Rect& p : parts) {
        xs.push_back(p.min_x());
        xs.push_back(p.max_x());
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    double covered = 0.0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        std::vector<std::pair<float, float>> spans;
        for (const eng::Rect& p : parts) {
            if (p.min_x() <= xs[i] && p.max_x() >= xs[i + 1]) spans.emplace_back(p.min_y(), p.max_y());
        }
        std::sort(spans.begin(), spans.end());
        double length = 0.0;
        float from = 0.f, to = 0.f;
        bool open = false;
        for (const auto& span : spans) {
            if (open && span.first <= to) {
                to = std::max(to, span.second);
                continue;
            }
            if (open) length += to - from;
            from = span.first;
            to = span.second;
            open = true;
        }
        if (open) length += to - from;
        covered += length * (xs[i + 1] - xs[i]);
    }
    return area(r) - covered;
}

bool drawn(const eng::Node* node) { return node->visible() && node->opacity() > 0; }

// Every combination of hiding places of a level, one place per bomb.
std::vector<std::vector<std::uint32_t>> every_draw(int level) {
    std::vector<std::vector<std::uint32_t>> out = {{}};
    for (const BombFacts& bomb : level_facts(level).bombs) {
        std::vector<std::vector<std::uint32_t>> longer;
        for (const std::vector<std::uint32_t>& draws : out) {
            for (std::size_t p = 0; p < bomb.places.size(); ++p) {
                longer.push_back(draws);
                longer.back().push_back(static_cast<std::uint32_t>(p));
            }
        }
        out = longer;
    }
    return out;
}

std::string draw_text(const std::vector<std::uint32_t>& draws) {
    std::string text = "places";
    for (std::uint32_t d : draws) text += " " + std::to_string(d);
    return text;
}

class SearchSight : public SearchHarness {
protected:
    eng::Rect window() const { return eng::Rect(0.f, 0.f, stage()->windowSize.width, stage()->windowSize.height); }
    // The boxes of what is drawn after the node: at the build every node
    // stands at z 0, so the children's order is the drawing order.
    std::vector<eng::Rect> boxes_drawn_over(const eng::Node* node) const {
        const std::vector<eng::Node*>& children = stage()->children();
        std::vector<eng::Rect> over;
        bool after = false;
        for (const eng::Node* child : children) {
            if (after && drawn(child)) over.push_back(child->bounding_box());
            after = after || child == node;
        }
        return over;
    }
    double shown_share(const eng::Node* node) const {
        return shown_area(node->bounding_box(), boxes_drawn_over(node), window()) / area(node->bounding_box());
    }
};

class SearchSightLevel : public SearchSight, public testing::WithParamInterface<int> {};

TEST_P(SearchSightLevel, EveryTestedBoxShowsAQuarterOfItselfAndEveryBombLiesUnderASprite) {
    const int level = GetParam();
    for (const std::vector<std::uint32_t>& draws : every_draw(level)) {
        SCOPED_TRACE(draw_text(draws));
        SearchStage* s = start(level, draws);
        ASSERT_NE(s, nullptr);
        for (const eng::Node* child : s->children()) ASSERT_EQ(child->local_z(), 0);

        for (const SearchObjectRow& row : s->level().chain) {
            const eng::Sprite* tested = s->sceneSprites[static_cast<std::size_t>(row.tested)];
            EXPECT_GE(shown_share(tested), kLeastShownShare)
                << image_of(tested) << " (chain row at " << tested->position().x << "," << tested->position().y
                << ") shows too little of its box";
        }

        for (std::size_t b = 0; b < level_facts(level).bombs.size(); ++b) {
            const eng::Sprite* bomb = s->bombs[b];
            const std::vector<eng::Rect> over = boxes_drawn_over(bomb);
            const bool hidden = std::any_of(over.begin(), over.end(),
                                            [&](const eng::Rect& box) { return inside(bomb->bounding_box(), box); });
            EXPECT_TRUE(hidden) << "bomb " << b + 1 << " shows: no sprite drawn over it covers it whole";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SearchSightLevel, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<int>& info) { return level_name(info.param); });

// Levels 1 and 3: the back of the dustbin lies inside its front's box,
// which alone a tap on the dustbin tests, before and after a tap opens it:
// whatever of it shows, a tap there opens the dustbin.
struct DustbinSightCase {
    int level;
    const char* back;
    const char* opened;
};

void PrintTo(const DustbinSightCase& c, std::ostream* out) { *out << level_name(c.level); }

class SearchDustbinSight : public SearchSight, public testing::WithParamInterface<DustbinSightCase> {};

TEST_P(SearchDustbinSight, TheBackLiesInsideTheTestedFrontClosedAndOpen) {
    const DustbinSightCase& c = GetParam();
    SearchStage* s = start(c.level, {1});
    eng::Node* back = find_image(c.back);
    eng::Node* front = find_image(level_facts(c.level).bombs[0].places[0].cover);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    ASSERT_LT(draw_index(back), draw_index(front));
    EXPECT_TRUE(inside(back->bounding_box(), front->bounding_box())) << "closed";
    const eng::Rect closed = back->bounding_box();
    tap_place(c.level, 0, 0);
    ASSERT_EQ(image_of(back), c.opened);
    EXPECT_EQ(back->bounding_box(), closed) << "the open dustbin keeps the closed one's box";
    EXPECT_TRUE(inside(back->bounding_box(), front->bounding_box())) << "open";
    EXPECT_GE(shown_share(front), kLeastShownShare);
    EXPECT_EQ(s->tries, 4);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchDustbinSight,
                         testing::Values(DustbinSightCase{1, "View1_Obj_dustbin_1.png", "View1_Obj_dustbin_2.png"},
                                         DustbinSightCase{3, "View3_Obj_dustbin_1.png", "View3_Obj_dustbin_2.png"}),
                         [](const testing::TestParamInfo<DustbinSightCase>& info) {
                             return level_name(info.param.level);
                         });

// Where an invisible tap area takes the taps of a hiding place (level 4's
// third and fifth objects), the object the player sees there lies mostly
// inside the area, so that what shows of it is what a tap finds.
TEST_F(SearchSight, AnObjectTestedThroughATapAreaLiesMostlyInsideIt) {
    int through_areas = 0;
    for (const PlaceCase& c : every_place()) {
        const PlaceFacts& place = place_facts(c);
        SCOPED_TRACE(testing::Message() << "level " << c.level << " bomb " << c.bomb + 1 << " place " << c.place);
        SearchStage* s = start_at(c);
        const ChainTap& t = chain_taps(c.level)[static_cast<std::size_t>(place.row)];
        const eng::Vec2 at = design_to_window(t.x, t.y);
        const eng::Node* area_node = nullptr;
        for (const eng::Node* child : s->children()) {
            if (child->visible() && child->opacity() == 0 && child->bounding_box().contains_point(at))
                area_node = child;
        }
        if (!area_node) continue;
        ++through_areas;
        const eng::Node* cover = find_image(place.cover);
        ASSERT_NE(cover, nullptr);
        EXPECT_LT(draw_index(cover), draw_index(area_node)) << "the area lies over " << place.cover;
        const double share =
            area(overlap(cover->bounding_box(), area_node->bounding_box())) / area(cover->bounding_box());
        EXPECT_GT(share, 0.5) << place.cover << " lies mostly outside the tap area over it";
    }
    EXPECT_EQ(through_areas, 2) << "level 4's two tap areas";
}

}  // namespace
