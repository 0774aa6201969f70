// Every defusal stage played by sight, with nothing but the stand-ins: the
// hint's colour is looked for on the drawn frame, the cutter is brought so
// that its cut point runs along the middle of the band of that colour, and
// the wire is cut. The cutter's blade shows where its cut point is.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "stages/defusal/defusal_levels.h"
#include "tests/hosts/desktop/frame_reading.h"
#include "tests/stages/defusal/defusal_fixture.h"
#include "tests/support/case_names.h"

namespace {

using desktop::NamedColour;

const NamedColour kWireColours[kWireCount] = {NamedColour::red, NamedColour::green, NamedColour::blue};
const char* const kWireNames[kWireCount] = {"red", "green", "blue"};

// The band's own colour: its core, clear of the darker edge.
constexpr int kColourTolerance = 24;
// Slices along the band: the cut point moves by about this much a move.
constexpr float kSliceStep = 2.f;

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

class DefusalBySight : public DefusalFrame, public ::testing::WithParamInterface<SightCase> {};

TEST_P(DefusalBySight, DraggingAlongTheBandOfTheHintsColourCutsTheWire) {
    const SightCase& c = GetParam();
    open_and_draw(c.level, c.wire, c.width, c.height);
    DefusalStage* s = stage();
    SDL_Surface* frame = canvas_.surface();

    // The hint is a patch of its wire's colour; the same colour shows
    // nowhere else but in that wire.
    const eng::Rect hint = s->hint->bounding_box();
    const Rgb colour = main_colour(frame, hint);
    EXPECT_EQ(reads_as(colour), kWireColours[c.wire]) << colour;
    const std::vector<eng::Vec2> band = pixels_of(frame, colour, kColourTolerance, hint);
    ASSERT_GE(band.size(), 300u) << "too little of the hint's colour " << colour << " shows";
    const eng::Rect whole = s->wires[c.wire].wholeWire->bounding_box();
    for (const eng::Vec2& p : band) ASSERT_TRUE(whole.contains_point(p)) << p.x << "," << p.y;

    // The player puts the blade's tip on one end of the band and follows
    // its middle to the other.
    const std::vector<eng::Vec2> middle = band_middle(band, kSliceStep);
    ASSERT_GE(middle.size(), 20u);
    grab_cutter();
    ASSERT_TRUE(s->cutterHeld);
    bool cut = false;
    eng::Vec2 cut_at;
    for (const eng::Vec2& m : middle) {
        move_window(m.x + kCutBoxOffset, m.y);
        if (s->wires[c.wire].wholeWire->opacity() == 0) {
            cut = true;
            cut_at = m;
            break;
        }
    }
    ASSERT_TRUE(cut) << "the band runs from " << middle.front().x << "," << middle.front().y << " to "
                     << middle.back().x << "," << middle.back().y;
    EXPECT_TRUE(s->cut_flag(c.wire));
    EXPECT_TRUE(s->wires[c.wire].hitBox->bounding_box().intersects_rect(s->cutBox->bounding_box()));

    // The cut halves are pieces of the same colour. The cutter now lies
    // over the cut: out of the picture with it.
    s->cutter->set_visible(false);
    canvas_.draw(s->parent());
    const std::vector<eng::Vec2> halves = pixels_of(frame, colour, kColourTolerance, hint);
    EXPECT_GE(halves.size(), band.size() * 2 / 5) << "cut at " << cut_at.x << "," << cut_at.y;
}

std::vector<SightCase> sight_cases() {
    std::vector<SightCase> cases;
    for (int level = 1; level <= level_count(); ++level)
        for (int wire = 0; wire < kWireCount; ++wire) cases.push_back({level, wire, 1024, 768});
    // Each layout once on a window of other proportions.
    for (int level : {1, 3, 6, 10})
        for (int wire = 0; wire < kWireCount; ++wire) cases.push_back({level, wire, 1280, 720});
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
        const eng::Color3B steel = desktop::blade_steel();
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
