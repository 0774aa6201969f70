// The frame every window host draws, seen through a back end that only
// records what it is asked: the order of the calls, the game area on an
// output of another shape, where a quad lands, the stand-in's label written
// with the back end's own text, and every image freed once it is no longer
// drawn. No platform library takes part.
#include "hosts/common/drawing/frame_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/harness.h"

namespace {

using drawing::ImageId;

// Every call, by name; images by id.
class RecordingBackend : public drawing::DrawBackend {
public:
    int output_w = 1024, output_h = 768;
    std::vector<std::string> calls;
    std::vector<drawing::ImageDraw> draws;
    std::set<ImageId> held;
    std::vector<drawing::PixelImage> made;  // by id - 1 (text images are empty)
    int text_lines = 0;
    int area_x = -1, area_y = -1, area_w = -1, area_h = -1;

    void output_size(int* width, int* height) override {
        *width = output_w;
        *height = output_h;
    }
    void begin_frame() override { calls.push_back("begin_frame"); }
    void set_game_area(int x, int y, int width, int height) override {
        calls.push_back("set_game_area");
        area_x = x, area_y = y, area_w = width, area_h = height;
    }
    void end_frame() override { calls.push_back("end_frame"); }
    ImageId make_image(const drawing::PixelImage& pixels) override {
        calls.push_back("make_image");
        return hold(pixels);
    }
    ImageId load_image(const std::string&, int*, int*, std::string* why) override {
        *why = "no files here";
        return drawing::kNoImage;
    }
    void free_image(ImageId image) override {
        calls.push_back("free_image");
        EXPECT_EQ(held.erase(image), 1u) << "image " << image << " freed twice or never made";
    }
    void draw_image(const drawing::ImageDraw& draw) override {
        calls.push_back("draw_image");
        EXPECT_TRUE(held.count(draw.image)) << "image " << draw.image << " drawn while not held";
        draws.push_back(draw);
    }
    void draw_image_clipped(const drawing::ImageDraw& draw, const drawing::Point*, int) override {
        calls.push_back("draw_image_clipped");
        draws.push_back(draw);
    }
    void fill_rect(const drawing::PixelRect&, drawing::Rgba) override { calls.push_back("fill_rect"); }
    void draw_particles(ImageId, const drawing::PixelImage&, const std::vector<drawing::ParticleDraw>&) override {
        calls.push_back("draw_particles");
    }
    ImageId make_text(const drawing::TextRequest& request, int* width, int* height) override {
        calls.push_back("make_text");
        *width = static_cast<int>(request.text.size()) * request.pixel_size / 2;
        *height = request.pixel_size + 2;
        return hold(drawing::PixelImage());
    }
    // Every character half the size wide; a line two pixels taller.
    int text_width(const std::string& text, int pixel_size) override {
        return static_cast<int>(text.size()) * pixel_size / 2;
    }
    int line_height(int pixel_size) override { return pixel_size + 2; }
    // A solid white block as wide as the text measures.
    bool text_pixels(const std::string& text, int pixel_size, drawing::PixelImage* out) override {
        ++text_lines;
        out->width = text_width(text, pixel_size);
        out->height = pixel_size;
        out->rgba.assign(static_cast<std::size_t>(out->width) * out->height * 4, 255);
        return true;
    }

    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

private:
    ImageId hold(const drawing::PixelImage& pixels) {
        made.push_back(pixels);
        const ImageId id = static_cast<ImageId>(made.size());
        held.insert(id);
        return id;
    }
};

class FrameWalkTest : public GameHarness {
protected:
    // A scene of one stand-in (play.png, 220 x 90 in the manifest) and one
    // label, on the design canvas.
    void run_the_scene() {
        eng::Scene* scene = eng::Scene::create();
        button_ = eng::Sprite::create("play.png");
        button_->set_position(512.f, 384.f);
        scene->add_child(button_);
        label_ = eng::Label::create_ttf("05", "", 24.f);
        label_->set_position(100.f, 700.f);
        scene->add_child(label_);
        run_scene(scene);
    }
    eng::Sprite* button_ = nullptr;
    eng::Label* label_ = nullptr;
};

TEST_F(FrameWalkTest, AFrameIsDrawnInTheGameAreaInItsOrderAndEveryImageIsFreedOnceUnused) {
    run_the_scene();
    RecordingBackend backend;
    // An output twice the game's width: the game keeps its shape, centred.
    backend.output_w = 2048;
    {
        drawing::FrameWalk walk(backend);
        for (int frame = 0; frame < 3; ++frame) {
            walk.draw_frame();
            step_frames(1);
        }
        EXPECT_EQ(backend.calls.front(), "begin_frame");
        EXPECT_EQ(backend.calls.back(), "end_frame");
        EXPECT_EQ(backend.area_x, 512);
        EXPECT_EQ(backend.area_y, 0);
        EXPECT_EQ(backend.area_w, 1024);
        EXPECT_EQ(backend.area_h, 768);
        // Made once, drawn every frame.
        EXPECT_EQ(backend.count("make_image"), 1);
        EXPECT_EQ(backend.count("make_text"), 1);
        EXPECT_EQ(backend.count("draw_image"), 6);

        // The stand-in fills its box: y down from the top of the game area.
        const drawing::ImageDraw& button = backend.draws.front();
        EXPECT_FLOAT_EQ(button.quad.top_left.x, 512.f - 110.f);
        EXPECT_FLOAT_EQ(button.quad.top_left.y, 768.f - 384.f - 45.f);
        EXPECT_FLOAT_EQ(button.quad.bottom_right.x, 512.f + 110.f);
        EXPECT_FLOAT_EQ(button.quad.bottom_right.y, 768.f - 384.f + 45.f);
        EXPECT_EQ(button.tint.a, 255);
        const drawing::PixelImage& picture = backend.made.front();
        EXPECT_EQ(picture.width, 220);
        EXPECT_EQ(picture.height, 90);

        // Text not drawn for 120 frames is freed; the stand-in stays.
        label_->set_visible(false);
        for (int frame = 0; frame < 122; ++frame) walk.draw_frame();
        EXPECT_EQ(backend.count("free_image"), 1);
        EXPECT_EQ(backend.held.size(), 1u);
    }
    EXPECT_TRUE(backend.held.empty()) << "the walk keeps no image past its end";
}

TEST_F(FrameWalkTest, AStandInsLabelIsLaidOutAndWrittenWithTheBackEndsText) {
    run_the_scene();
    RecordingBackend backend;
    drawing::FrameWalk walk(backend);
    walk.draw_frame();
    ASSERT_GE(backend.text_lines, 1);
    const drawing::PixelImage& picture = backend.made.front();
    auto pixel = [&picture](int x, int y) {
        const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
        return drawing::Rgba{p[0], p[1], p[2], p[3]};
    };
    // "play" at 12 pixels: 24 x 12 of white inside the outline and its
    // padding, in the top left corner; the fill beside and below it.
    const drawing::Rgba text = pixel(5, 4);
    EXPECT_EQ(text.r, 255);
    EXPECT_EQ(text.g, 255);
    EXPECT_EQ(text.b, 255);
    const eng::Color3B fill = drawing::stand_in_fill("play.png");
    const drawing::Rgba beside = pixel(60, 4), below = pixel(5, 40);
    EXPECT_EQ(beside.r, fill.r);
    EXPECT_EQ(beside.g, fill.g);
    EXPECT_EQ(below.b, fill.b);
    EXPECT_EQ(below.a, 255);
}

}  // namespace
