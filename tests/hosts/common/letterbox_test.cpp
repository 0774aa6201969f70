// The game's frame in a window of any size, and touches mapped back through
// it: the same for the desktop window and the web page's viewport.
#include <gtest/gtest.h>

#include "hosts/common/letterbox.h"

namespace {

// Checks the placing of a 1024 x 768 game frame in windows of other sizes and the mapping of
// points between the two. One test compares the whole-number boxes from game_area with worked
// values; the others give a Letterbox its sizes first, then convert points both ways. Expected
// numbers all rest on the 4:3 shape of this constant, so changing it means working them out again.
const eng::Size kGame(1024.f, 768.f);

TEST(Letterbox, TheFrameIsTheLargestBoxOfTheGamesShapeCentred) {
    struct Case {
        const char* what;
        int width, height;
        GameArea area;
    };
    // Upright, the width limits: 390 * 768 / 1024 = 292.5, rounded to 293, and the 551 units left
    // over halve to 275, the odd one going below. The one-unit window likewise rounds 0.75 up to
    // 1, so the frame keeps a height.
    const Case cases[] = {
        {"a phone held sideways, in CSS pixels", 844, 390, {162, 0, 520, 390}},
        {"the same phone upright", 390, 844, {0, 275, 390, 293}},
        {"the game's own size", 1024, 768, {0, 0, 1024, 768}},
        {"a wide desktop", 1920, 1080, {240, 0, 1440, 1080}},
        {"a sliver", 2000, 3, {998, 0, 4, 3}},
        {"one unit", 1, 1, {0, 0, 1, 1}},
        {"no window", 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameArea a = game_area(kGame, c.width, c.height);
        EXPECT_EQ(a.x, c.area.x);
        EXPECT_EQ(a.y, c.area.y);
        EXPECT_EQ(a.w, c.area.w);
        EXPECT_EQ(a.h, c.area.h);
    }
}

TEST(Letterbox, APointMapsToWhatIsDrawnThereAndOutsideToTheNearestEdge) {
    struct Case {
        const char* what;
        eng::Vec2 window_point, view_point;
    };
    // 844 x 390: the frame is 520 x 390 from x = 162.
    const Case cases[] = {
        {"the middle", {422, 195}, {512, 384}},
        {"the frame's top left", {162, 0}, {0, 0}},
        {"the frame's bottom right", {682, 390}, {1024, 768}},
        {"the left bar", {40, 100}, {0, 196.9f}},
        {"the right bar", {800, 300}, {1024, 590.8f}},
        {"above and left of the window", {-30, -30}, {0, 0}},
        {"below and right of it", {900, 500}, {1024, 768}},
    };
    Letterbox box;
    box.set_sizes(eng::Size(844.f, 390.f), kGame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::Vec2 v = box.window_to_view(c.window_point.x, c.window_point.y);
        EXPECT_NEAR(v.x, c.view_point.x, 0.1f);
        EXPECT_NEAR(v.y, c.view_point.y, 0.1f);
        // Where a view point is drawn maps back to it.
        const eng::Vec2 w = box.view_to_window(v.x, v.y);
        // For a point in the bars v is already clamped to the frame, so the round trip is made
        // from v and not from the window point.
        const eng::Vec2 again = box.window_to_view(w.x, w.y);
        EXPECT_NEAR(again.x, v.x, 0.01f);
        EXPECT_NEAR(again.y, v.y, 0.01f);
    }
}

TEST(Letterbox, FollowsTheWindowWhenItTurns) {
    Letterbox box;
    box.set_sizes(eng::Size(844.f, 390.f), kGame);
    const eng::Vec2 sideways = box.view_to_window(1024.f, 768.f);
    EXPECT_NEAR(sideways.x, 682.f, 0.01f);
    box.set_sizes(eng::Size(390.f, 844.f), kGame);
    EXPECT_EQ(box.area().y, 275);
    // The middle of the rounded box, 275 + 293 / 2 = 421.5, not of the window, which is 422.
    const eng::Vec2 upright = box.window_to_view(195.f, 421.5f);
    EXPECT_NEAR(upright.x, 512.f, 0.1f);
    EXPECT_NEAR(upright.y, 384.f, 0.1f);
}

}  // namespace
