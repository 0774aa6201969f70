#pragma once
// What the page's JavaScript offers the web host (hosts/web/js/*.js, linked
// in as emscripten libraries). Strings are UTF-8; a string the browser
// returns is allocated with malloc and the caller frees it.
#include <cstdint>

extern "C" {

// --- the page (js/page_bridge.js) --------------------------------------------
// location.search, "?a=b&c" or "".
char* web_query_string();
// One console call: level 0 debug, 1 info, 2 warn, 3 error, 4 log.
void web_console(int level, const char* text);
// The viewport's size in CSS pixels.
void web_viewport_size(double* width, double* height);
// Places the canvas's CSS box at that rectangle of the viewport, its
// backing store the box times devicePixelRatio.
void web_place_canvas(int x, int y, int width, int height);
// After each frame stepped and drawn: window.defuse.frames, and the page's
// state "running" at the first.
void web_frame_drawn();
// localStorage, every call catching what the page throws. What a call did:
enum WebStorageStatus {
    kWebStorageDone = 0,
    kWebStorageMissing = 1,  // nothing under the key
    kWebStorageFull = 2,     // a quota error
    kWebStorageFailed = 3,   // any other error (disabled, refused: a SecurityError); *why says it
    kWebStorageNoName = 4,   // no free name to move a text aside to
};
// getItem: the text in *text when done.
int web_storage_read(const char* key, char** text, char** why);
// setItem.
int web_storage_write(const char* key, const char* text, char** why);
// The text under key copied, exactly as stored, to the first of
// "KEY.corrupt", "KEY.corrupt.1", ... "KEY.corrupt.LAST" not in use (its
// name in *where), then removed from key.
int web_storage_move_aside(const char* key, int last, char** where, char** why);

// --- the canvas (js/canvas.js) -----------------------------------------------
// Positions are canvas pixels from the game area's top left corner, y down;
// images are the page's, by an id from 0, -1 for none.
// The canvas's backing store, in pixels.
void web_canvas_size(int* width, int* height);
// A new frame: the whole canvas cleared to black.
void web_canvas_begin();
// Where the game shows on the canvas: later positions are from its corner,
// and nothing is drawn outside it until the next call or web_canvas_end.
void web_canvas_set_area(int x, int y, int width, int height);
void web_canvas_end();
// An image from straight-alpha RGBA pixels, row by row from the top.
int web_canvas_image_from_pixels(const std::uint8_t* rgba, int width, int height);
// The image the page decoded from that file of the asset folder while
// loading, and its size, or -1 when there is none (not an image the
// browser reads).
int web_canvas_image_from_file(const char* path, int* width, int* height);
// Lets an image go.
void web_canvas_forget(int image);
// The image's part (u0, v0)-(u1, v1), fractions of its size from its top
// left, over the unit square that the affine a b c d e f takes to the
// canvas, at an opacity of 0 to 1 and multiplied by a tint.
void web_canvas_draw_image(int image, float u0, float v0, float u1, float v1, float a, float b, float c, float d,
                           float e, float f, float alpha, int red, int green, int blue);
// Many copies of one image, each upright: per copy x, y, width, height
// (its top left corner and size), red, green, blue (0 to 255), alpha (0 to
// 1).
void web_canvas_draw_copies(int image, const float* copies, int count);
// A rectangle, filled and blended over what is there.
void web_canvas_fill_rect(float x, float y, float width, float height, int red, int green, int blue, float alpha);
// Until web_canvas_unclip, drawing shows only inside the convex polygon of
// count points (x, y pairs).
void web_canvas_clip_polygon(const float* points, int count);
void web_canvas_unclip();
// A label's text as an image: white, in the font of that file where the
// page loaded it (else the stand-ins' font), at a pixel size, its lines
// wrapped to wrap_width pixels when above 0 and aligned 0 left, 1 centre,
// 2 right; its size comes back.
int web_canvas_make_text(const char* text, const char* font_file, int pixel_size, int wrap_width, int align, int* width,
                         int* height);
// The stand-ins' font at a pixel size: a line's width, the height of a
// line, and a line written as white pixels whose alpha is the glyphs'
// coverage into the width x height RGBA pixels at out (false when it
// cannot).
int web_canvas_text_width(const char* text, int pixel_size);
int web_canvas_line_height(int pixel_size);
int web_canvas_text_pixels(const char* text, int pixel_size, std::uint8_t* out, int width, int height);

// --- sound (js/sound.js) -----------------------------------------------------
// Decodes every sound of the asset folder, ready for the first touch, at
// which the sound starts; muted: silent until told otherwise.
void web_sound_open(const char* asset_folder, int muted);
void web_sound_set_muted(int muted);
void web_sound_music_play(const char* path, int loop);
void web_sound_music_pause();
void web_sound_music_resume();
void web_sound_music_volume(float volume);
void web_sound_effect(const char* path, int loop, float gain, float pan);
void web_sound_stop_effects();
}
