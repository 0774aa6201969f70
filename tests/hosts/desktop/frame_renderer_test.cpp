// The desktop renderer draws the scene graph where the engine puts it.
#include <SDL_image.h>

#include <cmath>
#include <fstream>

#include "hosts/common/drawing/stand_in.h"
#include "tests/hosts/desktop/drawing_fixture.h"

namespace {

using drawing::stand_in_fill;
using drawing::stand_in_outline;

const Rgb kBlack{0, 0, 0};

eng::Scene* new_scene() {
    eng::Scene* scene = eng::Scene::create();
    return scene;
}

eng::Sprite* add_sprite(eng::Node* parent, const std::string& file, float x, float y, int z = 0) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    sprite->set_position(x, y);
    parent->add_child(sprite, z);
    return sprite;
}

// The fill is a pure function of the name: the colour it names, else a tone
// picked by its FNV-1a hash; the outline is the fill halved.
TEST(StandIn, ColourIsTheNamedColourOrAToneOfTheNamesHash) {
    // Worked by hand: FNV-1a("a") = 0xe40c292c.
    EXPECT_EQ(drawing::fnv1a("a"), 0xe40c292cu);
    EXPECT_EQ(drawing::fnv1a(""), 2166136261u);
    EXPECT_EQ(rgb(stand_in_fill("Wire_red.png")), rgb(drawing::named_colour(drawing::NamedColour::red)));
    EXPECT_EQ(rgb(stand_in_fill("a")), rgb(stand_in_fill("a")));
    EXPECT_NE(rgb(stand_in_fill("a")), rgb(stand_in_fill("b")));
    for (const char* name : {"a", "Wire_red.png"}) {
        const eng::Color3B c = stand_in_fill(name);
        EXPECT_EQ(rgb(stand_in_outline(name)), (Rgb{c.r / 2, c.g / 2, c.b / 2})) << name;
    }
}

// Placement, anchor, scale, y up, and the outline, for a stand-in the
// manifest gives a size.
TEST_F(DrawingTest, StandInSitsWhereTheSceneGraphPutsIt) {
    make_surface(1280, 720);
    write_manifest("crate.png 200 100\n");
    eng::Scene* scene = new_scene();
    eng::Sprite* sprite = add_sprite(scene, "crate.png", 300.f, 200.f);
    sprite->set_scale(1.25f, 0.9375f);  // a design scale on a 1280 x 720 window
    draw(scene);

    const Rgb fill = rgb(stand_in_fill("crate.png"));
    const Rgb edge = rgb(stand_in_outline("crate.png"));
    // 250 x 93.75 around (300, 200): x 175..425, y 153.1..246.9.
    EXPECT_TRUE(near_colour(at(300.f, 180.f), fill));
    EXPECT_TRUE(near_colour(at(178.f, 190.f), fill));
    EXPECT_TRUE(near_colour(at(421.f, 160.f), fill));
    EXPECT_TRUE(near_colour(at(175.5f, 190.f), edge, 40));
    EXPECT_EQ(at(172.f, 200.f), kBlack);
    EXPECT_EQ(at(428.f, 200.f), kBlack);
    EXPECT_EQ(at(300.f, 150.f), kBlack);
    EXPECT_EQ(at(300.f, 250.f), kBlack);
    // y is up: nothing at the mirrored row.
    EXPECT_EQ(at(300.f, 720.f - 200.f), kBlack);
}

TEST_F(DrawingTest, RotationIsClockwiseAndAnchorMovesTheImage) {
    write_manifest("bar.png 200 20\n");
    eng::Scene* scene = new_scene();
    // Anchored at its left end, turned 90 degrees clockwise: the bar hangs
    // down from (500, 400).
    eng::Sprite* bar = add_sprite(scene, "bar.png", 500.f, 400.f);
    bar->set_anchor_point(eng::Vec2(0.f, 0.5f));
    bar->set_rotation(90.f);
    draw(scene);
    const Rgb fill = rgb(stand_in_fill("bar.png"));
    EXPECT_TRUE(near_colour(at(500.f, 300.f), fill));
    EXPECT_TRUE(near_colour(at(500.f, 215.f), fill));
    EXPECT_EQ(at(500.f, 450.f), kBlack);
    EXPECT_EQ(at(600.f, 400.f), kBlack);
}

// Z order across parents, negative z under the parent, visibility, opacity
// and colour, each on its own patch of the window.
TEST_F(DrawingTest, DrawingOrderAndLook) {
    write_manifest(
        "back.png 400 400\nfront.png 100 100\nunder.png 100 100\nhidden.png 100 100\n"
        "faint.png 100 100\ntinted.png 100 100\n");
    eng::Scene* scene = new_scene();
    eng::Sprite* back = add_sprite(scene, "back.png", 300.f, 300.f, 1);
    add_sprite(scene, "front.png", 250.f, 300.f, 2);
    // Added later but with a lower z: drawn first, so hidden under back.
    add_sprite(scene, "front.png", 350.f, 300.f, 0);
    // A child with negative z is drawn under its parent; a positive one over it.
    add_sprite(back, "under.png", 200.f, 300.f, -1);
    add_sprite(back, "under.png", 200.f, 100.f, 1);
    eng::Sprite* hidden = add_sprite(scene, "hidden.png", 800.f, 600.f);
    hidden->set_visible(false);
    add_sprite(hidden, "front.png", 50.f, 50.f);  // hidden with its parent
    eng::Sprite* faint = add_sprite(scene, "faint.png", 800.f, 400.f);
    faint->set_opacity(128);
    eng::Sprite* tinted = add_sprite(scene, "tinted.png", 800.f, 200.f);
    tinted->set_color(eng::Color3B(255, 0, 128));
    draw(scene);

    const Rgb back_fill = rgb(stand_in_fill("back.png"));
    const Rgb front_fill = rgb(stand_in_fill("front.png"));
    EXPECT_TRUE(near_colour(at(250.f, 290.f), front_fill));
    EXPECT_TRUE(near_colour(at(350.f, 290.f), back_fill));
    // back's content space starts at its lower left corner (100, 100).
    EXPECT_TRUE(near_colour(at(300.f, 390.f), back_fill));                        // under.png at (200, 300)
    EXPECT_TRUE(near_colour(at(300.f, 190.f), rgb(stand_in_fill("under.png"))));  // over it at (200, 100)
    EXPECT_EQ(at(800.f, 590.f), kBlack);

    const Rgb f = rgb(stand_in_fill("faint.png"));
    EXPECT_TRUE(near_colour(at(800.f, 390.f), Rgb{f.r * 128 / 255, f.g * 128 / 255, f.b * 128 / 255}, 3));
    const Rgb t = rgb(stand_in_fill("tinted.png"));
    EXPECT_TRUE(near_colour(at(800.f, 190.f), Rgb{t.r, 0, t.b * 128 / 255}, 3));
}

TEST_F(DrawingTest, ImageFromTheAssetFolderReplacesTheStandIn) {
    ASSERT_TRUE(write_solid_png(assets() + "/real.png", 64, 48, Rgb{10, 200, 30}));
    eng::Scene* scene = new_scene();
    add_sprite(scene, "real.png", 100.f, 100.f);
    eng::MenuItemImage* item = eng::MenuItemImage::create("real.png", "real.png");
    item->set_position(400.f, 100.f);
    eng::Menu* menu = eng::Menu::create({item});
    menu->set_position(0.f, 0.f);
    menu->set_opacity(128);  // a menu passes its opacity on to its items
    scene->add_child(menu);
    draw(scene);
    EXPECT_TRUE(near_colour(at(100.f, 100.f), Rgb{10, 200, 30}));
    EXPECT_TRUE(near_colour(at(130.f, 120.f), Rgb{10, 200, 30}));
    EXPECT_EQ(at(135.f, 100.f), kBlack);
    EXPECT_TRUE(near_colour(at(400.f, 100.f), Rgb{5, 100, 15}, 3));
}

TEST_F(DrawingTest, BarProgressShowsItsShare) {
    write_manifest("bar_fill.png 400 40\n");
    eng::Scene* scene = new_scene();
    eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::create("bar_fill.png"));
    timer->set_type(eng::ProgressTimer::Type::bar);
    timer->set_midpoint(eng::Vec2(0.f, 0.5f));
    timer->set_bar_change_rate(eng::Vec2(1.f, 0.f));
    timer->set_position(512.f, 300.f);  // x 312..712
    scene->add_child(timer);
    const Rgb fill = rgb(stand_in_fill("bar_fill.png"));
    struct Case {
        float percent;
        float filled_x;  // a point that shows (or -1)
        float empty_x;   // a point that does not (or -1)
    };
    for (const Case& c :
         {Case{0.f, -1.f, 320.f}, Case{25.f, 400.f, 420.f}, Case{50.f, 500.f, 520.f}, Case{100.f, 705.f, -1.f}}) {
        SCOPED_TRACE(c.percent);
        timer->set_percentage(c.percent);
        draw(scene);
        if (c.filled_x >= 0.f) {
            EXPECT_TRUE(near_colour(at(c.filled_x, 295.f), fill));
        }
        if (c.empty_x >= 0.f) {
            EXPECT_EQ(at(c.empty_x, 295.f), kBlack);
        }
    }
}

TEST_F(DrawingTest, LabelsDrawTheirTextInTheirColour) {
    eng::Scene* scene = new_scene();
    eng::Label* label = eng::Label::create_ttf("88", "no-such-font.ttf", 60.f);
    label->set_position(512.f, 384.f);
    label->set_color(eng::Color3B(255, 0, 0));
    scene->add_child(label);
    draw(scene);
    // The fallback font draws something red around the label's box, nothing
    // elsewhere; real glyphs are a little wider than the engine's estimate.
    const eng::Rect b = label->bounding_box();
    const float margin = b.size.height * 0.25f;
    const eng::Rect box(b.min_x() - margin, b.min_y() - margin, b.size.width + 2 * margin, b.size.height + 2 * margin);
    int red = 0, other = 0;
    for (float y = 0.f; y < 768.f; y += 2.f)
        for (float x = 0.f; x < 1024.f; x += 2.f) {
            const Rgb c = at(x, y);
            if (c == kBlack) continue;
            const bool inside = box.contains_point(eng::Vec2(x, y));
            if (inside && c.r > 100 && c.g < 10 && c.b < 10)
                ++red;
            else if (!inside || c.g > 10 || c.b > 10)
                ++other;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);

    label->set_visible(false);
    draw(scene);
    EXPECT_EQ(at(box.mid_x(), box.mid_y()), kBlack);
}

// Green particles that drift a little around their emitter.
const char* const kGreenParticles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>maxParticles</key><real>40</real><key>duration</key><real>-1</real>"
    "<key>particleLifespan</key><real>1</real><key>speed</key><real>20</real>"
    "<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>"
    "<key>startParticleSize</key><real>16</real><key>finishParticleSize</key><real>16</real>"
    "<key>startColorRed</key><real>0</real><key>startColorGreen</key><real>1</real>"
    "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>"
    "<key>finishColorRed</key><real>0</real><key>finishColorGreen</key><real>1</real>"
    "<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>"
    "</dict></plist>\n";

TEST_F(DrawingTest, ParticlesShowAroundTheirEmitter) {
    std::ofstream(assets() + "/green.plist") << kGreenParticles;
    eng::Scene* scene = new_scene();
    eng::ParticleSystem* smoke = eng::ParticleSystem::create("green.plist");
    smoke->set_position(300.f, 300.f);
    scene->add_child(smoke);
    for (int i = 0; i < 30; ++i) smoke->update(1.f / 60.f);
    ASSERT_GT(smoke->particle_count(), 0u);
    draw(scene);
    int green = 0, elsewhere = 0;
    for (float y = 0.f; y < 768.f; y += 2.f)
        for (float x = 0.f; x < 1024.f; x += 2.f) {
            const Rgb c = at(x, y);
            if (c == kBlack) continue;
            const bool near = std::hypot(x - 300.f, y - 300.f) < 40.f;
            if (near && c.g > 0 && c.r == 0 && c.b == 0)
                ++green;
            else
                ++elsewhere;
        }
    EXPECT_GT(green, 10);
    EXPECT_EQ(elsewhere, 0);
}

// The fade: the outgoing scene darkens in the first half, the incoming one
// brightens in the second.
TEST_F(DrawingTest, FadeGoesThroughBlack) {
    write_manifest("old.png 1024 768\nnew.png 1024 768\n");
    eng::Director& director = eng::Director::instance();
    eng::Scene* first = new_scene();
    add_sprite(first, "old.png", 512.f, 384.f);
    director.run_with_scene(first);
    director.step(1.0 / 60.0);
    eng::Scene* second = new_scene();
    add_sprite(second, "new.png", 512.f, 384.f);
    director.replace_scene_fade(1.f, second);
    const Rgb old_fill = rgb(stand_in_fill("old.png"));
    const Rgb new_fill = rgb(stand_in_fill("new.png"));
    auto scaled = [](Rgb c, float k) {
        return Rgb{static_cast<int>(std::lround(c.r * k)), static_cast<int>(std::lround(c.g * k)),
                   static_cast<int>(std::lround(c.b * k))};
    };
    int frames = 0;
    for (int target : {15, 30, 45, 70}) {
        for (; frames < target; ++frames) director.step(1.0 / 60.0);
        SCOPED_TRACE(frames);
        draw_director();
        const float black = director.fade_black();
        const bool first_half =
            director.outgoing_scene() && director.transition_elapsed() < director.transition_duration() * 0.5f;
        EXPECT_TRUE(near_colour(at(512.f, 300.f), scaled(first_half ? old_fill : new_fill, 1.f - black), 3));
    }
    EXPECT_EQ(director.outgoing_scene(), nullptr);
    EXPECT_TRUE(near_colour(at(512.f, 300.f), new_fill));
}

}  // namespace

namespace {

// Nothing of what cannot show is drawn, yet every box still takes touches:
// the defusal stage's opacity-0 hit boxes and a menu faded to nothing.
TEST_F(DrawingTest, WhatCannotShowIsNotDrawnButStillTakesTouches) {
    write_manifest(
        "shown.png 100 100\nbox.png 100 100\nchild.png 40 40\nparked.png 100 100\nhidden.png 100 100\n"
        "item.png 100 100\n");
    eng::Scene* scene = new_scene();
    add_sprite(scene, "shown.png", 100.f, 100.f);
    eng::Sprite* box = add_sprite(scene, "box.png", 300.f, 100.f);
    box->set_opacity(0);
    // Opacity is each node's own: the child of a clear sprite shows.
    add_sprite(box, "child.png", 50.f, 50.f);
    add_sprite(scene, "parked.png", 100000.f, 100000.f);
    eng::Sprite* hidden = add_sprite(scene, "hidden.png", 500.f, 100.f);
    hidden->set_visible(false);
    add_sprite(hidden, "child.png", 50.f, 50.f);
    int fired = 0;
    eng::MenuItemImage* item = eng::MenuItemImage::create("item.png", "item.png", [&](eng::Node*) { ++fired; });
    item->set_position(700.f, 100.f);
    eng::Menu* menu = eng::Menu::create({item});
    menu->set_position(0.f, 0.f);
    menu->set_opacity(0);  // passed on to its item
    scene->add_child(menu);
    int box_touches = 0;
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->on_began = [&](const eng::Touch& t) {
        if (box->bounding_box().contains_point(t.location)) ++box_touches;
        return false;
    };
    eng::Director& director = eng::Director::instance();
    director.event_dispatcher().add_listener(listener, scene);
    director.run_with_scene(scene);
    director.step(1.0 / 60.0);
    draw(scene);

    // shown.png and box.png's child, nothing else.
    EXPECT_EQ(stats().calls, 2);
    EXPECT_EQ(stats().quads, 2);
    EXPECT_DOUBLE_EQ(stats().pixels, 100.0 * 100.0 + 40.0 * 40.0);
    EXPECT_TRUE(near_colour(at(100.f, 100.f), rgb(stand_in_fill("shown.png"))));
    EXPECT_TRUE(near_colour(at(300.f, 100.f), rgb(stand_in_fill("child.png"))));
    EXPECT_EQ(at(300.f, 140.f), kBlack);
    EXPECT_EQ(at(500.f, 100.f), kBlack);
    EXPECT_EQ(at(700.f, 100.f), kBlack);

    // A tap on the clear box and one on the faded item.
    for (const eng::Vec2& p : {eng::Vec2(330.f, 130.f), eng::Vec2(700.f, 100.f)}) {
        const eng::Vec2 view(p.x, 768.f - p.y);
        director.queue_touch(eng::EventDispatcher::Phase::began, 1, view);
        director.queue_touch(eng::EventDispatcher::Phase::ended, 1, view);
        director.step(1.0 / 60.0);
    }
    EXPECT_EQ(box_touches, 1);
    EXPECT_EQ(fired, 1);
}

// Upright images are copied, turned and mirrored ones turned, skewed ones
// drawn as triangles: each keeps its sides where the scene graph puts them.
TEST_F(DrawingTest, TurnedMirroredAndSkewedImagesKeepTheirSides) {
    // 80 x 40: the left half red, the right half blue, the top ten rows green.
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 40, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        const SDL_Rect left{0, 0, 40, 40}, right{40, 0, 40, 40}, top{0, 0, 80, 10};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 220, 0, 0, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 220, 255));
        SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 0, 220, 0, 255));
        ASSERT_EQ(IMG_SavePNG(s, (assets() + "/parts.png").c_str()), 0);
        SDL_FreeSurface(s);
    }
    const Rgb red{220, 0, 0}, blue{0, 0, 220}, green{0, 220, 0};
    // Where the image's points (-20, -5), (20, -5) and (0, 15) from its
    // middle land, from the sprite's point.
    struct Case {
        const char* name;
        float scale_x, scale_y, rotation;
        eng::Vec2 red_at, blue_at, green_at;
    };
    const Case cases[] = {
        {"upright", 1.f, 1.f, 0.f, {-20.f, -5.f}, {20.f, -5.f}, {0.f, 15.f}},
        {"mirrored", -1.f, 1.f, 0.f, {20.f, -5.f}, {-20.f, -5.f}, {0.f, 15.f}},
        {"upside down", 1.f, -1.f, 0.f, {-20.f, 5.f}, {20.f, 5.f}, {0.f, -15.f}},
        {"half turn", 1.f, 1.f, 180.f, {20.f, 5.f}, {-20.f, 5.f}, {0.f, -15.f}},
        {"quarter turn clockwise", 1.f, 1.f, 90.f, {-5.f, 20.f}, {-5.f, -20.f}, {15.f, 0.f}},
        {"stretched and turned", 2.f, 1.f, 30.f, {-37.1f, 15.7f}, {32.1f, -24.3f}, {7.5f, 13.f}},
    };
    auto check = [this](const eng::Vec2& point, const Case& c, const Rgb& r, const Rgb& b, const Rgb& g) {
        EXPECT_TRUE(near_colour(at(point.x + c.red_at.x, point.y + c.red_at.y), r));
        EXPECT_TRUE(near_colour(at(point.x + c.blue_at.x, point.y + c.blue_at.y), b));
        EXPECT_TRUE(near_colour(at(point.x + c.green_at.x, point.y + c.green_at.y), g));
        EXPECT_EQ(at(point.x, point.y + 80.f), kBlack);
        EXPECT_EQ(stats().calls, 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Scene* scene = new_scene();
        eng::Sprite* sprite = add_sprite(scene, "parts.png", 400.f, 300.f);
        sprite->set_scale(c.scale_x, c.scale_y);
        sprite->set_rotation(c.rotation);
        draw(scene);
        check(eng::Vec2(400.f, 300.f), c, red, blue, green);
    }
    // A turned child of a stretched parent is a parallelogram.
    SCOPED_TRACE("skewed");
    eng::Scene* scene = new_scene();
    eng::Node* stretch = eng::Node::create();
    stretch->set_scale(2.f, 1.f);
    scene->add_child(stretch);
    eng::Sprite* sprite = add_sprite(stretch, "parts.png", 200.f, 300.f);
    sprite->set_rotation(45.f);
    draw(scene);
    check(eng::Vec2(400.f, 300.f), Case{"skewed", 1.f, 1.f, 0.f, {-35.4f, 10.6f}, {21.2f, -17.7f}, {21.2f, 10.6f}}, red,
          blue, green);
}

// On an output of another shape the frame is scaled into the largest area
// of the game's shape, black bars beside it, particles included: what they
// are blended over is read from the area, not from the bar beside it.
TEST_F(DrawingTest, AnOutputOfAnotherShapeShowsTheFrameBetweenBlackBars) {
    const Rgb backdrop{200, 40, 40};
    ASSERT_TRUE(write_solid_png(assets() + "/backdrop.png", 64, 48, backdrop));
    std::ofstream(assets() + "/green.plist") << kGreenParticles;
    make_surface(1000, 500);
    eng::Director::instance().set_window_size(eng::Size(1024, 768));
    eng::Scene* scene = new_scene();
    eng::Sprite* back = add_sprite(scene, "backdrop.png", 0.f, 0.f);
    back->set_anchor_point(eng::Vec2(0.f, 0.f));
    back->set_scale(1024.f / 64.f, 768.f / 48.f);
    // Near the game's left edge, so the bar lies just beside the particles.
    eng::ParticleSystem* smoke = eng::ParticleSystem::create("green.plist");
    smoke->set_position(40.f, 384.f);
    scene->add_child(smoke);
    for (int i = 0; i < 30; ++i) smoke->update(1.f / 60.f);
    draw(scene);

    // 1024 x 768 in 1000 x 500: 667 x 500 from x = 166.
    const float left = 166.f, right = 833.f, scale = 500.f / 768.f;
    int green = 0;
    for (float y = 0.5f; y < 500.f; y += 2.f)
        for (float x = 0.5f; x < 1000.f; x += 1.f) {
            const Rgb c = at(x, y);
            if (x < left || x >= right) {
                ASSERT_EQ(c, kBlack) << "bar at " << x << "," << y;
                continue;
            }
            ASSERT_FALSE(c == kBlack) << "game area at " << x << "," << y;
            if (c.g > c.r) {
                ++green;
                EXPECT_LT(std::hypot(x - (left + 40.f * scale), y - 384.f * scale), 30.f) << x << "," << y;
            }
        }
    EXPECT_GT(green, 10);
}

}  // namespace
