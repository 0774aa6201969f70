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
// backing store the box times devicePixelRatio; the canvas's pixel size
// comes back.
void web_place_canvas(int x, int y, int width, int height, int* pixel_width, int* pixel_height);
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
// Clears the canvas to black for a new frame.
void web_canvas_begin();
// An image from straight-alpha RGBA pixels, row by row from the top; its id.
int web_canvas_image_from_pixels(const std::uint8_t* rgba, int width, int height);
// The image the page decoded from that file of the asset folder while
// loading, or -1 when there is none (not an image the browser reads).
int web_canvas_image_from_file(const char* path);
// Draws the image's sub-rectangle (image pixels) into the rectangle
// (0, 0)-(width, height) of the space the affine a b c d e f takes to
// canvas pixels, at an opacity of 0 to 1 and multiplied by a tint.
void web_canvas_draw_image(int image, float sx, float sy, float sw, float sh, float a, float b, float c, float d,
                           float e, float f, float width, float height, float alpha, int red, int green, int blue);
// Many copies of one image, each upright: per copy x, y, side (canvas
// pixels, top left corner), red, green, blue (0 to 255), alpha (0 to 1).
void web_canvas_draw_copies(int image, const float* copies, int count);
// Text at (0, 0) of the space the affine takes to canvas pixels, its
// middle on that line; align 0 left, 1 centre, 2 right of the point.
void web_canvas_fill_text(const char* text, const char* font_file, float pixel_size, int align, float a, float b,
                          float c, float d, float e, float f, float alpha, int red, int green, int blue);
// Width of the text at that size, in the same units.
float web_canvas_measure_text(const char* text, const char* font_file, float pixel_size);
// A rectangle of canvas pixels, filled.
void web_canvas_fill_rect(float x, float y, float width, float height, int red, int green, int blue, float alpha);
// Until web_canvas_unclip, drawing shows only inside the wedge of the
// circle (cx, cy, radius) from one angle to the other (radians, clockwise
// on screen), in the space the affine takes to canvas pixels.
void web_canvas_clip_wedge(float a, float b, float c, float d, float e, float f, float cx, float cy, float radius,
                           float from, float to);
void web_canvas_unclip();
// Lets an image go.
void web_canvas_forget(int image);
// Paints the stand-in of an image the asset folder lacks, w x h pixels, in
// the shape the manifest gives; a blade reaches to its tip (image pixels
// from the bottom left, y up). Its id, and the part of the box it covers
// (x, y from the bottom left, width, height) in area.
int web_canvas_stand_in(const char* file, int width, int height, const char* shape, float tip_x, float tip_y,
                        float* area);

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
