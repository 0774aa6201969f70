/*
 * Holds the current application and the view attributes in function-local statics, built on first
 * use, so even an Application constructed before main() can register itself.
 */
#include "application.h"

#include "director.h"

namespace eng {
namespace {

Application*& current() {
    static Application* app = nullptr;
    return app;
}

ViewAttributes& attributes() {
    static ViewAttributes a;
    return a;
}

}  // namespace

GLView* GLView::create(const std::string& title) { return make_autoreleased<GLView>(title); }

void GLView::set_view_attributes(const ViewAttributes& a) { attributes() = a; }

const ViewAttributes& GLView::view_attributes() { return attributes(); }

Application::Application() { current() = this; }

Application::~Application() {
    // A later Application may have taken the slot; then it keeps it.
    if (current() == this) current() = nullptr;
}

Application* Application::instance() { return current(); }

void Application::set_animation_interval(double seconds) { Director::instance().set_animation_interval(seconds); }

}  // namespace eng
