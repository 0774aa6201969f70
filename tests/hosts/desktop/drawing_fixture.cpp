/*
 * Renders engine trees in memory and reads back single pixels, with failures reported through
 * gtest. The fixture sets the director's window size, the canvas builds a surface, a software
 * renderer and a frame renderer on top of each other from that size, and draws go through that
 * chain. Pixels can be read only after a successful open, and every open starts by closing what
 * was there.
 */
#include "tests/hosts/desktop/drawing_fixture.h"

#include <SDL_image.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb rgb(const eng::Color3B& c) { return Rgb{c.r, c.g, c.b}; }

Rgb pixel_at(SDL_Surface* s, float x, float y) {
    const int col = static_cast<int>(std::floor(x));
    // Surface rows count down from the top, so y is flipped: on a 768-high surface y 0.5 gives row
    // 767 and y 767.5 gives row 0. A y of 768 gives row -1, which the next check turns into the
    // out-of-range colour of -1s.
    const int row = s->h - 1 - static_cast<int>(std::floor(y));
    if (col < 0 || row < 0 || col >= s->w || row >= s->h) return Rgb{-1, -1, -1};
    SDL_LockSurface(s);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + row * s->pitch + col * s->format->BytesPerPixel;
    Uint32 value = 0;
    // Copies only as many bytes as the pixel has; value starts at zero, so the rest stay clear.
    std::memcpy(&value, p, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return Rgb{r, g, b};
}

::testing::AssertionResult near_colour(const Rgb& got, const Rgb& want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << got << ", expected " << want;
}

bool write_solid_png(const std::string& path, int w, int h, Rgb c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_FillRect(
        s, nullptr,
        SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b), 255));
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool Canvas::open() {
    close();
    const eng::Size size = eng::Director::instance().window_size();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.width), static_cast<int>(size.height), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        ADD_FAILURE() << SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        ADD_FAILURE() << SDL_GetError();
        return false;
    }
    frame_ = std::make_unique<desktop::FrameRenderer>(renderer_);
    return true;
}

void Canvas::close() {
    // Goes from user to used: the frame renderer holds the SDL renderer, which draws into the
    // surface. Nulling the pointers makes a second call harmless, as when the destructor follows
    // TearDown.
    frame_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

void Canvas::draw(const eng::Node* root) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    frame_->draw_tree(root);
    SDL_RenderPresent(renderer_);
}

void Canvas::draw_director() {
    frame_->draw_frame();
    SDL_RenderPresent(renderer_);
}

void DrawingTest::SetUp() {
    // No display or sound card needed.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    eng::reset_engine();
    ASSERT_FALSE(folder_.path().empty());
    temp_ = folder_.path();
    assets_ = temp_ + "/assets";
    std::filesystem::create_directory(assets_);
    eng::Assets::instance().set_search_paths({assets_});
    sink_ = eng::install_log_sink([](const std::string&, const std::string&) {});
    make_surface(1024, 768);
}

void DrawingTest::TearDown() {
    canvas_.close();
    eng::reset_engine();
    // Held until after the reset, so lines logged during it still go to the sink.
    sink_.release();
    SDL_Quit();
}

void DrawingTest::make_surface(int width, int height) {
    // Must come before open(), which reads the surface's size from the director.
    eng::Director::instance().set_window_size(eng::Size(static_cast<float>(width), static_cast<float>(height)));
    ASSERT_TRUE(canvas_.open());
}

void DrawingTest::write_manifest(const std::string& lines) {
    const std::string path = assets_ + "/manifest.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // load_manifest reads it.
    std::ofstream(path) << lines;
    eng::Assets::instance().clear_manifest();
    ASSERT_TRUE(eng::Assets::instance().load_manifest(path));
}

void DrawingTest::draw(const eng::Node* root) { canvas_.draw(root); }

void DrawingTest::draw_director() { canvas_.draw_director(); }
