#pragma once
// The scene-graph node. Children are retained by their parent and released
// when removed or when the parent goes. A node is "running" while it is part
// of the running scene (or of a scene that is fading in or out); only running
// nodes have their scheduled callbacks and actions advanced.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace eng {

class Action;
class Scene;

class Node : public Ref {
public:
    using Callback = std::function<void(float elapsed)>;

    static Node* create();
    virtual bool init() { return true; }

    // Short name of what the node is, for dumps: "node", "scene", "layer",
    // "sprite", "label", "menu", "menu-item", "progress-timer", "particles".
    virtual const char* kind() const { return "node"; }
    // Free-form name; the game gives its screens their class name.
    void set_name(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }

    // --- transform --------------------------------------------------------
    void set_position(const Vec2& p) { position_ = p; }
    void set_position(float x, float y) { position_ = Vec2(x, y); }
    const Vec2& position() const { return position_; }
    void set_anchor_point(const Vec2& a) { anchor_ = a; }
    const Vec2& anchor_point() const { return anchor_; }
    void set_content_size(const Size& s) { content_size_ = s; }
    const Size& content_size() const { return content_size_; }
    void set_scale(float s) {
        scale_x_ = s;
        scale_y_ = s;
    }
    void set_scale(float sx, float sy) {
        scale_x_ = sx;
        scale_y_ = sy;
    }
    void set_scale_x(float s) { scale_x_ = s; }
    void set_scale_y(float s) { scale_y_ = s; }
    float scale_x() const { return scale_x_; }
    float scale_y() const { return scale_y_; }
    // Degrees, clockwise on screen.
    void set_rotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }

    // Content rectangle (0, 0, w, h) -> parent coordinates.
    Affine node_to_parent_transform() const;
    // Content coordinates -> coordinates of the scene at the root.
    Affine node_to_world_transform() const;
    Vec2 convert_to_node_space(const Vec2& world) const;
    Vec2 convert_to_world_space(const Vec2& local) const;
    // Axis-aligned box of the content rectangle under position, anchor,
    // scale and rotation, in the parent's coordinates. Opacity and
    // visibility play no part.
    Rect bounding_box() const;

    // --- look -------------------------------------------------------------
    void set_visible(bool v) { visible_ = v; }
    bool visible() const { return visible_; }
    void set_opacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t opacity() const { return opacity_; }
    void set_color(const Color3B& c) { color_ = c; }
    const Color3B& color() const { return color_; }
    void set_tag(int t) { tag_ = t; }
    int tag() const { return tag_; }

    // --- tree ---------------------------------------------------------------
    // Retains the child. Children draw by z, then by order of arrival.
    void add_child(Node* child);
    void add_child(Node* child, int z);
    void add_child(Node* child, int z, int tag);
    void remove_child(Node* child);
    void remove_all_children();
    void remove_from_parent();
    // Changes the child's z; it counts as arriving anew among equal z.
    void reorder_child(Node* child, int z);
    int local_z() const { return local_z_; }
    std::uint64_t order_of_arrival() const { return arrival_; }
    Node* parent() const { return parent_; }
    // Sorted in drawing order (z, then arrival).
    const std::vector<Node*>& children() const;
    Node* child_by_tag(int tag) const;
    // The scene at the root of this node's tree, or null.
    Scene* scene() const;

    bool running() const { return running_; }
    // Called when the node starts / stops being part of a running scene.
    virtual void on_enter();
    virtual void on_exit();

    // --- actions ------------------------------------------------------------
    // The node retains the action until it is done or stopped. Running an
    // action never stops the node's other actions. An action run before the
    // node is running starts on the node's first running frame.
    Action* run_action(Action* action);
    void stop_action(Action* action);
    void stop_all_actions();
    std::size_t running_action_count() const;

    // --- scheduler ----------------------------------------------------------
    // Repeating callback under a key. The first call comes one interval after
    // the node is running (or after this call, when it already runs).
    // Scheduling a key that is already scheduled changes only its interval.
    void schedule(const std::string& key, Callback callback, float interval);
    // One-shot callback after delay seconds; delay 0 runs on the next update,
    // never inside this call.
    void schedule_once(const std::string& key, Callback callback, float delay);
    // Unscheduling what is not scheduled does nothing; a callback may
    // unschedule itself.
    void unschedule(const std::string& key);
    void unschedule_all();
    bool is_scheduled(const std::string& key) const;

    // Used by actions: a property last written by an action started later is
    // never overwritten by an action started earlier, so overlapping moves
    // end on the target of the one started last.
    enum class Animated { position, scale, rotation, visibility, image, count };
    bool claim(Animated what, std::uint64_t action_serial);

    // Called by the director for nodes that asked for a per-frame update.
    virtual void update(float /*dt*/) {}
    void schedule_update();
    void unschedule_update();

protected:
    Node();
    ~Node() override;

private:
    friend class Director;
    void sort_children() const;
    void set_running_recursive(bool running);

    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    Size content_size_;
    float scale_x_ = 1.f;
    float scale_y_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = -1;
    int local_z_ = 0;
    std::uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool children_dirty_ = false;
    bool running_ = false;
    std::uint64_t claims_[static_cast<int>(Animated::count)] = {};
};

}  // namespace eng
