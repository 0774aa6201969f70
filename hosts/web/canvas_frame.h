#pragma once
// Draws what the director shows onto the page's canvas (js/canvas.js): the
// scene graph in drawing order with position, anchor, scale, rotation,
// opacity, colour and visibility, the fade through black, labels in the
// browser's own text, bar and radial progress timers, and particles.
// Images the asset folder holds are drawn from the files the page decoded;
// the others as stand-ins of their manifest size, colour and shape, each
// painted once.
//
// This walk stands in for the frame walk the desktop's renderer will share
// with this host; until then the two draw the same tree their own ways.
#include <map>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace eng {
class Node;
class Label;
class ProgressTimer;
class ParticleSystem;
class Texture;
}  // namespace eng

class CanvasFrame {
public:
    // The canvas's backing store, in pixels.
    void set_output(int width, int height);
    // Clears the canvas and draws the running scene (in the first half of
    // a fade, the outgoing one) and the fade's black over it.
    void draw_frame();

private:
    // What a texture draws with: an image of the page and the part of the
    // node's box it covers, in the texture's own units.
    struct Picture {
        int image = -1;
        float width = 0.f, height = 0.f;  // the image's pixels
        eng::Rect area;
    };
    struct StandIn {
        Picture picture;
        eng::Vec2 tip;
    };

    void draw_node(const eng::Node* node, float inherited_opacity);
    void draw_self(const eng::Node* node, float opacity);
    void draw_image(const eng::Node* node, eng::Texture* texture, float opacity);
    void draw_label(const eng::Label* label, float opacity);
    void draw_progress(const eng::ProgressTimer* timer, float opacity);
    void draw_particles(const eng::ParticleSystem* system, float opacity);

    // The whole of a picture over a rectangle of the node's content space.
    void draw_picture(const Picture& picture, const eng::Affine& world, const eng::Rect& content,
                      const eng::Rect& source, const eng::Color3B& tint, float opacity);
    // Drawing coordinates -> canvas pixels, y down.
    eng::Affine to_canvas(const eng::Affine& world) const;
    Picture picture_for(const eng::Node* node, eng::Texture* texture, bool whole_box = false);
    // A stand-in, painted once per name and size (and blade tip); with
    // whole_box, a rectangle over the box whatever the manifest's shape (a
    // progress bar shows a share of the box).
    const StandIn& stand_in(const std::string& file, const eng::Size& size, const eng::Vec2& tip, bool whole_box);
    int file_image(const std::string& path, const std::string& file);
    int particle_image(const std::string& file);

    int output_w_ = 1024, output_h_ = 768;
    float scale_x_ = 1.f, scale_y_ = 1.f, view_height_ = 768.f;
    std::map<std::string, int> files_;  // by path; -1 when the page could not decode it
    std::map<std::string, StandIn> stand_ins_;
    std::map<std::string, std::string> particle_paths_;  // by file name; empty: none usable
    int soft_dot_ = -1;
    std::vector<float> copies_;  // reused each frame for particles
};
