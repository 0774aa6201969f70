#pragma once
// What every screen of the game shares: design scaling onto the 1024 x 768
// canvas, the one-by-one touch listener, member callbacks for the scheduler,
// and the factories.
//
// The shape of a screen, the one a new screen copies (screens/ holds the
// title, the level map and the loading screen; a stage builds on the same
// shape through stages/named_stage.h):
//
//   class Credits_Screen : public Screen<Credits_Screen> {
//   public:
//       static constexpr const char* kClassName = "Credits_Screen";
//       bool build();  // eng::Layer::init() first; false only when it fails
//       eng::Sprite* backButton = nullptr;  // the nodes it changes later
//   protected:
//       void touch_pressed() override;  // its buttons, touchPoint set
//   };
//
// Screen gives it create() and scene(); kClassName is the name its scene
// runs under (the headless runner's "scene" lines). build() reads the design
// scale, calls listen_for_touches() when the screen takes touches, and lays
// the screen out with add_scaled_sprite and add_image_menu; a button opens
// the next screen with show_scene(Next::scene()) or show_scene_fade. The
// source goes into screens/sources.cmake and its images into
// assets/manifest.txt.
#include <string>

#include "engine/engine.h"

constexpr float kDesignWidth = 1024.f;
constexpr float kDesignHeight = 768.f;

// Window units per design point on each axis: the canvas stretched to the
// window, as the screens lay themselves out and as scripts give their points.
eng::Vec2 design_scale(const eng::Size& window);

class ScreenLayer : public eng::Layer {
public:
    // Last touch location in drawing coordinates.
    eng::Vec2 touchPoint;
    eng::Size windowSize;
    float designScaleX = 1.f;
    float designScaleY = 1.f;

    // (x * designScaleX, y * designScaleY), in single precision.
    eng::Vec2 design_point(float x, float y) const;
    // Reads the window size (or the visible size) and sets the two scales.
    void read_design_scale(bool use_visible_size = false);
    // Scales a node by (designScaleX, designScaleY).
    void scale_by_design(eng::Node* node) const;
    // Scales a node by (f * designScaleX, f * designScaleY).
    void scale_by_design(eng::Node* node, float factor) const;
    // The centre of windowSize.
    eng::Vec2 window_centre() const;
    // Writes "Width=%f" and "Height=%f" with windowSize.
    void log_window_size() const;

    // A sprite from file, scaled by the design scales, placed at a point in
    // window units and added to this screen.
    eng::Sprite* add_scaled_sprite(const std::string& file, const eng::Vec2& position);
    // A one-item image menu (the same image when pressed), its item scaled by
    // the design scales, the menu itself unscaled at position, added to this
    // screen at z. *item receives the item when item is not null.
    eng::Menu* add_image_menu(const std::string& file, const eng::Vec2& position, eng::MenuItemImage::Callback callback,
                              eng::MenuItemImage** item = nullptr, int z = 0);

    // One-by-one listener on this layer, not swallowing, bound to the three
    // callbacks below.
    void listen_for_touches();
    // Stores the touch in touchPoint, then asks touch_pressed; returns true.
    virtual bool touch_began(const eng::Touch& touch);
    // Stores the touch in touchPoint and logs "X==>%f,Y==%f".
    virtual void touch_moved(const eng::Touch& touch);
    virtual void touch_ended(const eng::Touch& touch);

    // Schedules a member function (void(float)) under its own name.
    template <class T>
    void schedule_member(const std::string& key, void (T::*method)(float), float interval) {
        T* self = static_cast<T*>(this);
        schedule(
            key, [self, method](float dt) { (self->*method)(dt); }, interval);
    }
    template <class T>
    void schedule_member_once(const std::string& key, void (T::*method)(float), float delay) {
        T* self = static_cast<T*>(this);
        schedule_once(
            key, [self, method](float dt) { (self->*method)(dt); }, delay);
    }

protected:
    // The screen's own button tests, with touchPoint already set.
    virtual void touch_pressed() {}
};

// Allocates without throwing, builds, hands the screen to the autorelease
// pool; null when allocation or build fails.
template <class T>
T* create_screen() {
    return eng::make_autoreleased_by<T>(&T::build);
}

// A new scene holding a new screen; null (with a log line) when the screen
// could not be made, so the caller keeps the running scene.
eng::Scene* wrap_in_scene(eng::Layer* screen, const char* class_name);

template <class T>
eng::Scene* make_screen_scene(const char* class_name) {
    return wrap_in_scene(T::create(), class_name);
}

// The factories of a screen class Self, named in Self::kClassName, over the
// layer class Base (ScreenLayer, or a stage's class; see the top of this file).
template <class Self, class Base = ScreenLayer>
class Screen : public Base {
public:
    // The screen built and in the autorelease pool; null when its build fails.
    static Self* create() { return create_screen<Self>(); }
    // A new scene holding a new screen; null when the screen could not be made.
    static eng::Scene* scene() { return make_screen_scene<Self>(Self::kClassName); }

protected:
    using Base::Base;
};

// Replace the running scene; a null scene changes nothing.
void show_scene(eng::Scene* scene);
void show_scene_fade(float duration, eng::Scene* scene);
