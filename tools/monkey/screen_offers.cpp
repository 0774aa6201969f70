/*
 * Turns the node tree of the running screen into a list of offers, each with a role, a box and a
 * point to tap. read_running_screen tells the kind of screen by its class and calls the reading
 * function for that kind, which adds the known controls through a Reader and marks their nodes. A
 * last pass adds the remaining images as plain nodes and skips the marked ones, so it has to come
 * after the typed pass. Nodes are tested against the window in window units and stored in design
 * points.
 */
#include "tools/monkey/screen_offers.h"

#include <algorithm>

#include "common/game_state.h"
#include "common/screen.h"
#include "engine/engine.h"
#include "screens/home_screen.h"
#include "screens/level_screen.h"
#include "screens/loading_screen.h"
#include "stages/defusal/defusal_stage.h"
#include "stages/search/search_stage.h"

namespace {

struct Canvas {
    float sx = 1.f, sy = 1.f;  // window units per design point
    eng::Rect window;          // in window units

    // Divides by the scale of each axis on its own: with sx 2 and sy 1.5, the window point 300,300
    // becomes 150,200.
    eng::Rect to_design(const eng::Rect& r) const {
        return eng::Rect(r.origin.x / sx, r.origin.y / sy, r.size.width / sx, r.size.height / sy);
    }
};

Canvas canvas() {
    const eng::Size window = eng::Director::instance().window_size();
    Canvas c;
    const eng::Vec2 scale = design_scale(window);
    c.sx = scale.x;
    c.sy = scale.y;
    c.window = eng::Rect(0.f, 0.f, window.width, window.height);
    return c;
}

// The node's box in window units.
eng::Rect world_box(const eng::Node* node) {
    // bounding_box is in the parent's space, so the parent's transform takes it to the window, not
    // the node's own.
    const eng::Rect box = node->bounding_box();
    return node->parent() ? node->parent()->node_to_world_transform().apply(box) : box;
}

// One hidden ancestor hides the whole branch, so the walk goes up to the root.
bool shown(const eng::Node* node) {
    for (; node; node = node->parent())
        if (!node->visible()) return false;
    return true;
}

eng::Vec2 centre(const eng::Rect& r) { return eng::Vec2(r.mid_x(), r.mid_y()); }

// Writes into a ScreenOffers it only refers to, which must outlive it.
class Reader {
public:
    explicit Reader(ScreenOffers& out) : out_(out), canvas_(::canvas()) {}

    // An offer for a node that stands (at least partly) in the window.
    Offer* add(const eng::Node* node, OfferRole role) {
        // Null and hidden nodes are dropped here, so callers pass controls without checking
        // whether they are up.
        if (!node || !shown(node)) return nullptr;
        const eng::Rect box = world_box(node);
        if (box.size.width <= 0.f || box.size.height <= 0.f || !box.intersects_rect(canvas_.window)) return nullptr;
        Offer offer;
        offer.role = role;
        offer.box = canvas_.to_design(box);
        offer.point = centre(offer.box);
        out_.offers.push_back(offer);
        // The pointer goes into a growing vector: use it before the next add, which may move the
        // elements.
        return &out_.offers.back();
    }

    // Every sprite and menu item under the screen that no typed offer
    // covers already.
    void add_other_nodes(const eng::Node* node) {
        // Descends into typed nodes too, as an untyped image may sit below them. The starting node
        // itself gets no offer.
        for (const eng::Node* child : node->children()) {
            const bool image =
                dynamic_cast<const eng::Sprite*>(child) || dynamic_cast<const eng::MenuItemImage*>(child);
            if (image && !typed(child)) add(child, OfferRole::node);
            add_other_nodes(child);
        }
    }

    // Marking is apart from adding: a control that add was not given or refused, such as the
    // cutter after the explosion, must not come back as a plain node.
    void mark_typed(const eng::Node* node) { typed_.push_back(node); }
    const Canvas& canvas() const { return canvas_; }

private:
    bool typed(const eng::Node* node) const { return std::find(typed_.begin(), typed_.end(), node) != typed_.end(); }

    ScreenOffers& out_;
    Canvas canvas_;
    std::vector<const eng::Node*> typed_;
};

void read_title(const Home_Screen& screen, Reader& read) {
    read.add(screen.playButton, OfferRole::play);
    read.mark_typed(screen.playButton);
}

// Which levels are open is the player's progress, as the map reads it.
void read_map(const Level_Screen& screen, int unlocked, Reader& read) {
    for (std::size_t i = 0; i < screen.levelButtons.size(); ++i) {
        const eng::Sprite* button = screen.levelButtons[i];
        if (Offer* offer = read.add(button, OfferRole::level_button)) {
            // Buttons count from 0 and levels from 1: with 3 unlocked, indexes 0 to 2 are levels 1
            // to 3 and open.
            offer->level = static_cast<int>(i) + 1;
            offer->open = offer->level <= unlocked;
        }
        read.mark_typed(button);
    }
    read.add(screen.homeButton, OfferRole::map_home);
    read.mark_typed(screen.homeButton);
    read.add(screen.introSkipItem, OfferRole::intro_skip);
    read.mark_typed(screen.introSkipItem);
}

// The pause and game-over overlays every stage shares; the newest of each.
void read_overlays(const StageLayer& stage, Reader& read) {
    const std::pair<const eng::Node*, OfferRole> overlay[] = {
        {stage.pausePlayItem, OfferRole::resume},
        {stage.pauseMapItem, OfferRole::to_map},
        {stage.pauseRefreshItem, OfferRole::restart},
        {stage.gameOverHomeItem, OfferRole::over_home},
        {stage.gameOverRefreshItem, OfferRole::over_restart},
    };
    for (const auto& item : overlay) {
        read.add(item.first, item.second);
        read.mark_typed(item.first);
    }
}

void read_search(const SearchStage& stage, Reader& read) {
    const SearchLevel& level = stage.level();
    const bool objects_answer = !stage.gameOver || !level.gateObjectsOnGameOver;
    std::vector<eng::Rect> earlier;
    for (const SearchObjectRow& row : level.chain) {
        const eng::Sprite* sprite = stage.sceneSprites[static_cast<std::size_t>(row.tested)];
        // A bomb counts only in the row of the place where it was put. After a game over on a
        // level that gates its objects, no row is a find.
        const bool hides = objects_answer && stage.placed[row.bomb][row.place] && !stage.found[row.bomb];
        if (Offer* offer = read.add(sprite, hides ? OfferRole::find : OfferRole::object)) {
            // The chain tests its rows in order: find a point of this box
            // that no earlier row's box takes first.
            const eng::Rect box = offer->box;
            bool placed = false;
            // Tries a 5 by 5 grid at 10, 30, 50, 70 and 90 percent of each side: i = 7 is column
            // 2, row 1, so 50 percent across and 30 percent from min_y. If earlier boxes take all
            // 25, the centre set by add stays.
            for (int i = 0; i < 25 && !placed; ++i) {
                const eng::Vec2 p(box.min_x() + box.size.width * (0.1f + 0.2f * static_cast<float>(i % 5)),
                                  box.min_y() + box.size.height * (0.1f + 0.2f * static_cast<float>(i / 5)));
                placed = std::none_of(earlier.begin(), earlier.end(),
                                      [&p](const eng::Rect& r) { return r.contains_point(p); });
                if (placed) offer->point = p;
            }
            // The box joins the list after its own search, or it would rule out its own points.
            earlier.push_back(box);
        }
        read.mark_typed(sprite);
    }
    read.add(stage.pauseButton, OfferRole::pause);
    read.mark_typed(stage.pauseButton);
    read_overlays(stage, read);
}

void read_defusal(const DefusalStage& stage, ScreenOffers& out, Reader& read) {
    if (!stage.exploded) read.add(stage.cutter, OfferRole::cutter);
    read.mark_typed(stage.cutter);
    read.add(stage.pauseButton, OfferRole::pause);
    read.mark_typed(stage.pauseButton);
    read_overlays(stage, read);
    // The cut point lies kCutBoxOffset window units left of the finger.
    const Canvas& c = read.canvas();
    for (int k = 0; k < kWireCount; ++k) {
        // Starts at the chosen wire and wraps round: with four wires and chosenWire 2 the order is
        // 2, 3, 0, 1. Wires without a hit box are left out, so an index in cuts is no wire number.
        const int wire = (stage.chosenWire + k) % kWireCount;
        const eng::Sprite* hit = stage.wires[wire].hitBox;
        if (!hit) continue;
        const eng::Rect box = world_box(hit);
        // The offset is in window units, so it is added before dividing by the scale.
        out.cuts.push_back(eng::Vec2((box.mid_x() + kCutBoxOffset) / c.sx, box.mid_y() / c.sy));
    }
}

}  // namespace

const Offer* ScreenOffers::first(OfferRole role) const {
    for (const Offer& offer : offers)
        if (offer.role == role) return &offer;
    return nullptr;
}

ScreenOffers read_running_screen() {
    ScreenOffers out;
    const eng::Director& director = eng::Director::instance();
    out.fading = director.in_transition();
    // Set before the early return, so it is filled in even without a running screen.
    out.unlocked = unlocked_level_count(Level_Selection);
    const eng::Scene* scene = director.running_scene();
    if (!scene || scene->children().empty()) return out;
    const eng::Node* screen = scene->children().front();
    out.name = screen->name();

    Reader read(out);
    if (dynamic_cast<const LoadingScreen*>(screen)) {
        out.kind = ScreenKind::loading;
    } else if (auto* title = dynamic_cast<const Home_Screen*>(screen)) {
        out.kind = ScreenKind::title;
        read_title(*title, read);
    } else if (auto* map = dynamic_cast<const Level_Screen*>(screen)) {
        out.kind = ScreenKind::map;
        read_map(*map, out.unlocked, read);
    } else if (auto* search = dynamic_cast<const SearchStage*>(screen)) {
        out.kind = ScreenKind::search;
        out.level = search->level().number;
        read_search(*search, read);
    } else if (auto* defusal = dynamic_cast<const DefusalStage*>(screen)) {
        out.kind = ScreenKind::defusal;
        out.level = defusal->level().number;
        read_defusal(*defusal, out, read);
    } else {
        out.kind = ScreenKind::other;
    }
    read.add_other_nodes(screen);
    return out;
}

const char* screen_kind_name(ScreenKind kind) {
    // There is no default case, so a compiler that checks switches can point out a kind without a
    // name.
    switch (kind) {
        case ScreenKind::none:
            return "none";
        case ScreenKind::loading:
            return "loading";
        case ScreenKind::title:
            return "title";
        case ScreenKind::map:
            return "map";
        case ScreenKind::search:
            return "search";
        case ScreenKind::defusal:
            return "defusal";
        case ScreenKind::other:
            return "other";
    }
    return "other";
}
