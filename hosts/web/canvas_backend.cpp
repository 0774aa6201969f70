/*
 * Translates drawing calls into calls on the page's canvas, turning image ids, quads and colours
 * into the numbers the page takes. A frame runs from begin_frame through set_game_area and the
 * draws to end_frame. Images come from make_image, load_image or make_text and are let go through
 * free_image. The only state here is two buffers, refilled on each use to save allocations.
 */
#include "hosts/web/canvas_backend.h"

#include <cstdint>

#include "hosts/web/browser.h"

namespace {

// The page counts its images from 0, the walk from 1 (0 is none).
drawing::ImageId from_page(int image) {
    // Page image 0 becomes 1 and image 4 becomes 5, while -1 becomes kNoImage.
    return image < 0 ? drawing::kNoImage : static_cast<drawing::ImageId>(image) + 1;
}
// Takes back the 1 that from_page added. kNoImage stands for no page image, so callers turn it
// away first.
int to_page(drawing::ImageId image) { return static_cast<int>(image) - 1; }

float unit(std::uint8_t channel) { return static_cast<float>(channel) / 255.f; }

// The affine that takes the unit square to the quad (its top left corner at
// the origin, y down), as the canvas's setTransform takes it.
struct Affine {
    float a, b, c, d, e, f;
};
// A point (u, v) lands at (a*u + c*v + e, b*u + d*v + f). With top corners (10, 20) and (110, 20)
// and bottom left (10, 70), a is 100, d is 50, b and c are 0, and (1, 1) lands at (110, 70). The
// bottom right corner is not read: three corners fix an affine, so the quad is taken as a
// parallelogram.
Affine unit_to(const drawing::Quad& q) {
    return Affine{q.top_right.x - q.top_left.x,
                  q.top_right.y - q.top_left.y,
                  q.bottom_left.x - q.top_left.x,
                  q.bottom_left.y - q.top_left.y,
                  q.top_left.x,
                  q.top_left.y};
}

}  // namespace

void CanvasBackend::output_size(int* width, int* height) { web_canvas_size(width, height); }

void CanvasBackend::begin_frame() { web_canvas_begin(); }

void CanvasBackend::set_game_area(int x, int y, int width, int height) { web_canvas_set_area(x, y, width, height); }

void CanvasBackend::end_frame() { web_canvas_end(); }

drawing::ImageId CanvasBackend::make_image(const drawing::PixelImage& pixels) {
    if (pixels.empty()) return drawing::kNoImage;
    return from_page(web_canvas_image_from_pixels(pixels.rgba.data(), pixels.width, pixels.height));
}

drawing::ImageId CanvasBackend::load_image(const std::string& path, int* width, int* height, std::string* why) {
    const int image = web_canvas_image_from_file(path.c_str(), width, height);
    if (image < 0 && why) *why = "not an image the browser can read";
    return from_page(image);
}

void CanvasBackend::free_image(drawing::ImageId image) {
    if (image != drawing::kNoImage) web_canvas_forget(to_page(image));
}

void CanvasBackend::draw_image(const drawing::ImageDraw& draw) {
    if (draw.image == drawing::kNoImage || draw.tint.a == 0) return;
    const Affine m = unit_to(draw.quad);
    const drawing::ImageRegion& r = draw.region;
    const drawing::Rgba& t = draw.tint;
    web_canvas_draw_image(to_page(draw.image), r.u0, r.v0, r.u1, r.v1, m.a, m.b, m.c, m.d, m.e, m.f, unit(t.a), t.r,
                          t.g, t.b);
}

void CanvasBackend::draw_image_clipped(const drawing::ImageDraw& draw, const drawing::Point* polygon, int count) {
    // draw_image would turn the first two cases away itself, but only after a clip had been set.
    // Fewer than 3 points enclose no area.
    if (draw.image == drawing::kNoImage || draw.tint.a == 0 || count < 3) return;
    points_.clear();
    for (int i = 0; i < count; ++i) points_.insert(points_.end(), {polygon[i].x, polygon[i].y});
    web_canvas_clip_polygon(points_.data(), count);
    draw_image(draw);
    // The clip lasts until lifted; without this, later draws would be cut to the same polygon.
    web_canvas_unclip();
}

void CanvasBackend::fill_rect(const drawing::PixelRect& rect, drawing::Rgba colour) {
    web_canvas_fill_rect(rect.x, rect.y, rect.width, rect.height, colour.r, colour.g, colour.b, unit(colour.a));
}

// One call for the whole system: each particle has a colour of its own.
void CanvasBackend::draw_particles(drawing::ImageId image, const drawing::PixelImage&,
                                   const std::vector<drawing::ParticleDraw>& particles) {
    if (image == drawing::kNoImage || particles.empty()) return;
    copies_.clear();
    for (const drawing::ParticleDraw& p : particles) {
        const drawing::PixelRect& s = p.square;
        // Eight floats a particle, in the order the page reads them. The count passed below is of
        // particles, not floats: 3 particles fill 24 floats.
        copies_.insert(copies_.end(), {s.x, s.y, s.width, s.height, static_cast<float>(p.tint.r),
                                       static_cast<float>(p.tint.g), static_cast<float>(p.tint.b), unit(p.tint.a)});
    }
    web_canvas_draw_copies(to_page(image), copies_.data(), static_cast<int>(particles.size()));
}

drawing::ImageId CanvasBackend::make_text(const drawing::TextRequest& request, int* width, int* height) {
    const int align = request.align == drawing::TextAlign::center  ? 1
                      : request.align == drawing::TextAlign::right ? 2
                                                                   : 0;
    return from_page(web_canvas_make_text(request.text.c_str(), request.font_path.c_str(), request.pixel_size,
                                          request.wrap_width, align, width, height));
}

int CanvasBackend::text_width(const std::string& text, int pixel_size) {
    return web_canvas_text_width(text.c_str(), pixel_size);
}

int CanvasBackend::line_height(int pixel_size) { return web_canvas_line_height(pixel_size); }

bool CanvasBackend::text_pixels(const std::string& text, int pixel_size, drawing::PixelImage* out) {
    const int width = text_width(text, pixel_size), height = line_height(pixel_size);
    // Each side may be 16384 at most, which bounds the buffer at 16384 x 16384 x 4 bytes, or 1
    // GiB, within a 32-bit size_t.
    if (width <= 0 || height <= 0 || width > (1 << 14) || height > (1 << 14)) return false;
    out->width = width;
    out->height = height;
    // The image is already resized and cleared if the page then fails, so its contents count only
    // when this returns true.
    out->rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return web_canvas_text_pixels(text.c_str(), pixel_size, out->rgba.data(), width, height) != 0;
}
