#pragma once
// The game's frame, the same on every host: walks what the director shows
// in drawing order and draws it through a back end (draw_backend.h). The
// scene graph with position, anchor, scale, rotation, opacity, colour and
// visibility, the fade through black, labels, bar and radial progress
// timers and particles. An output of another size than the game's window
// shows the frame scaled to the largest area of the game's shape, between
// black bars.
//
// Children with a negative z are drawn before their parent, the rest after.
// Opacity and colour are each node's own, except that a menu passes its
// opacity on to its items. Images missing from the asset folder are drawn
// as stand-ins (see stand_in.h) in the colour, shape and label their name
// and the manifest give, each made once into an image of its own.
//
// In a defusal stage every wire's stand-in is drawn muted but where the cut
// point cuts it (wire_marks.h): there it shows in its full colour, the
// hint's, painted into a picture of its own for the layout and window. A cut half is drawn as its piece of the whole
// wire's band (muted), on one side of the part that cut: the halves then lie on the wire they replace on every layout,
// though one image of each serves layouts that place it differently against its wire.
//
// A stand-in's label stands in the first corner of its area (top left, top
// right, bottom left, bottom right) inside the window that nothing drawn
// after it covers, by the boxes of what the frame draws (label_covers.h);
// where there is none, top left. Each corner it takes is an image of its
// own, made once.
//
// Nothing is drawn of what cannot show: a hidden node and its children, a
// node whose opacity comes to 0 (its children still draw, as their opacity
// is their own unless it is a menu's item). Touches never look at drawing;
// they keep using the boxes.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "hosts/common/drawing/draw_backend.h"
#include "hosts/common/drawing/label_covers.h"
#include "hosts/common/drawing/stand_in.h"
#include "hosts/common/drawing/wire_marks.h"

namespace eng {
class Node;
class Label;
class ProgressTimer;
class ParticleSystem;
class Texture;
}  // namespace eng

namespace drawing {

class FrameWalk {
public:
    // The back end is not owned and must outlive this object.
    explicit FrameWalk(DrawBackend& backend);
    ~FrameWalk();
    FrameWalk(const FrameWalk&) = delete;
    FrameWalk& operator=(const FrameWalk&) = delete;

    // A whole frame: cleared to black, the running scene (in the first half
    // of a fade, the outgoing one) and the fade's black over it.
    void draw_frame();
    // One tree over what is there, in the director's window units, inside
    // the game area of the output.
    void draw_tree(const eng::Node* root);

private:
    // An image the back end holds, with its size in pixels.
    struct Held {
        ImageId id = kNoImage;
        int width = 0, height = 0;
    };
    struct CachedText {
        Held image;
        std::uint64_t last_used = 0;
    };
    // What a texture draws with, and the part of the box it covers in the
    // texture's own units: the file's image over the whole box, or the
    // stand-in (shaped stand-ins cover their shape's bounds; with
    // whole_box, the box alone). The node places a blade's tip.
    struct Picture {
        const Held* image;
        eng::Rect area;
    };
    // A picture and the area it covers in the node's box.
    struct Placed {
        Picture picture;
        eng::Rect area;
    };
    // A stand-in, made once per name and size (and blade tip, muted or not,
    // and label corner).
    struct StandIn {
        Held image;
        eng::Rect area;
        eng::Vec2 tip;
        eng::Rect vivid;
        StandInPicture label;  // its label's area and size; no pixels
    };

    void begin_tree();
    void draw_self(const eng::Node* node, float opacity);
    void draw_image(const eng::Node* node, eng::Texture* texture, float opacity);
    // A cut half's piece of its whole wire; false when the whole wire has no
    // stand-in to cut up.
    bool draw_cut_piece(const WireMark& half, Rgba tint);
    // The part of a placed picture inside a window rectangle (its bounds in
    // the box, as a wire is scaled and moved but never turned).
    void draw_inside(const Placed& placed, const eng::Affine& world, const eng::Rect& window_rect, Rgba tint);
    void draw_label(const eng::Label* label, float opacity);
    void draw_progress(const eng::ProgressTimer* timer, float opacity);
    void draw_radial(const eng::ProgressTimer* timer, const Held& image, const eng::Affine& world, Rgba tint);
    void draw_particles(const eng::ParticleSystem* system, float opacity);

    // The region of the image over a rectangle of the node's content space.
    void draw_quad(const Held& image, const eng::Affine& world, const eng::Rect& content, const ImageRegion& region,
                   Rgba tint);
    Quad quad_of(const eng::Affine& world, const eng::Rect& r) const;
    Point to_pixels(const eng::Vec2& world) const;
    Rgba tint(const eng::Node* node, float opacity) const;

    Picture picture_for(const eng::Node* node, eng::Texture* texture, bool whole_box = false, bool muted = false,
                        const eng::Rect& vivid = eng::Rect());
    Placed placed_picture(const eng::Node* node, eng::Texture* texture, bool muted,
                          const eng::Rect& vivid = eng::Rect());
    // The scale from the texture's units into the node's box.
    static eng::Size box_scale(const eng::Node* node, eng::Texture* texture);
    // The whole pixels of the texture that lie inside a window rectangle.
    eng::Rect texels_inside(const eng::Node* node, eng::Texture* texture, const eng::Rect& window_rect) const;
    const StandIn& stand_in(const std::string& file, const eng::Size& size, const StandInShape& shape,
                            const eng::Vec2& tip, bool muted, LabelCorner corner = LabelCorner::top_left,
                            const eng::Rect& vivid = eng::Rect());
    const StandInShape& shape_of(const std::string& file);
    // The file's image, loaded once; no image when it cannot be read, which
    // is reported under the file's name unless that is empty.
    const Held& loaded(const std::string& path, const std::string& file);
    Held made(const PixelImage& pixels);
    // A particle file's path in the asset folders, empty when there is no
    // usable image: looked up once per name, as every frame draws with it.
    const std::string& particle_path(const std::string& file);
    // A particle file's image and pixels, else the soft dot's.
    const Held& particle_image(const std::string& file);
    const PixelImage& particle_pixels(const std::string& file);
    void forget_unused_text();

    DrawBackend& backend_;
    StandInFont label_font_;
    float scale_x_ = 1.f, scale_y_ = 1.f;
    eng::Size view_ = eng::Size(1024.f, 768.f);
    float output_w_ = 1024.f, output_h_ = 768.f;
    std::uint64_t frame_ = 0;
    std::map<std::string, Held> images_;  // by path; no image when unreadable
    std::map<std::string, StandIn> stand_ins_;
    std::map<std::string, StandInShape> shapes_;
    std::map<std::string, CachedText> texts_;
    Held soft_dot_;
    PixelImage soft_dot_pixels_;
    std::map<std::string, PixelImage> particle_pixels_;  // by path; empty when unreadable
    std::map<std::string, std::string> particle_paths_;  // by file name
    std::vector<WireMark> wire_marks_;
    LabelCovers covers_;
    // Reused each frame.
    std::string key_;
    std::vector<ParticleDraw> particles_;
    std::vector<Point> wedge_;
};

}  // namespace drawing
