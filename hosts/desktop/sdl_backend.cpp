/*
 * Implements image, text, particle and fill drawing on an SDL renderer. Images from pixels, files
 * or text all pass through make_texture, which uploads them, and hold, which gives them an id;
 * draw calls turn that id back into a texture with image() and ignore ids that hold none. Plain
 * quads go to painter_, clipped sweeps become triangles here, and particles are triangles or, on
 * the software renderer, go to compositor_. A frame is begin_frame, set_game_area, the draws, then
 * end_frame; the area's size is what the draws clip their pixel counts to.
 */
#include "hosts/desktop/sdl_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace desktop {
namespace {

// True when every pixel of an ARGB8888 surface has full alpha.
bool every_pixel_opaque(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond width
        // times 4.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xffu) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

SDL_FPoint fpoint(const drawing::Point& p) { return SDL_FPoint{p.x, p.y}; }

SDL_Color sdl_colour(const drawing::Rgba& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, std::string fallback_font)
    : renderer_(renderer), text_(std::move(fallback_font)), painter_(renderer), compositor_(renderer) {}

// Must run while the renderer still exists, since destroying an SDL renderer takes its textures
// with it. Freed slots hold a null texture and are passed over.
SdlBackend::~SdlBackend() {
    for (Image& held : images_)
        if (held.texture) SDL_DestroyTexture(held.texture);
}

void SdlBackend::release_viewport() { SDL_RenderSetViewport(renderer_, nullptr); }

void SdlBackend::output_size(int* width, int* height) {
    // A failed query reports 0 by 0 instead of leaving the caller's values unset.
    if (SDL_GetRendererOutputSize(renderer_, width, height) != 0) *width = *height = 0;
}

void SdlBackend::begin_frame() {
    painter_.reset_stats();
    // fill_rect leaves blending on and its own colour set, so both are set anew. The clear ignores
    // the viewport and so also blackens the borders around the game area.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlBackend::set_game_area(int x, int y, int width, int height) {
    const SDL_Rect area{x, y, width, height};
    // From here on, drawing coordinates count from the area's corner: with the area at x 128, a
    // quad at x 0 lands on window pixel 128. That is why the painter gets only the size and clips
    // from zero.
    SDL_RenderSetViewport(renderer_, &area);
    output_w_ = static_cast<float>(width);
    output_h_ = static_cast<float>(height);
    painter_.set_output(output_w_, output_h_);
}

void SdlBackend::end_frame() { release_viewport(); }

// Takes ownership of the surface and frees it on every path; null is allowed. A failure returns an
// Image without a texture, which hold() turns into kNoImage.
Image SdlBackend::make_texture(SDL_Surface* surface) {
    Image image;
    if (!surface) return image;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return image;
    image.opaque = every_pixel_opaque(argb);
    SDL_Surface* pixels = argb;
    // An opaque image does not need its alpha, so it is stored in the painter's preferred format.
    // Images with any transparency stay ARGB8888.
    if (image.opaque && painter_.opaque_format() != SDL_PIXELFORMAT_ARGB8888) {
        pixels = SDL_ConvertSurfaceFormat(argb, painter_.opaque_format(), 0);
        SDL_FreeSurface(argb);
        if (!pixels) return image;
    }
    // The texture is created in the surface's own format because SDL_UpdateTexture copies the
    // bytes without converting them.
    const Uint32 format = pixels->format->format;
    image.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (image.texture) {
        SDL_UpdateTexture(image.texture, nullptr, pixels->pixels, pixels->pitch);
        painter_.prepare(image.texture);
        image.width = pixels->w;
        image.height = pixels->h;
    }
    SDL_FreeSurface(pixels);
    return image;
}

// An id is the slot's index plus one, so the first image gets id 1 in slot 0. Freed slots are
// reused before the list grows. Growing may move the list, so a pointer from image() must not be
// kept across this call.
drawing::ImageId SdlBackend::hold(const Image& image) {
    if (!image.texture) return drawing::kNoImage;
    if (!free_ids_.empty()) {
        const drawing::ImageId id = free_ids_.back();
        free_ids_.pop_back();
        images_[id - 1] = image;
        return id;
    }
    images_.push_back(image);
    return static_cast<drawing::ImageId>(images_.size());
}

const Image* SdlBackend::image(drawing::ImageId id) const {
    if (id == drawing::kNoImage || id > images_.size() || !images_[id - 1].texture) return nullptr;
    return &images_[id - 1];
}

drawing::ImageId SdlBackend::make_image(const drawing::PixelImage& pixels) {
    if (pixels.empty()) return drawing::kNoImage;
    // SDL reads the bytes in place; the surface made from them is freed
    // before this returns.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height,
                                           32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    // The surface only borrows the bytes, so freeing it in make_texture leaves them with the
    // caller.
    return hold(make_texture(surface));
}

drawing::ImageId SdlBackend::load_image(const std::string& path, int* width, int* height, std::string* why) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        if (why) *why = IMG_GetError();
        return drawing::kNoImage;
    }
    const Image made = make_texture(surface);
    // Decoding has succeeded by now, so the reason comes from SDL's conversion or texture
    // creation, not from SDL_image.
    if (!made.texture && why) *why = SDL_GetError();
    *width = made.width;
    *height = made.height;
    return hold(made);
}

// Decodes into memory only: no texture or id is made, and the temporary surface is freed whether
// or not the copy succeeds.
bool SdlBackend::read_pixels(const std::string& path, drawing::PixelImage* out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    const bool ok = surface_pixels(loaded, out);
    if (loaded) SDL_FreeSurface(loaded);
    return ok;
}

void SdlBackend::free_image(drawing::ImageId id) {
    // Freeing an id twice stops here; otherwise it would enter free_ids_ twice and two later
    // images would share a slot.
    if (!image(id)) return;
    SDL_DestroyTexture(images_[id - 1].texture);
    images_[id - 1] = Image();
    // The id may be handed out again, and the new image must not find the old one's cached pixels.
    composited_.erase(id);
    free_ids_.push_back(id);
}

void SdlBackend::draw_image(const drawing::ImageDraw& draw) {
    const Image* held = image(draw.image);
    if (!held) return;
    const drawing::Quad& q = draw.quad;
    const SDL_FPoint corners[4] = {fpoint(q.bottom_left), fpoint(q.bottom_right), fpoint(q.top_right),
                                   fpoint(q.top_left)};
    painter_.draw(*held, corners, draw.region, sdl_colour(draw.tint));
}

// Draws what the caller has put in vertices_ and indices_. The tint is in the vertices, so the
// texture's own modulation is neutral. Blending is set each time because an opaque upright draw
// through painter_ leaves it off, and sweeps and particles may be translucent.
void SdlBackend::draw_geometry(const Image& held, int quads, double pixels) {
    SDL_SetTextureColorMod(held.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(held.texture, 255);
    SDL_SetTextureBlendMode(held.texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, held.texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    painter_.count_geometry(quads, pixels);
}

void SdlBackend::draw_image_clipped(const drawing::ImageDraw& draw, const drawing::Point* polygon, int count) {
    const Image* held = image(draw.image);
    if (!held || count < 3) return;
    // Each point's place on the image: along its top edge and down its side.
    const drawing::Quad& q = draw.quad;
    const float ux = q.top_right.x - q.top_left.x, uy = q.top_right.y - q.top_left.y;
    const float vx = q.bottom_left.x - q.top_left.x, vy = q.bottom_left.y - q.top_left.y;
    // Twice the signed area of the triangle spanned by the two sides. Zero means the quad is flat
    // and has no inverse mapping, and the divisions below would fail.
    const float det = ux * vy - uy * vx;
    if (det == 0.f) return;
    const drawing::ImageRegion& r = draw.region;
    const SDL_Color color = sdl_colour(draw.tint);
    vertices_.clear();
    for (int i = 0; i < count; ++i) {
        const float px = polygon[i].x - q.top_left.x, py = polygon[i].y - q.top_left.y;
        // Solves p = s * u + t * v by Cramer's rule. With u = (200, 0), v = (0, 100) and p = (50,
        // 50), det is 20000, s is 0.25 and t is 0.5: a quarter along and halfway down the region.
        const float s = (px * vy - py * vx) / det, t = (ux * py - uy * px) / det;
        vertices_.push_back(
            SDL_Vertex{fpoint(polygon[i]), color, SDL_FPoint{r.u0 + s * (r.u1 - r.u0), r.v0 + t * (r.v1 - r.v0)}});
    }
    indices_.clear();
    double area = 0.0;
    // A fan from the first point: five points give 0 1 2, 0 2 3 and 0 3 4. The polygon must be one
    // that such a fan covers without overlap, as a convex one is.
    for (int i = 1; i + 1 < count; ++i) {
        indices_.insert(indices_.end(), {0, i, i + 1});
        const SDL_FPoint fan[3] = {vertices_[0].position, vertices_[i].position, vertices_[i + 1].position};
        area += clipped_area(fan, 3, output_w_, output_h_);
    }
    // A sweep needs its corners' texture coordinates: triangles it is.
    if (area > 0.0) draw_geometry(*held, 1, area);
}

void SdlBackend::fill_rect(const drawing::PixelRect& rect, drawing::Rgba colour) {
    // begin_frame turns blending off for its clear, so it is turned on here for the colour's alpha
    // to count.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    const SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
    if (rect.x <= 0.f && rect.y <= 0.f && rect.width >= output_w_ && rect.height >= output_h_)
        SDL_RenderFillRect(renderer_, nullptr);
    else
        SDL_RenderFillRectF(renderer_, &r);
}

// Converts once per id and then returns the cached copy without looking at pixels again;
// free_image drops the entry.
const Pixels& SdlBackend::composited_pixels(drawing::ImageId id, const drawing::PixelImage& pixels) {
    auto it = composited_.find(id);
    if (it != composited_.end()) return it->second;
    Pixels argb;
    argb.width = pixels.width;
    argb.height = pixels.height;
    argb.argb.resize(static_cast<std::size_t>(std::max(0, pixels.width)) * std::max(0, pixels.height));
    for (std::size_t i = 0; i < argb.argb.size(); ++i) {
        const std::uint8_t* p = &pixels.rgba[i * 4];
        // Packs the bytes R, G, B, A into one ARGB word: 11 22 33 ff in hex becomes ff112233.
        argb.argb[i] =
            static_cast<Uint32>(p[3]) << 24 | static_cast<Uint32>(p[0]) << 16 | static_cast<Uint32>(p[1]) << 8 | p[2];
    }
    return composited_.emplace(id, std::move(argb)).first->second;
}

// One draw for the whole system: each particle has a colour of its own.
void SdlBackend::draw_particles(drawing::ImageId id, const drawing::PixelImage& pixels,
                                const std::vector<drawing::ParticleDraw>& particles) {
    const Image* held = image(id);
    if (!held || particles.empty()) return;
    // The compositor works from the image's pixels, not its texture, so without them even the
    // software renderer falls back to triangles.
    const bool composite = painter_.software() && !pixels.empty();
    vertices_.clear();
    indices_.clear();
    particle_quads_.clear();
    double area = 0.0;
    for (const drawing::ParticleDraw& p : particles) {
        const drawing::PixelRect& s = p.square;
        // The corners run bottom left, bottom right, top right, top left, with y downwards; uv
        // below follows the same order, or the image would come out turned.
        const SDL_FPoint at[4] = {
            {s.x, s.y + s.height}, {s.x + s.width, s.y + s.height}, {s.x + s.width, s.y}, {s.x, s.y}};
        area += clipped_area(at, 4, output_w_, output_h_);
        const SDL_Color color = sdl_colour(p.tint);
        if (composite) {
            particle_quads_.push_back(ParticleQuad{s.x, s.y, s.x + s.width, s.y + s.height, color});
            continue;
        }
        const int base = static_cast<int>(vertices_.size());
        const SDL_FPoint uv[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
        for (int c = 0; c < 4; ++c) vertices_.push_back(SDL_Vertex{at[c], color, uv[c]});
        // Two triangles share the diagonal from the first corner to the third: the second particle
        // has base 4 and adds 4 5 6 and 4 6 7. Six indices per particle is what the quad count
        // below divides by.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (composite) {
        if (compositor_.draw(composited_pixels(id, pixels), particle_quads_, static_cast<int>(std::lround(output_w_)),
                             static_cast<int>(std::lround(output_h_))))
            painter_.count_geometry(static_cast<int>(particle_quads_.size()), area);
    } else if (!indices_.empty()) {
        draw_geometry(*held, static_cast<int>(indices_.size() / 6), area);
    }
}

drawing::ImageId SdlBackend::make_text(const drawing::TextRequest& request, int* width, int* height) {
    // make_texture frees the rendered surface. If there is no texture, the size comes back as 0 by
    // 0 and the id as kNoImage.
    const Image made = make_texture(text_.render(request));
    *width = made.width;
    *height = made.height;
    return hold(made);
}

int SdlBackend::text_width(const std::string& text, int pixel_size) { return text_.width(text, pixel_size); }

int SdlBackend::line_height(int pixel_size) { return text_.line_height(pixel_size); }

bool SdlBackend::text_pixels(const std::string& text, int pixel_size, drawing::PixelImage* out) {
    return text_.pixels(text, pixel_size, out);
}

}  // namespace desktop
