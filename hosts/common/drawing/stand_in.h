#pragma once
// How an image the asset folder lacks is drawn: its stand-in, a picture of
// the image's manifest size that a player can play by.
//
// Colour. A file name that names a colour (a whole word of its letters, in
// any case: "Wire_red.png", "View1_Wire_Red_1.png") is drawn in that colour,
// so the hint and the wire it names match. Every other stand-in gets a
// muted tone (a grey with a hint of a hue, of middle brightness) that
// nobody reads as one of those colours; the tone is a pure function of the
// name (its 32-bit FNV-1a hash), so neighbours differ and every run looks
// the same.
//
// Shape. The manifest may give a stand-in a shape after its size; what lies
// outside the shape is transparent. Points are the image's own pixels from
// its bottom left corner, y up:
//   (none)                  a filled rectangle with a darker outline
//   band X1 Y1 X2 Y2 WIDTH  a band WIDTH pixels across, round at its ends,
//                           along the line between the two points: a wire
//   frame WIDTH             the rectangle's border, WIDTH pixels deep
//   ellipse                 the ellipse the box holds
//   part X Y W H            only the W x H rectangle at X Y of the box, filled
//                           and outlined: an object that covers its lower
//                           part alone, say, with what lies behind it seen
//                           above
//   blade DX DY             the rectangle with a blade from its middle to the
//                           point DX DY window units from the middle,
//                           whatever the image's scale, ringed, with a dot
//                           on it: where a tool acts (beyond the box too)
//
// Muted. A wire drawn where it does not cut is drawn muted: its colour
// dimmer and greyer, still reading as the same colour; where it cuts, in
// its full colour.
//
// Label. Rectangles, parts, ellipses and frames (in their top border) carry the
// file name without its extension, wrapped at underscores, in white, shrunk
// to fit; when even the smallest size does not fit, words are dropped from
// the front, so the end that tells images apart stays ("Pause_screen_play"
// keeps "play"). A label is always wholly inside its shape; one that cannot
// fit is left out. It stands in the top left corner of its area unless the
// caller picks another corner (one that nothing drawn later covers).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "hosts/common/drawing/draw_backend.h"

namespace drawing {

std::uint32_t fnv1a(const std::string& text);

enum class NamedColour { none, red, green, blue };
// The colour a file name names, by its words (runs of letters).
NamedColour colour_named_by(const std::string& file);
// The words that name colours, lower case: those colour_named_by knows.
const std::vector<std::string>& colour_words();
eng::Color3B named_colour(NamedColour colour);
// The named colour, else the name's muted tone.
eng::Color3B stand_in_fill(const std::string& file);
// The fill halved: the outline, and the edge of a band.
eng::Color3B stand_in_outline(const std::string& file);
constexpr int kStandInOutline = 2;  // pixels of the outline, inside the rectangle
// The colour of a blade's steel.
eng::Color3B blade_steel();
// A colour muted: dimmer and greyer, its hue kept.
eng::Color3B muted(const eng::Color3B& colour);

struct StandInShape {
    enum class Kind { rectangle, band, frame, ellipse, blade, part };
    Kind kind = Kind::rectangle;
    eng::Vec2 from, to;  // band: the ends of its middle line
    float width = 0.f;   // band: across; frame: its depth
    eng::Rect part;      // part: the rectangle painted
    eng::Vec2 reach;     // blade: the tip from the middle, in window units
};
// False, with the reason, when the text is no shape; the shape is then a
// rectangle.
bool parse_stand_in_shape(const std::string& text, StandInShape* shape, std::string* why);

// A label laid out: its lines at a pixel size; no lines when none fits.
struct StandInLabel {
    int pixel_size = 0;
    std::vector<std::string> lines;
};
// Text sizes in pixels at a font pixel size; a width of 1 << 20 for what
// the font cannot write.
struct TextMeasure {
    std::function<int(const std::string& text, int pixel_size)> width;
    std::function<int(int pixel_size)> line_height;
};
constexpr int kLabelLargest = 12;  // font pixel sizes a label tries
constexpr int kLabelSmallest = 8;
// The file name without its extension.
std::string label_text(const std::string& file);
// Lays the name out in a width x height area: the whole name at the
// largest size that fits, else with words dropped from its front.
StandInLabel fit_stand_in_label(const std::string& file, int width, int height, const TextMeasure& measure);

// Where in its area a label stands. An ellipse's label is always centred.
enum class LabelCorner { top_left, top_right, bottom_left, bottom_right };
constexpr LabelCorner kLabelCorners[] = {LabelCorner::top_left, LabelCorner::top_right, LabelCorner::bottom_left,
                                         LabelCorner::bottom_right};

// A stand-in painted: its pixels, and the part of the image's box they
// cover, in its content units (a band's pixels cover its bounds only; a
// blade's reach beyond the box widens them).
struct StandInPicture {
    PixelImage pixels;
    eng::Rect area;
    StandInLabel text;  // the label as laid out; no lines: none
    // In the box's content units: where a label may stand, and the size of
    // the label's lines; corners: whether the corner moves it.
    eng::Rect label_area;
    eng::Size label_block;
    bool corners = false;
};
// The label's rectangle at a corner of its area, in content units.
eng::Rect label_at(const StandInPicture& picture, LabelCorner corner);
// The font labels are written in: its measure, and a line of text as white
// pixels whose alpha is the glyphs' coverage (false when it cannot).
struct StandInFont {
    TextMeasure measure;
    std::function<bool(const std::string& text, int pixel_size, PixelImage* out)> pixels;
};
// Paints a stand-in of w x h pixels. tip: a blade's tip in the box's
// content units (worked out from the image's scale by the caller); muted:
// in the muted colours, but for the pixels wholly inside `vivid` (content
// units, whole pixels), which keep their full colours; corner: where the
// label stands.
StandInPicture paint_stand_in(const std::string& file, const StandInShape& shape, int w, int h, const eng::Vec2& tip,
                              const StandInFont& font, bool muted = false, LabelCorner corner = LabelCorner::top_left,
                              const eng::Rect& vivid = eng::Rect());

}  // namespace drawing
