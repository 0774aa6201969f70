#pragma once
// The level map: a button for each level of the game (those not yet unlocked
// dimmed and ignored), a home button back to the title, and, when reached
// through the title's play button, the intro overlay whose texts a timer
// brings in and out. The levels come through common/scene_links.h.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/screen.h"

class Level_Screen : public Screen<Level_Screen> {
public:
    static constexpr const char* kClassName = "Level_Screen";
    bool build();

    // Intro timer, every 2.0 s: one step further.
    void Intro_Text_Action(float elapsed);
    // Runs step introStep (1 to 9) through its member below; at 10 stops the
    // timer.
    void Intro_Text_Action1(float value);
    // The nine steps: the texts in and out (1 to 8), the exit (9).
    void load_intro_text1();
    void load_intro_text2(float elapsed);  // also the one-shot 0.5 s after step 1
    void load_intro_text3();
    void load_intro_text4();
    void load_intro_text5();
    void load_intro_text6();
    void load_intro_text7();
    void load_intro_text8();
    void load_intro_text9();
    // Callback of the three intro items; only the skip item acts.
    void Intro_menu_action(eng::Node* sender);

    // Opacity of an unlocked level button; locked ones are dimmed. The lock
    // itself is the player's progress (level_unlocked), not the opacity.
    static constexpr std::uint8_t kUnlocked = 255;
    static constexpr std::uint8_t kLocked = 100;
    static constexpr int kSkipTag = 100001;

    std::int32_t introStep = 0;
    eng::Sprite* background = nullptr;
    std::vector<eng::Sprite*> levelButtons;  // level 1 first
    eng::Sprite* homeButton = nullptr;
    eng::Sprite* introTexts[4] = {};
    eng::MenuItemImage* introBackItem = nullptr;
    eng::Menu* introBackMenu = nullptr;
    eng::MenuItemImage* introPanelItem = nullptr;
    eng::Menu* introPanelMenu = nullptr;
    eng::MenuItemImage* introSkipItem = nullptr;
    eng::Menu* introSkipMenu = nullptr;

protected:
    void touch_pressed() override;

private:
    // Whether the level at this index of the list (0: level 1) is open, by
    // the progress (Level_Selection and unlocked_level_count).
    bool level_unlocked(std::size_t index) const;
    void open_level(std::size_t index);
    void build_intro();
    // Steps 1 to 8: the texts to their places for this step.
    void place_intro_texts(int step);
    void intro_exit();
};

// How many levels, from level 1 on, the map unlocks for a Level_Selection:
// the levels up to the one after it, and at least level 1.
int unlocked_level_count(std::int32_t level_selection);
