#pragma once
// Text on the desktop: TrueType fonts through SDL_ttf, opened once per file
// and size, with DejaVu Sans for labels whose font is missing and for the
// stand-ins' labels.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "hosts/common/drawing/draw_backend.h"

namespace desktop {

// Debian's fonts-dejavu-core.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TtfText {
public:
    explicit TtfText(std::string fallback_font = kFallbackFont);
    ~TtfText();
    TtfText(const TtfText&) = delete;
    TtfText& operator=(const TtfText&) = delete;

    // The font of a file at a pixel size, or null (said once per file).
    TTF_Font* font(const std::string& path, int pixel_size);
    // The font of the path, else the fallback; null when neither opens.
    TTF_Font* font_or_fallback(const std::string& path, int pixel_size);
    // A label's text: white, wrapped and aligned as asked (a surface the
    // caller frees), or null.
    SDL_Surface* render(const drawing::TextRequest& request);

    // The fallback font, for the stand-ins' labels.
    int width(const std::string& text, int pixel_size);
    int line_height(int pixel_size);
    bool pixels(const std::string& text, int pixel_size, drawing::PixelImage* out);

private:
    std::string fallback_font_;
    bool ready_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> reported_;
};

// A surface's pixels as the drawing's RGBA bytes; false when SDL cannot
// convert it. The surface stays the caller's.
bool surface_pixels(SDL_Surface* surface, drawing::PixelImage* out);

}  // namespace desktop
