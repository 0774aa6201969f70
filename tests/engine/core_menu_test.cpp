/*
 * Drives a menu with queued touches and checks which taps activate its item and which fall through
 * to a listener on the screen beneath. SetUp builds the scene, and touch() queues one event and
 * runs a frame, so the event is delivered before the next assertion. Two counters carry the
 * results: activations rises in the item's callback, screen_began when the screen's listener is
 * asked about a new touch. Read together they tell a swallowed touch from one that missed.
 */
#include <string>

#include "tests/engine/core_fixture.h"

namespace {

using eng::MenuItemImage;
using eng::Node;
using eng::Vec2;
using Phase = eng::EventDispatcher::Phase;

// A screen with a listener that records what reaches it, and a menu over
// it holding one 32 x 32 item (a stand-in image) at window point (200, 300).
class CoreMenu : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = run_scene();
        screen = eng::Layer::create();
        scene->add_child(screen);
        eng::TouchListener* l = eng::TouchListener::create();
        l->on_began = [this](const eng::Touch&) {
            ++screen_began;
            return true;
        };
        director().event_dispatcher().add_listener(l, screen);
        item = MenuItemImage::create("core_button.png", "core_button_down.png", [this](Node* sender) {
            ++activations;
            EXPECT_EQ(sender, item);
        });
        menu = eng::Menu::create({item});
        // A new menu stands at the window centre. Moving it to the origin makes menu space and
        // window space coincide, so the item's (200, 300) is also its window point.
        menu->set_position(0.f, 0.f);
        item->set_position(200.f, 300.f);
        screen->add_child(menu, 1);
    }
    // Window drawing coordinates in, one frame per event.
    void touch(Phase phase, float x, float y, int id = 1) {
        // Queued touches measure y down from the top of the view, drawing coordinates up from the
        // bottom: in the 768-high window, drawing y 300 is queued as 468.
        director().queue_touch(phase, id, Vec2(x, director().window_size().height - y));
        frames(1);
    }
    void tap(float x, float y) {
        touch(Phase::began, x, y);
        touch(Phase::ended, x, y);
    }

    // Plain pointers that hold no reference: they are usable only while something else, such as
    // the scene tree, keeps the nodes alive.
    eng::Scene* scene = nullptr;
    eng::Layer* screen = nullptr;
    eng::Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
    int screen_began = 0;
    int activations = 0;
};

TEST_F(CoreMenu, ItemIsCentredOnItsPositionAndSizedByItsImage) {
    EXPECT_EQ(item->content_size(), eng::Size(eng::kStandInSide, eng::kStandInSide));
    EXPECT_EQ(item->anchor_point(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(menu->content_size(), eng::Size());
    EXPECT_EQ(eng::Menu::create({})->position(), Vec2(512.f, 384.f));  // window centre
}

TEST_F(CoreMenu, TapInsideFiresOnEndAndSwallows) {
    touch(Phase::began, 210.f, 310.f);
    EXPECT_TRUE(item->selected());
    EXPECT_EQ(item->image_file(), "core_button_down.png");
    EXPECT_EQ(activations, 0);
    touch(Phase::ended, 210.f, 310.f);
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->selected());
    EXPECT_EQ(screen_began, 0);
    tap(400.f, 400.f);  // outside: the screen gets it
    EXPECT_EQ(screen_began, 1);
    EXPECT_EQ(activations, 1);
}

TEST_F(CoreMenu, EdgesOfTheItemCount) {
    // With a side of 32, h is 16 and the box spans 184 to 216 across and 284 to 316 up. Its
    // extreme corners hit; 216.5 across or 283.5 up misses.
    const float h = eng::kStandInSide / 2.f;
    const struct {
        float x, y;
        bool hit;
    } cases[] = {{200.f - h, 300.f - h, true},
                 {200.f + h, 300.f + h, true},
                 {200.f + h + 0.5f, 300.f, false},
                 {200.f, 300.f - h - 0.5f, false}};
    for (const auto& c : cases) {
        const int before = activations;
        tap(c.x, c.y);
        EXPECT_EQ(activations - before, c.hit ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST_F(CoreMenu, ItemWithoutCallbackStillSwallows) {
    item->set_callback(nullptr);
    tap(200.f, 300.f);
    EXPECT_EQ(screen_began, 0);
    EXPECT_EQ(activations, 0);
}

TEST_F(CoreMenu, SlidingOffFiresNothingAndSelectionFollowsTheTouch) {
    touch(Phase::began, 200.f, 300.f);
    touch(Phase::moved, 400.f, 300.f);
    EXPECT_FALSE(item->selected());
    touch(Phase::moved, 205.f, 300.f);
    EXPECT_TRUE(item->selected());
    touch(Phase::moved, 400.f, 300.f);
    touch(Phase::ended, 400.f, 300.f);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(screen_began, 0);
    // Sliding back in before the end counts.
    touch(Phase::began, 200.f, 300.f);
    touch(Phase::moved, 400.f, 300.f);
    touch(Phase::ended, 201.f, 301.f);
    EXPECT_EQ(activations, 1);
}

TEST_F(CoreMenu, ASecondFingerOnAnItemIsSwallowedAndFiresNothing) {
    touch(Phase::began, 200.f, 300.f, 1);
    touch(Phase::began, 205.f, 305.f, 2);
    EXPECT_EQ(screen_began, 0);  // nothing under the menu sees it
    touch(Phase::moved, 400.f, 400.f, 2);
    EXPECT_TRUE(item->selected());  // the first finger still holds it
    // Ending inside the item is not enough: only the finger that took the item can activate it.
    touch(Phase::ended, 205.f, 305.f, 2);
    EXPECT_EQ(activations, 0);
    touch(Phase::ended, 200.f, 300.f, 1);
    EXPECT_EQ(activations, 1);
    // A second finger outside every item still reaches the screen.
    touch(Phase::began, 200.f, 300.f, 3);
    touch(Phase::began, 400.f, 400.f, 4);
    EXPECT_EQ(screen_began, 1);
    touch(Phase::ended, 400.f, 400.f, 4);
    touch(Phase::ended, 200.f, 300.f, 3);
    EXPECT_EQ(activations, 2);
}

TEST_F(CoreMenu, ATouchWhoseEndWasLostLetsGoWhenItsIdBeginsAgain) {
    touch(Phase::began, 200.f, 300.f, 1);
    ASSERT_TRUE(item->selected());
    // No end for touch 1: the same id begins again outside the item.
    touch(Phase::began, 400.f, 400.f, 1);
    EXPECT_FALSE(item->selected());
    EXPECT_EQ(screen_began, 1);
    touch(Phase::ended, 200.f, 300.f, 1);
    EXPECT_EQ(activations, 0);
    tap(200.f, 300.f);
    EXPECT_EQ(activations, 1);
}

TEST_F(CoreMenu, ItemsAreHitWhereTheyStandWhileMoving) {
    // The item covers 400 units a second, about 6.7 a frame. The first tap spends two frames,
    // taking x from 400 to 413.3, and 418 is within 16 of the centre at both the press and the
    // release of the second.
    item->run_action(eng::MoveTo::create(1.f, Vec2(600.f, 300.f)));
    frames(30);  // halfway: x = 400
    tap(200.f, 300.f);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(screen_began, 1);
    // It moves on under the finger: 413 at the press, 420 at the release.
    tap(418.f, 300.f);
    EXPECT_EQ(activations, 1);
}

TEST_F(CoreMenu, MenuSpaceFollowsItsPositionAndScale) {
    menu->set_position(100.f, 50.f);
    menu->set_scale(2.f);
    // The item's centre is now at (100 + 2 * 200, 50 + 2 * 300).
    EXPECT_EQ(menu->item_at(Vec2(500.f, 650.f)), item);
    // Undoing the menu's position and scale takes this point to ((200 - 100) / 2, (300 - 50) / 2)
    // = (50, 125), well outside the item's box.
    EXPECT_EQ(menu->item_at(Vec2(200.f, 300.f)), nullptr);
}

TEST_F(CoreMenu, DisabledOrHiddenMenusAndItemsTakeNothing) {
    menu->set_enabled(false);
    tap(200.f, 300.f);
    menu->set_enabled(true);
    screen->set_visible(false);  // an ancestor hidden
    tap(200.f, 300.f);
    screen->set_visible(true);
    item->set_enabled(false);
    tap(200.f, 300.f);
    EXPECT_EQ(activations, 0);
    // The tap made while the screen was hidden is among the three: a hidden ancestor stops the
    // menu from claiming, but the listener on the hidden screen itself is still asked.
    EXPECT_EQ(screen_began, 3);
}

TEST_F(CoreMenu, CallbackMayRemoveTheMenu) {
    // Without this frame the pool would still hold references from create(), and the removal
    // inside the callback would not be letting go of the last ones.
    frames(1);  // the tree holds the only references
    item->set_callback([this](Node*) {
        ++activations;
        menu->remove_from_parent();
    });
    tap(200.f, 300.f);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(screen->children().empty());
    tap(200.f, 300.f);
    EXPECT_EQ(screen_began, 1);
}

}  // namespace
