// Every defusal stage played by sight, with nothing but the stand-ins: the
// hint's colour is looked for on the drawn frame, and the cut point, brought
// by one move of the cutter onto any point of that colour, cuts the wire at
// the first try. The rest of each wire is muted, and no muted point cuts;
// the cut halves lie on the wire they replace. The cutter's blade shows
// where its cut point is.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "stages/defusal/defusal_levels.h"
#include "tests/hosts/desktop/frame_reading.h"
#include "tests/stages/defusal/defusal_fixture.h"
#include "tests/support/case_names.h"

namespace {

using drawing::NamedColour;

const NamedColour kWireColours[kWireCount] = {NamedColour::red, NamedColour::green, NamedColour::blue};
const char* const kWireNames[kWireCount] = {"red", "green", "blue"};

// The band's own colour: its core, clear of the darker edge.
constexpr int kColourTolerance = 8;
// Points of a colour the player might rest the cut point on.
constexpr std::size_t kRestingPoints = 9;
// A muted point this far from every point of full colour is plainly not
// the part that cuts.
constexpr float kClearOfTheCut = 3.f;

// A defusal stage drawn as the desktop window draws it.
class DefusalFrame : public DefusalHarness {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        DefusalHarness::SetUp();
    }
    void TearDown() override {
        canvas_.close();
        DefusalHarness::TearDown();
        SDL_Quit();
    }
    // Opens the level's stage with the wire drawn, on the window, and draws it.
    void open_and_draw(int level, int wire, float width, float height) {
        set_window(width, height);
        open_stage(level, static_cast<std::uint32_t>(wire));
        ASSERT_TRUE(canvas_.open());
        canvas_.draw(running_scene());
    }
    Canvas canvas_;
};

struct SightCase {
    int level;
    int wire;
    float width, height;
};

void PrintTo(const SightCase& c, std::ostream* os) {
    *os << "level " << c.level << ' ' << kWireNames[c.wire] << ' ' << c.width << 'x' << c.height;
}

double luminance(const Rgb& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

double saturation(const Rgb& c) {
    const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    return high > 0 ? static_cast<double>(high - low) / high : 0.0;
}

// Pixels as a set, for asking whether a point was drawn.
std::set<std::pair<int, int>> pixel_set(const std::vector<eng::Vec2>& points) {
    std::set<std::pair<int, int>> out;
    for (const eng::Vec2& p : points)
        out.insert({static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))});
    return out;
}

// Points spread over a set: its extremes on both axes, the one nearest its
// middle, and some in between, in the order the scan found them.
std::vector<eng::Vec2> spread(const std::vector<eng::Vec2>& points, std::size_t count) {
    if (points.empty()) return {};
    std::vector<eng::Vec2> out;
    auto extreme = [&](auto better) { out.push_back(*std::min_element(points.begin(), points.end(), better)); };
    extreme([](const eng::Vec2& a, const eng::Vec2& b) { return a.x < b.x; });
    extreme([](const eng::Vec2& a, const eng::Vec2& b) { return a.x > b.x; });
    extreme([](const eng::Vec2& a, const eng::Vec2& b) { return a.y < b.y; });
    extreme([](const eng::Vec2& a, const eng::Vec2& b) { return a.y > b.y; });
    eng::Vec2 mean;
    for (const eng::Vec2& p : points) mean = eng::Vec2(mean.x + p.x, mean.y + p.y);
    mean = eng::Vec2(mean.x / points.size(), mean.y / points.size());
    extreme([&](const eng::Vec2& a, const eng::Vec2& b) {
        return std::hypot(a.x - mean.x, a.y - mean.y) < std::hypot(b.x - mean.x, b.y - mean.y);
    });
    for (std::size_t i = 1; out.size() < count && i < count; ++i) out.push_back(points[points.size() * i / count]);
    return out;
}

class DefusalBySight : public DefusalFrame, public ::testing::WithParamInterface<SightCase> {
protected:
    // In a stage built afresh, the finger pressed on the cutter, moved once
    // so that the cut point rests on the point, and lifted: was the wire cut?
    bool cuts_at_first_try(const SightCase& c, const eng::Vec2& point) {
        open_stage(c.level, static_cast<std::uint32_t>(c.wire));
        DefusalStage* s = stage();
        const eng::Vec2 cutter = centre_of(s->cutter);
        press_window(cutter.x, cutter.y);
        move_window(point.x + kCutBoxOffset, point.y);
        release_window(point.x + kCutBoxOffset, point.y);
        return s->cut_flag(c.wire) && s->wires[c.wire].wholeWire->opacity() == 0;
    }
    // Where the stage cuts the wire: the cut point within half the cut
    // box's size of the hit box.
    static eng::Rect cutting_area(const DefusalStage* s, int wire) {
        const eng::Rect hit = s->wires[wire].hitBox->bounding_box();
        const eng::Size cut = s->cutBox->bounding_box().size;
        return eng::Rect(hit.min_x() - cut.width / 2, hit.min_y() - cut.height / 2, hit.size.width + cut.width,
                         hit.size.height + cut.height);
    }
};

TEST_P(DefusalBySight, EveryPointOfTheHintsColourCutsAtTheFirstTryAndNoMutedPointDoes) {
    const SightCase& c = GetParam();
    open_and_draw(c.level, c.wire, c.width, c.height);
    DefusalStage* s = stage();
    SDL_Surface* frame = canvas_.surface();

    // The hint is a patch of its wire's colour; the same colour shows
    // nowhere else but on that wire, where it cuts.
    const eng::Rect hint = s->hint->bounding_box();
    const Rgb colour = main_colour(frame, hint);
    EXPECT_EQ(reads_as(colour), kWireColours[c.wire]) << colour;
    const std::vector<eng::Vec2> full = pixels_of(frame, colour, kColourTolerance, hint);
    ASSERT_GE(full.size(), 40u) << "too little of the hint's colour " << colour << " shows";
    const eng::Rect whole = s->wires[c.wire].wholeWire->bounding_box();
    const eng::Rect cuts = cutting_area(s, c.wire);
    for (const eng::Vec2& p : full) {
        ASSERT_TRUE(whole.contains_point(p)) << p.x << "," << p.y << " lies off the wire";
        ASSERT_TRUE(cuts.contains_point(p)) << p.x << "," << p.y << " shows the colour but cannot cut";
    }

    // The rest of the wire is muted: dimmer and greyer, and still the wire's
    // colour to the eye.
    const Rgb muted = rgb(drawing::muted(drawing::named_colour(kWireColours[c.wire])));
    EXPECT_EQ(reads_as(muted), kWireColours[c.wire]) << muted;
    EXPECT_LT(luminance(muted), luminance(colour) * 0.8) << muted << " against " << colour;
    EXPECT_LT(saturation(muted), saturation(colour) * 0.8) << muted << " against " << colour;
    std::vector<eng::Vec2> clear;
    for (const eng::Vec2& p : pixels_of(frame, muted, kColourTolerance, hint)) {
        const bool near_cut = std::any_of(full.begin(), full.end(), [&](const eng::Vec2& f) {
            return std::fabs(f.x - p.x) <= kClearOfTheCut && std::fabs(f.y - p.y) <= kClearOfTheCut;
        });
        if (!near_cut) clear.push_back(p);
    }
    ASSERT_GE(clear.size(), full.size() / 4) << "the muted rest of the wire barely shows";
    const std::size_t muted_points = pixels_of(frame, muted, kColourTolerance, hint).size();
    RecordProperty("cutting_percent",
                   static_cast<int>(std::lround(100.0 * full.size() / (full.size() + muted_points))));

    for (const eng::Vec2& p : spread(full, kRestingPoints)) {
        EXPECT_TRUE(cuts_at_first_try(c, p)) << "the cut point on " << p.x << "," << p.y << ", of the hint's colour";
    }
    for (const eng::Vec2& p : spread(clear, kRestingPoints / 2)) {
        EXPECT_FALSE(cuts_at_first_try(c, p)) << "the cut point on " << p.x << "," << p.y << ", muted";
    }
}

// The cut halves: pieces of the wire, muted, where the wire was; no point
// of the hint's colour is left on it.
TEST_P(DefusalBySight, TheCutHalvesLieOnTheWireTheyReplace) {
    const SightCase& c = GetParam();
    open_and_draw(c.level, c.wire, c.width, c.height);
    DefusalStage* s = stage();
    SDL_Surface* frame = canvas_.surface();
    const eng::Rect hint = s->hint->bounding_box();
    const Rgb colour = main_colour(frame, hint);
    const Rgb muted = rgb(drawing::muted(drawing::named_colour(kWireColours[c.wire])));
    // The wire alone, the cutter out of the picture.
    s->cutter->set_visible(false);
    canvas_.draw(s->parent());
    std::vector<eng::Vec2> wire = pixels_of(frame, muted, kColourTolerance, hint);
    const std::size_t muted_before = wire.size();
    const std::vector<eng::Vec2> full = pixels_of(frame, colour, kColourTolerance, hint);
    wire.insert(wire.end(), full.begin(), full.end());
    const std::set<std::pair<int, int>> on_wire = pixel_set(wire);

    cut_hinted_wire();
    ASSERT_TRUE(s->cut_flag(c.wire));
    canvas_.draw(s->parent());
    EXPECT_TRUE(pixels_of(frame, colour, kColourTolerance, hint).empty()) << "the cut wire still shows where it cuts";
    const std::vector<eng::Vec2> halves = pixels_of(frame, muted, kColourTolerance, hint);
    EXPECT_GE(halves.size(), muted_before / 2);
    std::size_t off = 0;
    for (const eng::Vec2& p : halves)
        if (!on_wire.count({static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))})) ++off;
    EXPECT_LE(off, halves.size() / 50) << off << " of " << halves.size() << " points of the halves lie off the wire";
}

std::vector<SightCase> sight_cases() {
    std::vector<SightCase> cases;
    for (int level = 1; level <= level_count(); ++level)
        for (int wire = 0; wire < kWireCount; ++wire) cases.push_back({level, wire, 1024, 768});
    // Each layout once on a window of other proportions, and a large one.
    for (int level : {1, 3, 6, 10})
        for (int wire = 0; wire < kWireCount; ++wire) cases.push_back({level, wire, 1280, 720});
    for (int wire = 0; wire < kWireCount; ++wire) cases.push_back({6, wire, 2048, 1536});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStage, DefusalBySight, ::testing::ValuesIn(sight_cases()), PrintedName());

// The cutter's blade ends where it cuts, on every window: at the build, kCutBoxOffset window units
// left of the cutter's middle, and after a drag, on the cut box.
struct BladeCase {
    int level;
    float width, height;
};

void PrintTo(const BladeCase& c, std::ostream* os) { *os << "level " << c.level << ' ' << c.width << 'x' << c.height; }

class CutterBySight : public DefusalFrame, public ::testing::WithParamInterface<BladeCase> {
protected:
    // The steel pixel farthest from the cutter's middle along the blade's
    // row (the label keeps above it).
    eng::Vec2 blade_tip() const {
        const eng::Vec2 middle = centre_of(stage()->cutter);
        const eng::Color3B steel = drawing::blade_steel();
        eng::Vec2 tip = middle;
        float farthest = -1.f;
        for (const eng::Vec2& p : pixels_of(canvas_.surface(), rgb(steel), 10)) {
            const float d = std::hypot(p.x - middle.x, p.y - middle.y);
            if (std::fabs(p.y - middle.y) <= 4.f && d > farthest && d < 400.f) {
                farthest = d;
                tip = p;
            }
        }
        return tip;
    }
};

TEST_P(CutterBySight, TheBladeEndsAtTheCutPoint) {
    const BladeCase& c = GetParam();
    open_and_draw(c.level, 0, c.width, c.height);
    const eng::Vec2 middle = centre_of(stage()->cutter);
    eng::Vec2 tip = blade_tip();
    EXPECT_NEAR(tip.x, middle.x - kCutBoxOffset, 3.f);
    EXPECT_NEAR(tip.y, middle.y, 3.f);

    grab_cutter();
    move_window(c.width * 0.4f, c.height * 0.45f);
    canvas_.draw(running_scene());
    tip = blade_tip();
    const eng::Vec2 cut_point = centre_of(stage()->cutBox);
    EXPECT_NEAR(tip.x, cut_point.x, 3.f);
    EXPECT_NEAR(tip.y, cut_point.y, 3.f);
}

// Smaller than the design window the cut point lies beyond the cutter's
// box, and the blade reaches out of it.
INSTANTIATE_TEST_SUITE_P(Windows, CutterBySight,
                         ::testing::Values(BladeCase{1, 1024, 768}, BladeCase{1, 1280, 720}, BladeCase{1, 800, 600},
                                           BladeCase{6, 2048, 1536}, BladeCase{10, 1024, 768}),
                         PrintedName());

}  // namespace
