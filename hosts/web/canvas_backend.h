#pragma once
// The web page's drawing back end: the frame walk's calls (see
// hosts/common/drawing/draw_backend.h) on the 2D context of the page's
// canvas (js/canvas.js). Images are the page's canvases and decoded files;
// labels and the stand-ins' names are written with the browser's own text
// drawing, in DejaVu Sans where the browser has it, as on the desktop.
#include <string>
#include <vector>

#include "hosts/common/drawing/draw_backend.h"

class CanvasBackend : public drawing::DrawBackend {
public:
    CanvasBackend() = default;
    CanvasBackend(const CanvasBackend&) = delete;
    CanvasBackend& operator=(const CanvasBackend&) = delete;

    void output_size(int* width, int* height) override;
    void begin_frame() override;
    void set_game_area(int x, int y, int width, int height) override;
    void end_frame() override;

    drawing::ImageId make_image(const drawing::PixelImage& pixels) override;
    drawing::ImageId load_image(const std::string& path, int* width, int* height, std::string* why) override;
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
    std::vector<float> copies_;  // reused for each particle system
    std::vector<float> points_;  // reused for each clipped draw
};
