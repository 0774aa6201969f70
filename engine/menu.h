#pragma once
// Image buttons. A menu takes a touch that begins inside one of its enabled
// items (also an item without a callback) and swallows it; the item's
// callback fires when that touch ends inside the same item; sliding off
// fires nothing. Items are hit-tested where they stand at the moment of the
// touch, also while they move. One touch at a time holds an item; another
// finger that lands on an item meanwhile is swallowed and fires nothing.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "node.h"

namespace eng {

class Texture;
class TouchListener;
struct Touch;

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    static MenuItemImage* create(const std::string& normal_image, const std::string& selected_image,
                                 Callback callback = nullptr);
    bool init() override { return true; }
    const char* kind() const override { return "menu-item"; }

    const std::string& normal_image() const { return normal_; }
    const std::string& selected_image() const { return selected_; }
    // The image drawn now: the selected one while a touch holds the item.
    const std::string& image_file() const { return selected_state_ ? selected_ : normal_; }
    void set_callback(Callback callback) { callback_ = std::move(callback); }
    bool has_callback() const { return static_cast<bool>(callback_); }
    void set_enabled(bool e) { enabled_ = e; }
    bool enabled() const { return enabled_; }
    bool selected() const { return selected_state_; }
    void set_selected(bool s) { selected_state_ = s; }
    void activate();

protected:
    MenuItemImage() = default;

private:
    std::string normal_;
    std::string selected_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_state_ = false;
};

class Menu : public Node {
public:
    static Menu* create(std::initializer_list<MenuItemImage*> items);
    static Menu* create_with_item(MenuItemImage* item);
    bool init() override;
    const char* kind() const override { return "menu"; }
    void set_enabled(bool e) { enabled_ = e; }
    bool enabled() const { return enabled_; }
    // The item under a point given in world (scene) coordinates, or null.
    MenuItemImage* item_at(const Vec2& world_point) const;

protected:
    Menu() = default;
    ~Menu() override;

private:
    bool on_began(const Touch& touch);
    void on_moved(const Touch& touch);
    void on_ended(const Touch& touch);
    void on_cancelled(const Touch& touch);
    void let_go();
    TouchListener* listener_ = nullptr;
    MenuItemImage* held_ = nullptr;
    int held_touch_ = 0;  // id of the touch that holds held_
    bool enabled_ = true;
};

}  // namespace eng
