#include "menu.h"

#include "director.h"
#include "texture_cache.h"
#include "touch.h"

namespace eng {

MenuItemImage* MenuItemImage::create(const std::string& normal_image, const std::string& selected_image,
                                     Callback callback) {
    MenuItemImage* item = new (std::nothrow) MenuItemImage();
    if (!item) return nullptr;
    item->normal_ = normal_image;
    item->selected_ = selected_image.empty() ? normal_image : selected_image;
    item->callback_ = std::move(callback);
    item->set_anchor_point(Vec2(0.5f, 0.5f));
    item->set_content_size(TextureCache::instance().add_image(normal_image)->size());
    if (!item->init()) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (and its menu) from the tree.
    retain();
    callback_(this);
    release();
}

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    Menu* menu = new (std::nothrow) Menu();
    if (!menu) return nullptr;
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    for (MenuItemImage* item : items) {
        if (item) menu->add_child(item);
    }
    menu->autorelease();
    return menu;
}

Menu* Menu::create_with_item(MenuItemImage* item) { return create({item}); }

bool Menu::init() {
    if (!Node::init()) return false;
    const Size window = Director::instance().window_size();
    set_anchor_point(Vec2());
    set_content_size(Size());
    set_position(window.width / 2.f, window.height / 2.f);
    TouchListener* listener = TouchListener::create();
    if (!listener) return false;
    listener->swallow = true;
    listener->on_began = [this](const Touch& t) { return on_began(t); };
    listener->on_moved = [this](const Touch& t) { on_moved(t); };
    listener->on_ended = [this](const Touch& t) { on_ended(t); };
    listener->on_cancelled = [this](const Touch& t) { on_cancelled(t); };
    Director::instance().event_dispatcher().add_listener(listener, this);
    listener_ = listener;
    return true;
}

Menu::~Menu() {
    // The dispatcher drops the listener when the node goes (Node's
    // destructor); only a held item needs letting go here.
    if (held_) held_->release();
}

namespace {

bool contains(const MenuItemImage* item, const Node* menu, const Vec2& world_point) {
    // Where the item stands now, in the menu's space.
    return item->bounding_box().contains_point(menu->convert_to_node_space(world_point));
}

}  // namespace

MenuItemImage* Menu::item_at(const Vec2& world_point) const {
    const Vec2 local = convert_to_node_space(world_point);
    const std::vector<Node*>& items = children();
    // Top-drawn first.
    for (std::size_t i = items.size(); i-- > 0;) {
        MenuItemImage* item = dynamic_cast<MenuItemImage*>(items[i]);
        if (!item || !item->enabled() || !item->visible()) continue;
        if (item->bounding_box().contains_point(local)) return item;
    }
    return nullptr;
}

bool Menu::on_began(const Touch& touch) {
    // The same id beginning again means the end of its last touch was lost.
    if (held_ && touch.id == held_touch_) let_go();
    if (!enabled_) return false;
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    MenuItemImage* item = item_at(touch.location);
    if (!item) return false;
    // A second finger on an item while another holds one: taken, so that
    // nothing under the menu sees it, but it fires nothing.
    if (held_) return true;
    item->retain();
    held_ = item;
    held_touch_ = touch.id;
    item->set_selected(true);
    return true;
}

void Menu::on_moved(const Touch& touch) {
    if (held_ && touch.id == held_touch_) held_->set_selected(contains(held_, this, touch.location));
}

void Menu::on_ended(const Touch& touch) {
    if (!held_ || touch.id != held_touch_) return;
    MenuItemImage* item = held_;
    held_ = nullptr;
    const bool inside = item->parent() == this && contains(item, this, touch.location);
    item->set_selected(false);
    // activate() may destroy this menu: nothing touches it afterwards.
    if (inside) item->activate();
    item->release();
}

void Menu::on_cancelled(const Touch& touch) {
    if (held_ && touch.id == held_touch_) let_go();
}

void Menu::let_go() {
    MenuItemImage* item = held_;
    held_ = nullptr;
    item->set_selected(false);
    item->release();
}

}  // namespace eng
