/*
 * Draws text with SDL_ttf on top of a cache of open fonts. Each request goes through font(), which
 * opens a path at a pixel size on first use and remembers the result, failures included. render()
 * takes the label's own font or the fallback, while width(), line_height() and pixels() use the
 * fallback alone. The cache owns the fonts, so callers must not close them.
 */
#include "hosts/desktop/ttf_text.h"

#include <algorithm>
#include <cstring>

#include "engine/log.h"

namespace desktop {
namespace {

// What a font that cannot be opened measures: wider than any label.
constexpr int kNoFontWidth = 1 << 20;

}  // namespace

bool surface_pixels(SDL_Surface* surface, drawing::PixelImage* out) {
    if (!surface) return false;
    // RGBA32 means the bytes R, G, B, A in that order on big and little endian machines alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out->width = rgba->w;
    out->height = rgba->h;
    out->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    // Rows are copied one by one because pitch may exceed the bytes in use: a row 3 pixels wide
    // holds 12 bytes, but the next may start 16 bytes on.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out->rgba[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const Uint8*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4u);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

TtfText::TtfText(std::string fallback_font) : fallback_font_(std::move(fallback_font)) {
    ready_ = TTF_Init() == 0;
    if (!ready_) eng::log_tag(eng::kHostLogTag, "text drawing is off: %s", TTF_GetError());
}

TtfText::~TtfText() {
    // Fonts must be closed while the library is still up, so this comes before TTF_Quit. Failed
    // opens sit in the map as null and are skipped.
    for (auto& entry : fonts_)
        if (entry.second) TTF_CloseFont(entry.second);
    if (ready_) TTF_Quit();
}

TTF_Font* TtfText::font(const std::string& path, int pixel_size) {
    if (!ready_ || path.empty()) return nullptr;
    const auto key = std::make_pair(path, pixel_size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixel_size);
    // A file that cannot be opened at sizes 12 and 20 gets two null entries but one log line,
    // since reported_ goes by path alone.
    if (!f && !reported_[path]) {
        reported_[path] = true;
        eng::log_tag(eng::kHostLogTag, "cannot open font %s: %s", path.c_str(), TTF_GetError());
    }
    fonts_.emplace(key, f);
    return f;
}

TTF_Font* TtfText::font_or_fallback(const std::string& path, int pixel_size) {
    const std::string& first = path.empty() ? fallback_font_ : path;
    TTF_Font* f = font(first, pixel_size);
    if (!f && first != fallback_font_) f = font(fallback_font_, pixel_size);
    return f;
}

SDL_Surface* TtfText::render(const drawing::TextRequest& request) {
    TTF_Font* f = font_or_fallback(request.font_path, request.pixel_size);
    if (!f) return nullptr;
    // The alignment stays on the cached font, which other labels share, so it is set before each
    // render.
    TTF_SetFontWrappedAlign(f, request.align == drawing::TextAlign::center  ? TTF_WRAPPED_ALIGN_CENTER
                               : request.align == drawing::TextAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                            : TTF_WRAPPED_ALIGN_LEFT);
    // A negative wrap width becomes 0, as the cast to unsigned would turn -1 into 4294967295.
    return TTF_RenderUTF8_Blended_Wrapped(f, request.text.c_str(), SDL_Color{255, 255, 255, 255},
                                          static_cast<Uint32>(std::max(0, request.wrap_width)));
}

int TtfText::width(const std::string& text, int pixel_size) {
    int w = 0, h = 0;
    TTF_Font* f = font(fallback_font_, pixel_size);
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return kNoFontWidth;
    return w;
}

int TtfText::line_height(int pixel_size) {
    TTF_Font* f = font(fallback_font_, pixel_size);
    return f ? std::max(TTF_FontLineSkip(f), TTF_FontHeight(f)) : kNoFontWidth;
}

bool TtfText::pixels(const std::string& text, int pixel_size, drawing::PixelImage* out) {
    TTF_Font* f = font(fallback_font_, pixel_size);
    if (!f) return false;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    const bool ok = surface_pixels(rendered, out);
    if (rendered) SDL_FreeSurface(rendered);
    return ok;
}

}  // namespace desktop
