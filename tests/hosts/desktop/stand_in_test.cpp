// What a stand-in shows: the colour its name names (and no such colour
// otherwise), a label that keeps the part of the name that tells images
// apart, wholly inside its rectangle, and the shape the manifest gives it,
// with what lies under it showing around the shape.
#include "hosts/common/drawing/stand_in.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hosts/desktop/frame_renderer.h"
#include "hosts/desktop/ttf_text.h"
#include "tests/hosts/desktop/drawing_fixture.h"
#include "tests/hosts/desktop/frame_reading.h"
#include "tests/support/case_names.h"

namespace {

using drawing::NamedColour;

const char* colour_name(NamedColour c) {
    switch (c) {
        case NamedColour::red:
            return "red";
        case NamedColour::green:
            return "green";
        case NamedColour::blue:
            return "blue";
        case NamedColour::none:
            break;
    }
    return "none";
}

// Every image of the project's manifest, in its order.
std::vector<std::string> manifest_names() {
    std::ifstream in(std::string(DEFUSE_ASSETS_DIR) + "/manifest.txt");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string name;
        if (fields >> name) names.push_back(name);
    }
    return names;
}

// Tests that draw the project's images by the project's manifest.
class StandInLook : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        ASSERT_TRUE(eng::Assets::instance().load_manifest(std::string(DEFUSE_ASSETS_DIR) + "/manifest.txt"));
    }
    // The image alone, upright at scale 1 in the window's middle; its box.
    eng::Rect draw_alone(const std::string& image) {
        eng::Scene* scene = eng::Scene::create();
        eng::Sprite* sprite = eng::Sprite::create(image);
        sprite->set_position(512.f, 384.f);
        scene->add_child(sprite);
        draw(scene);
        return sprite->bounding_box();
    }
    // How many of the box's pixels read as each colour (black ones aside).
    std::map<NamedColour, int> colours_in(const eng::Rect& box) const {
        std::map<NamedColour, int> counts;
        const float x0 = std::max(0.f, box.min_x()), x1 = std::min(1024.f, box.max_x());
        const float y0 = std::max(0.f, box.min_y()), y1 = std::min(768.f, box.max_y());
        for (float y = y0 + 0.5f; y < y1; y += 1.f)
            for (float x = x0 + 0.5f; x < x1; x += 1.f) {
                const Rgb c = at(x, y);
                if (c != Rgb{0, 0, 0}) ++counts[reads_as(c)];
            }
        return counts;
    }
};

TEST(StandInColour, ANameNamesAColourByAWholeWordInAnyCase) {
    const struct {
        const char* file;
        NamedColour colour;
    } cases[] = {
        {"Wire_red.png", NamedColour::red},
        {"View1_Wire_Red_1.png", NamedColour::red},
        {"View6_Wire_red_1.png", NamedColour::red},
        {"View4_Wire_Green_2.png", NamedColour::green},
        {"Wire_green.png", NamedColour::green},
        {"WIRE_BLUE.PNG", NamedColour::blue},
        {"View6_Wire_Blue_3.png", NamedColour::blue},
        {"red.png", NamedColour::red},
        {"blue2.png", NamedColour::blue},
        {"Credits.png", NamedColour::none},
        {"Bluebird.png", NamedColour::none},
        {"Loadindbar_2.png", NamedColour::none},
        {"red", NamedColour::red},
        {"", NamedColour::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawing::colour_named_by(c.file), c.colour) << c.file;
    }
}

// Every colour word among the project's image names is one the stand-ins
// draw: a new "Wire_yellow.png" would be drawn in a muted tone, and a
// player would look for yellow in vain.
TEST(StandInColour, EveryColourWordOfTheManifestIsDrawn) {
    const std::set<std::string> colours = {"red",  "green",   "blue",   "yellow", "orange", "purple",
                                           "pink", "brown",   "black",  "white",  "grey",   "gray",
                                           "cyan", "magenta", "violet", "gold",   "silver"};
    const std::vector<std::string>& drawn = drawing::colour_words();
    std::set<std::string> seen;
    for (const std::string& name : manifest_names()) {
        std::string word;
        for (char c : name + '_') {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                continue;
            }
            if (colours.count(word)) {
                seen.insert(word);
                EXPECT_NE(std::find(drawn.begin(), drawn.end(), word), drawn.end()) << name;
            }
            word.clear();
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"red", "green", "blue"}));
}

// From what is drawn: every image of the manifest that names a colour shows
// in it, and no other image shows any of those colours anywhere.
TEST_F(StandInLook, ColourNamedImagesShowTheirColourAndNoOtherShowsOne) {
    int named = 0;
    for (const std::string& image : manifest_names()) {
        SCOPED_TRACE(image);
        const NamedColour want = drawing::colour_named_by(image);
        const std::map<NamedColour, int> counts = colours_in(draw_alone(image));
        int total = 0;
        for (const auto& entry : counts) total += entry.second;
        ASSERT_GT(total, 0);
        for (const auto& [colour, count] : counts) {
            if (colour == NamedColour::none || colour == want) continue;
            ADD_FAILURE() << count << " pixels read as " << colour_name(colour);
        }
        if (want == NamedColour::none) continue;
        ++named;
        const auto it = counts.find(want);
        const int shown = it == counts.end() ? 0 : it->second;
        EXPECT_GE(shown * 10, total * 8) << shown << " of " << total << " pixels read as " << colour_name(want);
    }
    // The hints, the whole wires and their cut halves.
    EXPECT_EQ(named, 3 + 8 + 12);
}

// A font at a size, for laying labels out and rendering words as the
// stand-ins do.
class Fonts {
public:
    Fonts() { TTF_Init(); }
    ~Fonts() {
        for (auto& entry : fonts_) TTF_CloseFont(entry.second);
        TTF_Quit();
    }
    TTF_Font* operator()(int size) {
        TTF_Font*& f = fonts_[size];
        if (!f) f = TTF_OpenFont(desktop::kFallbackFont, size);
        return f;
    }

private:
    std::map<int, TTF_Font*> fonts_;
};

// Where a word, rendered as a label renders it on the stand-in's fill,
// shows in the frame within an area, in drawing coordinates; false when it
// shows nowhere there. Only the glyphs' own pixels are compared: the lines
// of a label lie close enough for one's underscores to reach into the
// next one's box.
bool find_word(SDL_Surface* frame, const eng::Rect& area, TTF_Font* font, const std::string& word, const Rgb& fill,
               eng::Rect* at) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, word.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return false;
    SDL_Surface* text = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!text) return false;
    struct Glyph {
        int x, y;
        Rgb colour;
    };
    std::vector<Glyph> glyphs;
    SDL_LockSurface(text);
    for (int y = 0; y < text->h; ++y)
        for (int x = 0; x < text->w; ++x) {
            const Uint32 v = static_cast<const Uint32*>(text->pixels)[y * text->pitch / 4 + x];
            const int a = static_cast<int>(v >> 24);
            if (a < 64) continue;
            // Straight alpha: white over the fill.
            auto over = [a](int under) { return (255 * a + under * (255 - a) + 127) / 255; };
            glyphs.push_back({x, y, Rgb{over(fill.r), over(fill.g), over(fill.b)}});
        }
    SDL_UnlockSurface(text);
    const int w = text->w, h = text->h;
    SDL_FreeSurface(text);
    // Rows from the top.
    const int top = std::max(0, frame->h - static_cast<int>(std::ceil(area.max_y())));
    const int bottom = std::min(frame->h, frame->h - static_cast<int>(std::floor(area.min_y())));
    const int left = std::max(0, static_cast<int>(std::floor(area.min_x())));
    const int right = std::min(frame->w, static_cast<int>(std::ceil(area.max_x())));
    for (int y = top; y + h <= bottom; ++y)
        for (int x = left; x + w <= right; ++x) {
            bool same = !glyphs.empty();
            for (std::size_t i = 0; i < glyphs.size() && same; ++i) {
                const Rgb got = pixel_at(frame, x + glyphs[i].x + 0.5f, frame->h - (y + glyphs[i].y) - 0.5f);
                // Blending rounds a little apart from one surface to another.
                same = near_colour(got, glyphs[i].colour, 8);
            }
            if (same) {
                *at = eng::Rect(static_cast<float>(x), static_cast<float>(frame->h - y - h), static_cast<float>(w),
                                static_cast<float>(h));
                return true;
            }
        }
    return false;
}

// Names that were cut at the rectangle's right edge, losing the word that
// tells them apart.
struct LabelCase {
    const char* image;
    const char* keeps;  // the end of its label's last line
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.image; }

class StandInLabels : public StandInLook, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(StandInLabels, ShowTheNamesEndWhollyInsideTheRectangle) {
    const LabelCase& c = GetParam();
    eng::Size size;
    ASSERT_TRUE(eng::Assets::instance().manifest_size(c.image, &size));
    Fonts fonts;
    // The desktop's text, as its drawing hands it to the stand-ins.
    desktop::TtfText text;
    drawing::StandInFont font;
    font.measure.width = [&text](const std::string& line, int px) { return text.width(line, px); };
    font.measure.line_height = [&text](int px) { return text.line_height(px); };
    font.pixels = [&text](const std::string& line, int px, drawing::PixelImage* out) {
        return text.pixels(line, px, out);
    };
    const drawing::StandInPicture picture =
        drawing::paint_stand_in(c.image, drawing::StandInShape(), static_cast<int>(size.width),
                                static_cast<int>(size.height), eng::Vec2(), font);
    ASSERT_FALSE(picture.pixels.empty());
    ASSERT_FALSE(picture.text.lines.empty());
    const std::string& last = picture.text.lines.back();
    ASSERT_GE(last.size(), std::string(c.keeps).size());
    EXPECT_EQ(last.substr(last.size() - std::string(c.keeps).size()), c.keeps);
    std::string shown;
    for (const std::string& line : picture.text.lines) shown += line;
    EXPECT_EQ(shown.find('.'), std::string::npos) << shown;

    // In the frame, the whole last line shows, inside the outline.
    const eng::Rect box = draw_alone(c.image);
    eng::Rect at;
    const eng::Rect around(box.min_x() - 20.f, box.min_y() - 20.f, box.size.width + 40.f, box.size.height + 40.f);
    ASSERT_TRUE(
        find_word(surface(), around, fonts(picture.text.pixel_size), last, rgb(drawing::stand_in_fill(c.image)), &at))
        << last;
    // Half a pixel for a box that does not start on a pixel's edge.
    const float inset = drawing::kStandInOutline - 0.5f;
    EXPECT_GE(at.min_x(), box.min_x() + inset);
    EXPECT_LE(at.max_x(), box.max_x() - inset);
    EXPECT_GE(at.min_y(), box.min_y() + inset);
    EXPECT_LE(at.max_y(), box.max_y() - inset);
}

INSTANTIATE_TEST_SUITE_P(
    FormerlyCut, StandInLabels,
    ::testing::Values(LabelCase{"Pause_screen_play.png", "play"}, LabelCase{"Pause_screen_map.png", "map"},
                      LabelCase{"Pause_screen_refresh.png", "refresh"}, LabelCase{"sound_on.png", "on"},
                      LabelCase{"sound_off.png", "off"}, LabelCase{"Game_Over_home.png", "home"},
                      LabelCase{"Level_Intro_skip.png", "skip"}, LabelCase{"View1_Obj_dustbin_2.png", "dustbin_2"}),
    PrintedName());

// Laying a label out, with a font whose characters are half its size wide
// and whose lines are its size and 2 high: the whole name at the largest
// size it fits at, wrapped at underscores; else the front dropped; left out
// when even the last word fits nowhere.
TEST(StandInLabel, WrapsShrinksThenDropsTheFront) {
    drawing::TextMeasure measure;
    measure.width = [](const std::string& text, int size) { return static_cast<int>(text.size()) * size / 2; };
    measure.line_height = [](int size) { return size + 2; };
    const struct {
        const char* file;
        int width, height;
        int size;
        std::vector<std::string> lines;
    } cases[] = {
        {"Pause_screen_play.png", 200, 20, 12, {"Pause_screen_play"}},
        {"Pause_screen_play.png", 60, 60, 12, {"Pause_", "screen_", "play"}},
        {"Pause_screen_play.png", 60, 30, 11, {"Pause_", "screen_play"}},
        {"Pause_screen_play.png", 30, 12, 10, {"play"}},
        {"Level_Intro_skip.png", 45, 14, 9, {"Intro_skip"}},
        {"Loadinddot.png", 14, 14, 0, {}},
        {"noextension", 200, 20, 12, {"noextension"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const drawing::StandInLabel label = drawing::fit_stand_in_label(c.file, c.width, c.height, measure);
        EXPECT_EQ(label.lines, c.lines);
        if (!c.lines.empty()) {
            EXPECT_EQ(label.pixel_size, c.size);
        }
    }
}

// Shapes: a band, a frame and an ellipse show what lies under them around
// them; a blade's rectangle stays a rectangle; a shape the manifest gets
// wrong is drawn as a plain rectangle, with one message.
TEST_F(DrawingTest, ShapedStandInsShowWhatLiesUnderThemAroundTheShape) {
    write_manifest(
        "under.png 1024 768\n"
        "Wire_red.png 200 100 band 10 10 190 90 12\n"
        "ring.png 100 80 frame 10\n"
        "egg.png 100 60 ellipse\n"
        "odd.png 60 60 star 5\n"
        "short.png 60 60 band 1 2 3\n");
    std::vector<std::string> lines;
    log_to([&lines](const std::string&, const std::string& text) { lines.push_back(text); });
    eng::Scene* scene = eng::Scene::create();
    auto add = [scene](const char* file, float x, float y) {
        eng::Sprite* s = eng::Sprite::create(file);
        s->set_position(x, y);
        scene->add_child(s);
        return s;
    };
    add("under.png", 512.f, 384.f);
    add("Wire_red.png", 300.f, 200.f);  // box x 200..400, y 150..250
    add("ring.png", 700.f, 200.f);      // x 650..750, y 160..240
    add("egg.png", 300.f, 500.f);       // x 250..350, y 470..530
    add("odd.png", 700.f, 500.f);
    add("short.png", 900.f, 500.f);
    draw(scene);
    draw(scene);

    const Rgb under = rgb(drawing::stand_in_fill("under.png"));
    const Rgb red = rgb(drawing::named_colour(NamedColour::red));
    // Along the band's middle, from (210, 160) to (390, 240), and off it.
    for (float t : {0.1f, 0.5f, 0.9f}) {
        EXPECT_TRUE(near_colour(at(210.f + 180.f * t, 160.f + 80.f * t), red)) << t;
    }
    EXPECT_TRUE(near_colour(at(380.f, 170.f), under));
    EXPECT_TRUE(near_colour(at(220.f, 230.f), under));
    // The frame's border and its hollow.
    const Rgb ring = rgb(drawing::stand_in_fill("ring.png"));
    EXPECT_TRUE(near_colour(at(655.f, 200.f), ring));
    EXPECT_TRUE(near_colour(at(700.f, 164.5f), ring));
    EXPECT_TRUE(near_colour(at(700.f, 200.f), under));
    // The ellipse and its corners.
    const Rgb egg = rgb(drawing::stand_in_fill("egg.png"));
    EXPECT_TRUE(near_colour(at(300.f, 480.f), egg));
    EXPECT_TRUE(near_colour(at(255.f, 500.f), egg));
    EXPECT_TRUE(near_colour(at(253.f, 473.f), under));
    EXPECT_TRUE(near_colour(at(347.f, 527.f), under));
    // The shapes that make no sense: rectangles, corners and all.
    EXPECT_TRUE(near_colour(at(672.f, 472.f), rgb(drawing::stand_in_fill("odd.png"))));
    EXPECT_TRUE(near_colour(at(872.f, 472.f), rgb(drawing::stand_in_fill("short.png"))));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("odd.png") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("short.png") != std::string::npos; }),
              1);
}

// Every shape the project's manifest gives is one the stand-ins draw.
TEST_F(StandInLook, EveryShapeOfTheManifestIsUnderstood) {
    int shaped = 0;
    for (const std::string& image : manifest_names()) {
        const std::string& text = eng::Assets::instance().manifest_shape(image);
        if (text.empty()) continue;
        ++shaped;
        drawing::StandInShape shape;
        std::string why;
        EXPECT_TRUE(drawing::parse_stand_in_shape(text, &shape, &why)) << image << ": " << why;
    }
    EXPECT_GT(shaped, 0);
}

}  // namespace
