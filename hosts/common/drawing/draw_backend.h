#pragma once
// What a host implements to show the game's frame: the narrow set of calls
// the frame walk (frame_walk.h) draws through. The walk decides everything
// that makes the frame look as it does (the scene graph in drawing order,
// opacity, visibility, the fade, progress bars, particles, the stand-ins and
// their labels, the wire marks); a back end only puts pixels where it is
// told. Every call maps onto what an HTML canvas's 2D context does natively
// (drawImage under setTransform, globalAlpha, fillRect, clip, fillText and
// measureText), and onto an SDL renderer as well.
//
// Units. Every position is in output pixels: x to the right, y DOWN, origin
// at the top left corner of the game area that set_game_area gave last (the
// walk has already scaled the game's window units into pixels and turned y
// the right way). A back end clips everything to that area.
//
// Colours are 8-bit channels, straight (not premultiplied) alpha. Blending
// is the ordinary "source over" (a canvas's default composite operation).
//
// Images. The walk asks for each image once and keeps its id while it may
// draw it: a file's image (load_image) for the walk's lifetime; a stand-in
// (make_image) likewise, except that the cutter's and a wire's are made
// again, and the old one freed, when the window's scale or the layout moves
// the cutter's tip or the wire's part that cuts; a label's text
// (make_text) until the label has not been drawn for 120 frames. It calls
// free_image for every id it no longer needs, and for all of them when it
// is destroyed. An id stays valid until then; a back end may reuse a freed
// id. No call keeps a pointer to the walk's data past its return: pixels
// are copied. Images made from pixels are a few dozen a scene, most of them
// no larger than the game's window; a back end keeps each as it likes (a
// canvas, an ImageBitmap, a texture).
//
// Calls come in this order each frame: begin_frame, output_size and
// set_game_area, the drawing calls, and last end_frame. A host may also
// draw one tree alone (FrameWalk::draw_tree, as tests do): then output_size,
// set_game_area and drawing calls come without begin_frame and end_frame.
// Images may be made, loaded and freed at any point in between, stand-ins
// and text the first time they are drawn. Every call comes on the thread
// that steps the game; none is re-entered.
#include <cstdint>
#include <string>
#include <vector>

namespace drawing {

// An image the back end holds; kNoImage is none.
using ImageId = std::uint32_t;
constexpr ImageId kNoImage = 0;

// Pixels handed to make_image, and read back from files and text: 4 bytes a
// pixel in the order R, G, B, A in memory, straight alpha, rows from the
// top, no padding: the layout of a canvas's ImageData.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    bool empty() const { return width <= 0 || height <= 0; }
};

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Point {
    float x = 0.f, y = 0.f;
};

// An upright rectangle in output pixels (y down).
struct PixelRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

// Where an image lands: a parallelogram in output pixels, by the points
// where the image's corners go (the image's own top is the side from
// top_left to top_right). bottom_right is always top_right + bottom_left -
// top_left, to rounding; it is given so that a back end which fills pixels
// whose centres lie inside the four corners needs no arithmetic of its own.
// On a canvas: setTransform((tr.x - tl.x) / sw, (tr.y - tl.y) / sw,
// (bl.x - tl.x) / sh, (bl.y - tl.y) / sh, tl.x, tl.y), then drawImage of the
// source rectangle (sw x sh pixels) at (0, 0).
struct Quad {
    Point bottom_left, bottom_right, top_right, top_left;
};

// The part of an image drawn, as fractions of its width and height: (u0,
// v0) its top left corner, (u1, v1) its bottom right.
struct ImageRegion {
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
};

// One image drawn. The tint multiplies each channel of the image's colour
// (r * tint.r / 255, and so on: white leaves it as it is; labels are white
// text tinted with the label's colour), and its alpha multiplies the
// image's alpha: it is the opacity (on a canvas, globalAlpha = tint.a / 255).
struct ImageDraw {
    ImageId image = kNoImage;
    ImageRegion region;
    Quad quad;
    Rgba tint;
};

// One particle: its image stretched over an upright square (output pixels)
// and tinted as ImageDraw::tint says, colour and alpha both.
struct ParticleDraw {
    PixelRect square;
    Rgba tint;
};

// What make_text lays out: white text on a transparent image, which the
// walk then draws tinted with the label's colour.
enum class TextAlign { left, center, right };
struct TextRequest {
    std::string text;                   // UTF-8, may hold "\n"
    std::string font_path;              // a font file from the asset folders; empty: the back end's own font
    int pixel_size = 12;                // the font's size in output pixels
    int wrap_width = 0;                 // > 0: lines are wrapped to at most this many pixels
    TextAlign align = TextAlign::left;  // of the lines within the image
};

class DrawBackend {
public:
    virtual ~DrawBackend() = default;

    // --- the output -----------------------------------------------------
    // The size of the whole drawing surface in pixels (a canvas's width and
    // height, an SDL renderer's output size); 0 x 0 when unknown, and the
    // walk then takes the game's window size.
    virtual void output_size(int* width, int* height) = 0;
    // A new frame: the whole surface cleared to opaque black.
    virtual void begin_frame() = 0;
    // Where the game shows on the surface (whole pixels, inside it): every
    // later position is relative to its top left corner, and nothing is
    // drawn outside it, until the next call.
    virtual void set_game_area(int x, int y, int width, int height) = 0;
    // The frame is complete (showing it on the screen is the host's part).
    virtual void end_frame() = 0;

    // --- images -----------------------------------------------------------
    // An image of these pixels (copied). kNoImage when it cannot be made.
    virtual ImageId make_image(const PixelImage& pixels) = 0;
    // The image of a file (a path the asset folders gave: PNG or JPEG, as
    // the platform decodes them); its size in pixels. kNoImage, with the
    // reason in `why`, when it cannot be read. The walk reports the failure
    // once, under the file's name.
    virtual ImageId load_image(const std::string& path, int* width, int* height, std::string* why) = 0;
    // A file's pixels, for back ends that blend particles themselves; false
    // (the default) when the back end does not read them.
    virtual bool read_pixels(const std::string& path, PixelImage* out) {
        (void)path;
        (void)out;
        return false;
    }
    virtual void free_image(ImageId image) = 0;

    // --- drawing ------------------------------------------------------------
    // The region of the image over the quad, tinted. A quad may lie partly
    // or wholly outside the game area: what lies outside is not drawn.
    virtual void draw_image(const ImageDraw& draw) = 0;
    // The same, showing only what lies inside a convex polygon of output
    // pixels (a radial progress timer's wedge; on a canvas: a path of the
    // points, clip(), then as draw_image).
    virtual void draw_image_clipped(const ImageDraw& draw, const Point* polygon, int count) = 0;
    // A rectangle of one colour blended over what is there (the fade
    // through black: opaque black at growing alpha).
    virtual void fill_rect(const PixelRect& rect, Rgba colour) = 0;
    // One particle system's particles, in order, each blended over what is
    // there. `pixels` is the image's pixels when read_pixels or the walk
    // made them, else empty.
    virtual void draw_particles(ImageId image, const PixelImage& pixels,
                                const std::vector<ParticleDraw>& particles) = 0;

    // --- text ---------------------------------------------------------------
    // A label's text as an image (see TextRequest), and its size in pixels;
    // kNoImage when there is no font. On a canvas: measureText and fillText
    // on a canvas of its own.
    virtual ImageId make_text(const TextRequest& request, int* width, int* height) = 0;
    // The font the stand-ins label themselves with, at a pixel size: the
    // width of a line of text, the height of a line (what one line takes,
    // with the gap to the next), and a line drawn as white pixels whose
    // alpha is the glyphs' coverage (one line: no "\n"), as wide as
    // text_width says. The walk lays the labels out from these numbers and
    // paints the pixels into the stand-in's own image. A back end without
    // that font answers with a width no label fits in (1 << 20), and labels
    // are left out.
    virtual int text_width(const std::string& text, int pixel_size) = 0;
    virtual int line_height(int pixel_size) = 0;
    virtual bool text_pixels(const std::string& text, int pixel_size, PixelImage* out) = 0;
};

}  // namespace drawing
