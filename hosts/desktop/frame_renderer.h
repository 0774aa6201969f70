#pragma once
// Draws what the director shows into an SDL renderer: the scene graph in
// drawing order with position, anchor, scale, rotation, opacity, colour and
// visibility, the fade through black, labels, bar and radial progress
// timers and particles. Works on any SDL renderer, the software one on a
// plain surface included, which is how screenshots and tests draw.
//
// Children with a negative z are drawn before their parent, the rest after.
// Opacity and colour are each node's own, except that a menu passes its
// opacity on to its items. Images missing from the asset folder are drawn
// as stand-ins (see stand_in.h).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/geometry.h"

namespace eng {
class Node;
class Sprite;
class Label;
class MenuItemImage;
class ProgressTimer;
class ParticleSystem;
class Texture;
}  // namespace eng

namespace desktop {

// What the last frame drew: quads that reached the window and the pixels
// they covered, clipped to it (a full-window image is the window's pixel
// count once).
struct DrawStats {
    int quads = 0;
    double pixels = 0.0;
};

// Debian's fonts-dejavu-core.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FrameRenderer {
public:
    // The renderer is not owned and must outlive this object.
    explicit FrameRenderer(SDL_Renderer* renderer, std::string fallback_font = kFallbackFont);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Clears to black and draws the running scene (in the first half of a
    // fade, the outgoing one) and the fade's black over it.
    void draw_frame();
    // Draws one tree over what is there, in the director's window units.
    void draw_tree(const eng::Node* root);
    // Since the start of the last draw_frame (or draw_tree outside a frame).
    const DrawStats& stats() const { return stats_; }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t last_used = 0;
    };

    void begin_tree();
    void draw_node(const eng::Node* node, float inherited_opacity);
    void draw_self(const eng::Node* node, float opacity);
    void draw_image(const eng::Node* node, eng::Texture* texture, float opacity);
    void draw_label(const eng::Label* label, float opacity);
    void draw_progress(const eng::ProgressTimer* timer, float opacity);
    void draw_particles(const eng::ParticleSystem* system, float opacity);

    // uv0 is the region's top left in the texture, uv1 its bottom right.
    void draw_quad(SDL_Texture* texture, const eng::Affine& world, const eng::Rect& content, float u0, float v0,
                   float u1, float v1, SDL_Color color);
    SDL_FPoint to_pixels(const eng::Vec2& world) const;
    SDL_Color tint(const eng::Node* node, float opacity) const;

    // The texture an image name draws with: the file's, or its stand-in.
    SDL_Texture* image_texture(eng::Texture* texture);
    SDL_Texture* stand_in_texture(const std::string& file, const eng::Size& size);
    SDL_Texture* particle_texture(const std::string& file);
    TTF_Font* font(const std::string& file, int pixel_size);
    void forget_unused_text();
    // Adds a quad, corners in window pixels in order around it, to stats_.
    void count_quad(const SDL_FPoint (&corners)[4]);

    SDL_Renderer* renderer_;
    std::string fallback_font_;
    bool ttf_ready_ = false;
    float scale_x_ = 1.f, scale_y_ = 1.f, view_height_ = 768.f;
    float output_w_ = 1024.f, output_h_ = 768.f;
    bool in_frame_ = false;
    DrawStats stats_;
    std::uint64_t frame_ = 0;
    std::map<std::string, SDL_Texture*> images_;  // by path; null when unreadable
    std::map<std::string, SDL_Texture*> stand_ins_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> font_reported_;
    std::map<std::string, CachedText> texts_;
    SDL_Texture* soft_dot_ = nullptr;
};

}  // namespace desktop
