#pragma once
// Draws engine trees with the desktop renderer into a software surface the
// size of the game's window, so tests can read back pixels. Drawing
// coordinates (y up) are turned into surface rows here.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "hosts/desktop/frame_renderer.h"
#include "tests/support/temp_folder.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);
Rgb rgb(const eng::Color3B& c);
// Pixel of a surface at a point in drawing coordinates (origin bottom left).
Rgb pixel_at(SDL_Surface* surface, float x, float y);
// Every channel within tolerance.
::testing::AssertionResult near_colour(const Rgb& got, const Rgb& want, int tolerance = 2);
// Writes a solid-colour PNG; false when it cannot.
bool write_solid_png(const std::string& path, int w, int h, Rgb colour);

// The desktop renderer drawing into a software surface the size of the
// game's window (set it first): what the window would show, readable.
class Canvas {
public:
    Canvas() = default;
    ~Canvas() { close(); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A surface of the director's window size; false (with the reason
    // added to the test's failures) when SDL cannot make one.
    bool open();
    void close();
    // Clears to black and draws the tree.
    void draw(const eng::Node* root);
    // Clears and draws what the director shows, fade included.
    void draw_director();
    SDL_Surface* surface() const { return surface_; }
    Rgb at(float x, float y) const { return pixel_at(surface_, x, y); }
    const desktop::DrawStats& stats() const { return frame_->stats(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<desktop::FrameRenderer> frame_;
};

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the game's window and makes a surface of that size.
    void make_surface(int width, int height);
    // The asset folder of this test (empty at first) and its manifest.
    const std::string& assets() const { return assets_; }
    void write_manifest(const std::string& lines);
    // Clears the surface to black and draws the tree.
    void draw(const eng::Node* root);
    // Clears and draws what the director shows, fade included.
    void draw_director();
    Rgb at(float x, float y) const { return canvas_.at(x, y); }
    SDL_Surface* surface() const { return canvas_.surface(); }
    // What the last draw drew.
    const desktop::DrawStats& stats() const { return canvas_.stats(); }
    // The log's lines go to sink from now on; until then, nowhere.
    void log_to(eng::LogSink::Function sink) {
        sink_.release();
        sink_ = eng::install_log_sink(std::move(sink));
    }

private:
    std::string temp_;
    TempFolder folder_{"draw"};
    std::string assets_;
    Canvas canvas_;
    eng::LogSink sink_;
};
