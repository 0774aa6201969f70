#include "tools/monkey/random_player.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/screen.h"
#include "stages/levels.h"

namespace {

constexpr double kFramesPerSecond = 60.0;
// Taps "just outside" the window land this far beyond its edges at most.
constexpr float kOutside = 60.f;

std::string text(const char* format, double a, double b) {
    char line[96];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

// How much more often a finger goes for an offer of this role than for any
// other node of the screen.
double weight(const Offer& offer) {
    switch (offer.role) {
        case OfferRole::node:
            return 0.5;
        case OfferRole::play:
            return 3.0;
        case OfferRole::level_button:
            return offer.open ? 3.0 : 1.0;
        case OfferRole::map_home:
            return 0.7;
        case OfferRole::intro_skip:
            return 3.0;
        case OfferRole::object:
            return 2.0;
        case OfferRole::find:
            return 4.0;
        case OfferRole::pause:
            return 1.0;
        case OfferRole::resume:
            return 3.0;
        case OfferRole::to_map:
            return 1.0;
        case OfferRole::restart:
            return 1.0;
        case OfferRole::over_home:
            return 1.0;
        case OfferRole::over_restart:
            return 2.0;
        case OfferRole::cutter:
            return 1.0;
    }
    return 1.0;
}

}  // namespace

// --- the soak target -------------------------------------------------------------

bool SoakTarget::matches(const ScreenOffers& screen) const {
    if (screen.kind != kind || screen.fading) return false;
    return kind != ScreenKind::search && kind != ScreenKind::defusal ? true : screen.level == level;
}

std::string SoakTarget::text() const {
    std::string name = screen_kind_name(kind);
    if (kind == ScreenKind::search || kind == ScreenKind::defusal) name += ":" + std::to_string(level);
    return name;
}

bool parse_soak_target(const std::string& text, SoakTarget* out) {
    SoakTarget target;
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    if (kind == "title")
        target.kind = ScreenKind::title;
    else if (kind == "map")
        target.kind = ScreenKind::map;
    else if (kind == "search")
        target.kind = ScreenKind::search;
    else if (kind == "defusal")
        target.kind = ScreenKind::defusal;
    else
        return false;
    const bool staged = target.kind == ScreenKind::search || target.kind == ScreenKind::defusal;
    if (staged != (colon != std::string::npos)) return false;
    if (staged) {
        const std::string number = text.substr(colon + 1);
        if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos)
            return false;
        target.level = std::atoi(number.c_str());
        if (target.level < 1 || target.level > level_count()) return false;
    }
    *out = target;
    return true;
}

// --- the player ---------------------------------------------------------------------

RandomPlayer::RandomPlayer(std::uint64_t seed, const SoakTarget& soak)
    : random_(seed ^ 0x6d6f6e6b6579ULL), soak_(soak) {}

// Draws from the shared generator, with low included and high not. Adding, removing or moving a
// draw changes what follows it for a given seed.
double RandomPlayer::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

bool RandomPlayer::chance(double p) { return uniform(0.0, 1.0) < p; }

eng::Vec2 RandomPlayer::anywhere() {
    return eng::Vec2(static_cast<float>(uniform(-kOutside, kDesignWidth + kOutside)),
                     static_cast<float>(uniform(-kOutside, kDesignHeight + kOutside)));
}

eng::Vec2 RandomPlayer::near(const eng::Vec2& p, double spread) {
    std::normal_distribution<double> off(0.0, spread);
    return eng::Vec2(p.x + static_cast<float>(off(random_)), p.y + static_cast<float>(off(random_)));
}

eng::Vec2 RandomPlayer::on(const Offer& offer) {
    // 60 percent hit the offer's point exactly, 25 percent fall somewhere in its box and 15
    // percent land around the point.
    const double u = uniform(0.0, 1.0);
    if (u < 0.6) return offer.point;
    if (u < 0.85) {
        return eng::Vec2(static_cast<float>(uniform(offer.box.min_x(), offer.box.max_x())),
                         static_cast<float>(uniform(offer.box.min_y(), offer.box.max_y())));
    }
    return near(offer.point, 30.0);  // near it, perhaps just beside
}

// The weights are all above zero, so null means a screen without offers. The result points into
// screen.offers and must not outlive the screen.
const Offer* RandomPlayer::pick_offer(const ScreenOffers& screen) {
    double total = 0.0;
    for (const Offer& offer : screen.offers) total += weight(offer);
    if (total <= 0.0) return nullptr;
    double at = uniform(0.0, total);
    for (const Offer& offer : screen.offers) {
        // Walks along the weights until the drawn place is used up: with weights 4, 2, 2 and at =
        // 5, the first leaves 1 and the second goes below 0, so the second is picked.
        at -= weight(offer);
        if (at <= 0.0) return &offer;
    }
    return &screen.offers.back();
}

void RandomPlayer::tap(Gesture& g, const eng::Vec2& p) {
    g.lines.push_back(text("tap %.1f %.1f", p.x, p.y));
    g.events += 1;
}

void RandomPlayer::drag(Gesture& g, const eng::Vec2& from, const eng::Vec2& to, int moves) {
    char line[128];
    std::snprintf(line, sizeof line, "drag %.1f %.1f %.1f %.1f %d", from.x, from.y, to.x, to.y, moves);
    g.lines.push_back(line);
    g.events += 1;
}

// Whole frames, written so that the runner rounds them back exactly.
void RandomPlayer::wait(Gesture& g, double seconds) {
    // 0.3 seconds are 18 frames, written as 0.3000. Less than half a frame rounds to 0 and adds no
    // line, so a gesture can still be empty after a wait.
    const long long frames = std::llround(seconds * kFramesPerSecond);
    if (frames <= 0) return;
    char line[48];
    std::snprintf(line, sizeof line, "wait %.4f", static_cast<double>(frames) / kFramesPerSecond);
    g.lines.push_back(line);
}

// Mostly a moment, sometimes long enough for a countdown to run out.
void RandomPlayer::pause_after(Gesture& g) {
    const double u = uniform(0.0, 1.0);
    if (u < 0.65)
        wait(g, uniform(0.0, 0.4));
    else if (u < 0.92)
        wait(g, uniform(0.4, 4.0));
    else if (u < 0.98)
        wait(g, uniform(4.0, 20.0));
    else
        wait(g, uniform(20.0, 70.0));
}

void RandomPlayer::random_drag(Gesture& g, const ScreenOffers& screen) {
    const double m = uniform(0.0, 1.0);
    const int moves = m < 0.1 ? 0 : m < 0.95 ? static_cast<int>(uniform(1, 41)) : static_cast<int>(uniform(100, 301));
    const Offer* cutter = screen.first(OfferRole::cutter);
    if (cutter && chance(0.75)) {
        const double u = uniform(0.0, 1.0);
        eng::Vec2 to;
        if (u < 0.55 && !screen.cuts.empty())
            to = near(screen.cuts.front(), 4.0);
        else if (u < 0.7 && screen.cuts.size() > 1)
            to = near(screen.cuts[1 + random_() % (screen.cuts.size() - 1)], 4.0);
        else
            to = anywhere();
        drag(g, on(*cutter), to, moves);
        return;
    }
    const Offer* from = chance(0.6) ? pick_offer(screen) : nullptr;
    drag(g, from ? on(*from) : anywhere(), anywhere(), moves);
}

// A finger that presses, wanders in a few steps with pauses, and lifts.
void RandomPlayer::slow_finger(Gesture& g, const ScreenOffers& screen) {
    const Offer* offer = chance(0.7) ? pick_offer(screen) : nullptr;
    eng::Vec2 p = offer ? on(*offer) : anywhere();
    g.lines.push_back(text("down %.1f %.1f", p.x, p.y));
    const int steps = 1 + static_cast<int>(random_() % 6);
    for (int i = 0; i < steps; ++i) {
        wait(g, uniform(0.0, 0.3));
        p = chance(0.5) ? near(p, 40.0) : anywhere();
        g.lines.push_back(text("move %.1f %.1f", p.x, p.y));
    }
    wait(g, uniform(0.0, 0.3));
    if (chance(0.2)) p = anywhere();
    g.lines.push_back(text("up %.1f %.1f", p.x, p.y));
    // Counts the down, the moves and the up: 3 steps make 5 events.
    g.events += steps + 2;
}

// The app goes to the background and comes back; time stands still in
// between, and a touch now and then arrives meanwhile.
void RandomPlayer::leave_and_return(Gesture& g) {
    g.lines.push_back("background");
    wait(g, uniform(0.0, 2.0));
    if (chance(0.1)) tap(g, anywhere());
    g.lines.push_back("foreground");
    g.events += 2;
}

Gesture RandomPlayer::play(const ScreenOffers& screen) {
    Gesture g;
    const bool takes_touches = !screen.fading && screen.kind != ScreenKind::loading && screen.kind != ScreenKind::none;
    if (!takes_touches && chance(0.7)) {
        wait(g, uniform(0.05, 1.0));
        if (g.lines.empty()) wait(g, 0.05);
        return g;
    }
    // 55 percent tap an offer, 9 tap anywhere, 18 drag, 6 are a slow finger and 3 leave the app;
    // the last 9 touch nothing and just pause.
    const double u = uniform(0.0, 1.0);
    if (u < 0.55) {
        const Offer* offer = pick_offer(screen);
        tap(g, offer ? on(*offer) : anywhere());
    } else if (u < 0.64) {
        tap(g, anywhere());
    } else if (u < 0.82) {
        random_drag(g, screen);
    } else if (u < 0.88) {
        slow_finger(g, screen);
    } else if (u < 0.91) {
        leave_and_return(g);
    }
    pause_after(g);
    if (chance(0.12)) g.lines.push_back("dump");
    // An empty gesture would leave game time standing still, and main would read the same screen
    // again. 0.05 seconds are 3 frames.
    if (g.lines.empty()) wait(g, 0.05);
    return g;
}

bool RandomPlayer::press(Gesture& g, const ScreenOffers& screen, OfferRole role) {
    const Offer* offer = screen.first(role);
    if (offer) tap(g, offer->point);
    return offer != nullptr;
}

// Where progress has to be made first: the target's level once it is open,
// else the highest open level.
int RandomPlayer::level_to_play(const ScreenOffers& screen) const {
    return target_open(screen) ? soak_.level : screen.unlocked;
}

bool RandomPlayer::target_open(const ScreenOffers& screen) const {
    return soak_.level >= 1 && soak_.level <= screen.unlocked;
}

// On the map: past its intro (its skip pressed, then waits while it flies
// off), then home for the title, else the level to play.
void RandomPlayer::head_through_map(Gesture& g, const ScreenOffers& screen) {
    if (screen.first(OfferRole::intro_skip) && intro_waits_ != 0) {
        if (intro_waits_ < 0) {
            press(g, screen, OfferRole::intro_skip);
            intro_waits_ = 20;
        } else {
            --intro_waits_;
            wait(g, 0.5);
        }
        return;
    }
    if (soak_.kind == ScreenKind::title) {
        press(g, screen, OfferRole::map_home);
        return;
    }
    const int play_level = level_to_play(screen);
    for (const Offer& offer : screen.offers) {
        if (offer.role == OfferRole::level_button && offer.level == play_level) {
            tap(g, offer.point);
            return;
        }
    }
}

// In a stage: played on where that is the way (a search to reach its
// defusal, the highest open level while the target's is still locked), left
// through the pause overlay (or the game-over one) where it is not.
void RandomPlayer::head_through_stage(Gesture& g, const ScreenOffers& screen) {
    const bool staged = soak_.kind == ScreenKind::search || soak_.kind == ScreenKind::defusal;
    const bool ours = staged && screen.level == level_to_play(screen);
    const bool play_on = ours && (soak_.kind == ScreenKind::defusal || !target_open(screen));
    // Back to the same level's search: its restart.
    const bool restart = ours && soak_.kind == ScreenKind::search && screen.kind == ScreenKind::defusal;
    if (screen.first(OfferRole::over_home)) {
        press(g, screen, play_on || restart ? OfferRole::over_restart : OfferRole::over_home);
    } else if (screen.first(OfferRole::resume)) {
        press(g, screen, play_on ? OfferRole::resume : restart ? OfferRole::restart : OfferRole::to_map);
    } else if (!play_on) {
        press(g, screen, OfferRole::pause);
    } else if (screen.kind == ScreenKind::search) {
        press(g, screen, OfferRole::find);
    } else if (const Offer* cutter = screen.first(OfferRole::cutter)) {
        if (!screen.cuts.empty()) drag(g, cutter->point, screen.cuts.front(), 10);
    }
}

// One step of the way to the soak target: through the title and the map to
// the target's level, and on through its stages. A screen the player does
// not know the way through is played at random until it leads somewhere.
Gesture RandomPlayer::head_for_target(const ScreenOffers& screen) {
    Gesture g;
    if (screen.fading) {
        wait(g, 0.25);
        return g;
    }
    switch (screen.kind) {
        case ScreenKind::title:
            press(g, screen, OfferRole::play);
            break;
        case ScreenKind::map:
            head_through_map(g, screen);
            break;
        case ScreenKind::search:
        case ScreenKind::defusal:
            head_through_stage(g, screen);
            break;
        case ScreenKind::other:
            return play(screen);
        default:
            break;
    }
    wait(g, 0.3);
    return g;
}

Gesture RandomPlayer::next(const ScreenOffers& screen) {
    // Off the map the count starts anew, so the next visit taps skip again.
    if (screen.kind != ScreenKind::map) intro_waits_ = -1;
    if (soak_.kind == ScreenKind::none || soak_.matches(screen)) return play(screen);
    return head_for_target(screen);
}
