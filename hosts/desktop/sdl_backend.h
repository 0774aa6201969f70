#pragma once
// The desktop's drawing back end: the frame walk's calls (see
// hosts/common/drawing/draw_backend.h) on an SDL renderer, the software one
// on a plain surface included, which is how screenshots and tests draw.
// Quads go through the quad painter, the cheapest way the renderer has for
// each; particles on the software renderer through the particle compositor;
// text through SDL_ttf.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "hosts/common/drawing/draw_backend.h"
#include "hosts/desktop/particle_compositor.h"
#include "hosts/desktop/quad_painter.h"
#include "hosts/desktop/ttf_text.h"

namespace desktop {

class SdlBackend : public drawing::DrawBackend {
public:
    // The renderer is not owned and must outlive this object.
    explicit SdlBackend(SDL_Renderer* renderer, std::string fallback_font = kFallbackFont);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // What has been drawn since the last reset (begin_frame resets it).
    const DrawStats& stats() const { return painter_.stats(); }
    void reset_stats() { painter_.reset_stats(); }
    // The viewport back to the whole output: SDL reads finger events
    // against it when they arrive, and between frames the input mapper
    // expects the whole window.
    void release_viewport();

    void output_size(int* width, int* height) override;
    void begin_frame() override;
    void set_game_area(int x, int y, int width, int height) override;
    void end_frame() override;

    drawing::ImageId make_image(const drawing::PixelImage& pixels) override;
    drawing::ImageId load_image(const std::string& path, int* width, int* height, std::string* why) override;
    bool read_pixels(const std::string& path, drawing::PixelImage* out) override;
    void free_image(drawing::ImageId image) override;

    void draw_image(const drawing::ImageDraw& draw) override;
    void draw_image_clipped(const drawing::ImageDraw& draw, const drawing::Point* polygon, int count) override;
    void fill_rect(const drawing::PixelRect& rect, drawing::Rgba colour) override;
    void draw_particles(drawing::ImageId image, const drawing::PixelImage& pixels,
                        const std::vector<drawing::ParticleDraw>& particles) override;

    drawing::ImageId make_text(const drawing::TextRequest& request, int* width, int* height) override;
    int text_width(const std::string& text, int pixel_size) override;
    int line_height(int pixel_size) override;
    bool text_pixels(const std::string& text, int pixel_size, drawing::PixelImage* out) override;

private:
    // A texture of the surface, which it frees: in the target's own format
    // when every pixel is opaque, else with alpha.
    Image make_texture(SDL_Surface* surface);
    drawing::ImageId hold(const Image& image);
    const Image* image(drawing::ImageId id) const;
    // An image's pixels as the compositor takes them, once per image.
    const Pixels& composited_pixels(drawing::ImageId id, const drawing::PixelImage& pixels);
    void draw_geometry(const Image& image, int quads, double pixels);

    SDL_Renderer* renderer_;
    TtfText text_;
    QuadPainter painter_;
    ParticleCompositor compositor_;
    float output_w_ = 1024.f, output_h_ = 768.f;
    std::vector<Image> images_;  // by id - 1; no texture: free
    std::vector<drawing::ImageId> free_ids_;
    std::map<drawing::ImageId, Pixels> composited_;
    // Reused for each draw.
    std::vector<ParticleQuad> particle_quads_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace desktop
