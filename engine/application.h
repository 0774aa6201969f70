#pragma once
// The application base class the host drives, and the drawing view.
#include <string>

#include "geometry.h"
#include "ref.h"

namespace eng {

struct ViewAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The drawing surface. On the desktop the host's back end draws into the
// window it stands for; headless it is only a record.
class GLView : public Ref {
public:
    static GLView* create(const std::string& title);
    bool init() { return true; }
    const std::string& title() const { return title_; }
    static void set_view_attributes(const ViewAttributes& attributes);
    static const ViewAttributes& view_attributes();

private:
    explicit GLView(const std::string& title) : title_(title) {}
    template <class T, class SetUp, class... A>
    friend T* make_autoreleased_by(SetUp, A&&...);
    std::string title_;
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* instance();

    // The hooks the host calls, in this order of a life: view_attributes
    // once, app_started once, then app_to_background / app_to_foreground.
    virtual void view_attributes() = 0;
    virtual bool app_started() = 0;
    virtual void app_to_background() = 0;
    virtual void app_to_foreground() = 0;
    virtual void set_animation_interval(double seconds);
};

}  // namespace eng
