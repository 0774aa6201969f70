// The random player on its way to a soak target: a screen it knows no way
// through (one added after it was written) is played at random, so the run
// leaves it, while a screen that takes no touches is waited out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/monkey/random_player.h"

namespace {

// A screen of a kind the player has no way through: a background and one
// button, both plain nodes.
ScreenOffers unknown_screen() {
    ScreenOffers screen;
    screen.kind = ScreenKind::other;
    screen.name = "Credits_Screen";
    Offer background;
    background.box = eng::Rect(0.f, 0.f, 1024.f, 768.f);
    background.point = eng::Vec2(512.f, 384.f);
    Offer back;
    back.box = eng::Rect(892.f, 549.f, 100.f, 100.f);
    back.point = eng::Vec2(942.f, 599.f);
    screen.offers = {background, back};
    return screen;
}

int touches(const std::vector<Gesture>& gestures) {
    int events = 0;
    for (const Gesture& g : gestures) events += g.events;
    return events;
}

TEST(RandomPlayerOnTheWay, AScreenItKnowsNoWayThroughIsPlayedUntilItLeadsOn) {
    SoakTarget title;
    ASSERT_TRUE(parse_soak_target("title", &title));
    RandomPlayer player(7, title);
    std::vector<Gesture> gestures;
    bool back_pressed = false;
    for (int i = 0; i < 200; ++i) {
        gestures.push_back(player.next(unknown_screen()));
        for (const std::string& line : gestures.back().lines) {
            float x = 0.f, y = 0.f;
            if (std::sscanf(line.c_str(), "tap %f %f", &x, &y) == 2 &&
                unknown_screen().offers[1].box.contains_point({x, y}))
                back_pressed = true;
        }
    }
    EXPECT_GT(touches(gestures), 50) << "the player only waited on a screen it does not know";
    EXPECT_TRUE(back_pressed) << "no tap in 200 gestures landed on the screen's button";
}

TEST(RandomPlayerOnTheWay, AScreenThatTakesNoTouchesIsWaitedOut) {
    SoakTarget title;
    ASSERT_TRUE(parse_soak_target("title", &title));
    RandomPlayer player(7, title);
    ScreenOffers loading;
    loading.kind = ScreenKind::loading;
    std::vector<Gesture> gestures;
    for (int i = 0; i < 20; ++i) gestures.push_back(player.next(loading));
    EXPECT_EQ(touches(gestures), 0);
    for (const Gesture& g : gestures) {
        ASSERT_EQ(g.lines.size(), 1u);
        EXPECT_EQ(g.lines[0].rfind("wait ", 0), 0u) << g.lines[0];
    }
}

}  // namespace
