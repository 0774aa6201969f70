#pragma once
// Draws what the director shows into an SDL renderer: the scene graph in
// drawing order with position, anchor, scale, rotation, opacity, colour and
// visibility, the fade through black, labels, bar and radial progress
// timers and particles. Works on any SDL renderer, the software one on a
// plain surface included, which is how screenshots and tests draw. An
// output of another size than the game's window shows the frame scaled to
// the largest area of the game's shape, between black bars.
//
// Children with a negative z are drawn before their parent, the rest after.
// Opacity and colour are each node's own, except that a menu passes its
// opacity on to its items. Images missing from the asset folder are drawn
// as stand-ins (see stand_in.h) in the colour, shape and label their name
// and the manifest give, each made once into a texture of its own.
//
// In a defusal stage every wire's stand-in is drawn muted but where the
// cut point cuts it: there, inside the wire's hit box grown by half the cut
// box (both read from the stage's own sprites in every frame), it shows in
// its full colour, the hint's. A cut half is drawn as its piece of the
// whole wire's band (muted), on one side of the part that cut: the halves
// then lie on the wire they replace on every layout, though one image of
// each serves layouts that place it differently against its wire.
//
// A stand-in's label stands in the first corner of its area (top left, top
// right, bottom left, bottom right) inside the window that nothing drawn
// after it covers, by the boxes of what the frame draws; where there is
// none, top left. Each corner it takes is a texture of its own, made once.
//
// Nothing is drawn of what cannot show: a hidden node and its children, a
// node whose opacity comes to 0 (its children still draw, as their opacity
// is their own unless it is a menu's item), and a quad with no part inside
// the window. Touches never look at drawing; they keep using the boxes.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "hosts/desktop/particle_compositor.h"
#include "hosts/desktop/quad_painter.h"
#include "hosts/desktop/stand_in.h"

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
    const DrawStats& stats() const { return painter_.stats(); }

private:
    struct CachedText {
        Image image;
        std::uint64_t last_used = 0;
    };

    // Sets the viewport to the game's part of the output, and back to the
    // whole output.
    void begin_tree();
    void end_tree();
    void draw_node(const eng::Node* node, float inherited_opacity);
    // The window boxes of what the tree draws, in drawing order, and the
    // place of the node being drawn among them.
    void collect_covers(const eng::Node* node, float inherited_opacity);
    bool covered(const eng::Node* node, const eng::Rect& window_rect);
    // The first corner whose label nothing drawn later covers.
    LabelCorner free_corner(const eng::Node* node, const eng::Affine& world, const StandInPicture& label,
                            const eng::Rect& area_in_box);
    void draw_self(const eng::Node* node, float opacity);
    void draw_image(const eng::Node* node, eng::Texture* texture, float opacity);
    // The wires of the defusal stages in the tree, for the draw that follows.
    void find_wire_marks(const eng::Node* root);
    // A wire sprite of a defusal stage and where its wire cuts, in window
    // units; a cut half also names its whole wire and its piece of it (0
    // left of the part that cuts, 1 right of it).
    struct WireMark {
        const eng::Node* sprite;
        eng::Rect cuts;
        const eng::Sprite* whole = nullptr;
        int piece = 0;
    };
    const WireMark* wire_mark(const eng::Node* node) const;
    // A cut half's piece of its whole wire; false when the whole wire has no
    // stand-in to cut up.
    bool draw_cut_piece(const WireMark& half, SDL_Color color);
    void draw_geometry(const Image& image, int quads, double pixels);
    void draw_label(const eng::Label* label, float opacity);
    void draw_progress(const eng::ProgressTimer* timer, float opacity);
    void draw_particles(const eng::ParticleSystem* system, float opacity);

    // The region of the image over a rectangle of the node's content space.
    void draw_quad(const Image& image, const eng::Affine& world, const eng::Rect& content, const ImageRegion& region,
                   SDL_Color color);
    SDL_FPoint to_pixels(const eng::Vec2& world) const;
    SDL_Color tint(const eng::Node* node, float opacity) const;

    // What a texture draws with, and the part of the box it covers in the
    // texture's own units: the file's image over the whole box, or the
    // stand-in (shaped stand-ins cover their shape's bounds; with
    // whole_box, the box alone). The node places a blade's tip.
    struct Picture {
        const Image* image;
        eng::Rect area;
    };
    Picture picture_for(const eng::Node* node, eng::Texture* texture, bool whole_box = false, bool muted = false);
    // The picture of a node's image and the area it covers in the node's box.
    struct Placed {
        Picture picture;
        eng::Rect area;
    };
    Placed placed_picture(const eng::Node* node, eng::Texture* texture, bool muted);
    // Draws the part of a placed picture inside a window rectangle (its
    // bounds in the box, as a wire is scaled and moved but never turned).
    void draw_inside(const Placed& placed, const eng::Affine& world, const eng::Rect& window_rect, SDL_Color color);
    // A stand-in, made once per name and size (and blade tip, and muted or
    // not).
    struct StandIn {
        Image image;
        eng::Rect area;
        eng::Vec2 tip;
        StandInPicture label;  // its label's area and size (no surface)
    };
    const StandIn& stand_in(const std::string& file, const eng::Size& size, const StandInShape& shape,
                            const eng::Vec2& tip, bool muted, LabelCorner corner = LabelCorner::top_left);
    const StandInShape& shape_of(const std::string& file);
    // A particle file's path in the asset folders, empty when there is no
    // usable image: looked up once per name, as every frame draws with it.
    const std::string& particle_path(const std::string& file);
    // A particle file's pixels, else the soft dot's; for the compositor.
    const Pixels& particle_pixels(const std::string& file);
    const Image& particle_image(const std::string& file);
    // The file's image, loaded once; no texture when it cannot be read,
    // which is reported under the file's name unless that is empty.
    const Image& loaded(const std::string& path, const std::string& file);
    // A texture of the surface, which it frees: in the target's own format
    // when every pixel is opaque, else with alpha.
    Image make_image(SDL_Surface* surface);
    TTF_Font* font(const std::string& file, int pixel_size);
    void forget_unused_text();

    SDL_Renderer* renderer_;
    std::string fallback_font_;
    bool ttf_ready_ = false;
    QuadPainter painter_;
    float scale_x_ = 1.f, scale_y_ = 1.f, view_width_ = 1024.f, view_height_ = 768.f;
    float output_w_ = 1024.f, output_h_ = 768.f;
    bool in_frame_ = false;
    std::uint64_t frame_ = 0;
    std::map<std::string, Image> images_;  // by path; no texture when unreadable
    std::map<std::string, StandIn> stand_ins_;
    std::map<std::string, StandInShape> shapes_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> font_reported_;
    std::map<std::string, CachedText> texts_;
    Image soft_dot_;
    Pixels soft_dot_pixels_;
    std::map<std::string, Pixels> particle_pixels_;      // by path; empty when unreadable
    std::map<std::string, std::string> particle_paths_;  // by file name
    ParticleCompositor compositor_;
    std::vector<ParticleQuad> particle_quads_;
    std::vector<WireMark> wire_marks_;
    struct Cover {
        const eng::Node* node;
        eng::Rect box;
    };
    std::vector<Cover> covers_;
    std::size_t cover_at_ = 0;
    // Reused each frame for particles.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace desktop
