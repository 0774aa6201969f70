/*
 * Draws a single tree: the counts restart, the walk draws it through the shared back end, then the
 * viewport is released.
 */
#include "hosts/desktop/frame_renderer.h"

#include <utility>

namespace desktop {

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::string fallback_font)
    : backend_(renderer, std::move(fallback_font)), walk_(backend_) {}

void FrameRenderer::draw_tree(const eng::Node* root) {
    backend_.reset_stats();
    walk_.draw_tree(root);
    backend_.release_viewport();
}

}  // namespace desktop
