/*
 * Maps the design canvas onto the window and gives screens their common nodes, touch handling and
 * scene changes. read_design_scale stores the window size and the two scales that the placing and
 * scaling helpers use, so it comes before them; until then both scales are 1. A touch is stored in
 * touchPoint before the screen's own tests run. A screen that could not be made travels on as a
 * null scene, which the show functions ignore.
 */
#include "common/screen.h"

#include <utility>

eng::Vec2 ScreenLayer::design_point(float x, float y) const { return eng::Vec2(x * designScaleX, y * designScaleY); }

// The axes scale apart, so a picture may stretch: a 2048 x 1152 window gives (2, 1.5), and design
// point (100, 100) lands at (200, 150).
eng::Vec2 design_scale(const eng::Size& window) {
    return eng::Vec2(window.width / kDesignWidth, window.height / kDesignHeight);
}

void ScreenLayer::read_design_scale(bool use_visible_size) {
    eng::Director& director = eng::Director::instance();
    windowSize = use_visible_size ? director.visible_size() : director.window_size();
    const eng::Vec2 scale = design_scale(windowSize);
    designScaleX = scale.x;
    designScaleY = scale.y;
}

void ScreenLayer::scale_by_design(eng::Node* node) const { node->set_scale(designScaleX, designScaleY); }

void ScreenLayer::scale_by_design(eng::Node* node, float factor) const {
    node->set_scale(factor * designScaleX, factor * designScaleY);
}

eng::Vec2 ScreenLayer::window_centre() const { return eng::Vec2(windowSize.width / 2.f, windowSize.height / 2.f); }

void ScreenLayer::log_window_size() const {
    eng::log("Width=%f", windowSize.width);
    eng::log("Height=%f", windowSize.height);
}

eng::Sprite* ScreenLayer::add_scaled_sprite(const std::string& file, const eng::Vec2& position) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    scale_by_design(sprite);
    sprite->set_position(position);
    add_child(sprite);
    return sprite;
}

eng::Menu* ScreenLayer::add_image_menu(const std::string& file, const eng::Vec2& position,
                                       eng::MenuItemImage::Callback callback, eng::MenuItemImage** item, int z) {
    eng::MenuItemImage* made = eng::MenuItemImage::create(file, file, std::move(callback));
    scale_by_design(made);
    eng::Menu* menu = eng::Menu::create_with_item(made);
    menu->set_position(position);
    add_child(menu, z);
    if (item) *item = made;
    return menu;
}

void ScreenLayer::listen_for_touches() {
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->swallow = false;
    // The callbacks hold a bare pointer to this layer and call virtual members, so a subclass's
    // override is what runs.
    listener->on_began = [this](const eng::Touch& t) { return touch_began(t); };
    listener->on_moved = [this](const eng::Touch& t) { touch_moved(t); };
    listener->on_ended = [this](const eng::Touch& t) { touch_ended(t); };
    eng::Director::instance().event_dispatcher().add_listener(listener, this);
}

bool ScreenLayer::touch_began(const eng::Touch& touch) {
    // Stored before the call below, as touch_pressed takes no argument and reads touchPoint.
    touchPoint = touch.location;
    touch_pressed();
    return true;
}

void ScreenLayer::touch_moved(const eng::Touch& touch) {
    touchPoint = touch.location;
    eng::log("X==>%f,Y==%f", touchPoint.x, touchPoint.y);
}

void ScreenLayer::touch_ended(const eng::Touch& touch) { touchPoint = touch.location; }

eng::Scene* wrap_in_scene(eng::Layer* screen, const char* class_name) {
    if (!screen) {
        eng::log("could not create %s; keeping the running screen", class_name);
        return nullptr;
    }
    screen->set_name(class_name);
    eng::Scene* scene = eng::Scene::create();
    scene->add_child(screen);
    return scene;
}

void show_scene(eng::Scene* scene) {
    if (scene) eng::Director::instance().replace_scene(scene);
}

void show_scene_fade(float duration, eng::Scene* scene) {
    if (scene) eng::Director::instance().replace_scene_fade(duration, scene);
}
