#pragma once
// A seeded random player. From what the running screen offers it picks the
// next gesture and writes it as lines of a headless-runner script: taps,
// most of them on or near what the screen offers, the rest anywhere in or
// just outside the window; drags, many from the cutter; slow fingers;
// short and long waits; the app leaving and returning; dumps. Its random
// numbers are its own, apart from the game's, so the script it wrote and
// the game's seed replay the run exactly.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/monkey/screen_offers.h"

// A screen to soak: the player makes its way there and plays there.
struct SoakTarget {
    ScreenKind kind = ScreenKind::none;  // none: play everywhere
    int level = 0;                       // search and defusal stages
    bool matches(const ScreenOffers& screen) const;
    std::string text() const;
};
// "title", "map", "search:N" or "defusal:N" with N a level of the game.
bool parse_soak_target(const std::string& text, SoakTarget* out);

struct Gesture {
    std::vector<std::string> lines;  // script lines
    int events = 0;                  // input events among them (touches, background, foreground)
};

class RandomPlayer {
public:
    RandomPlayer(std::uint64_t seed, const SoakTarget& soak);
    // The next gesture on this screen; away from the soak target, a step
    // towards it.
    Gesture next(const ScreenOffers& screen);

private:
    Gesture play(const ScreenOffers& screen);
    Gesture head_for_target(const ScreenOffers& screen);
    void head_through_map(Gesture& g, const ScreenOffers& screen);
    void head_through_stage(Gesture& g, const ScreenOffers& screen);
    int level_to_play(const ScreenOffers& screen) const;
    bool target_open(const ScreenOffers& screen) const;

    double uniform(double low, double high);
    bool chance(double p);
    eng::Vec2 anywhere();
    eng::Vec2 near(const eng::Vec2& p, double spread);
    eng::Vec2 on(const Offer& offer);
    const Offer* pick_offer(const ScreenOffers& screen);

    void tap(Gesture& g, const eng::Vec2& p);
    // A tap on the screen's first offer of this role; false when it has none.
    bool press(Gesture& g, const ScreenOffers& screen, OfferRole role);
    void drag(Gesture& g, const eng::Vec2& from, const eng::Vec2& to, int moves);
    void wait(Gesture& g, double seconds);
    void pause_after(Gesture& g);

    void random_drag(Gesture& g, const ScreenOffers& screen);
    void slow_finger(Gesture& g, const ScreenOffers& screen);
    void leave_and_return(Gesture& g);

    std::mt19937_64 random_;
    SoakTarget soak_;
    // On the way to the target: waits left for the map's intro to fly off
    // after its skip was pressed (a press in its flight starts it again);
    // -1 before the press.
    int intro_waits_ = -1;
};
