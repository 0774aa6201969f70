#pragma once
// The defusal stage: a close-up of the bomb with three wires, the hint of
// the one to cut, a cutter the player grabs and drags, a pause button and the
// level's countdown on the bomb. One implementation serves every level; the
// level's table (defusal_levels.h) holds what differs, and the thin named
// classes of defusal_stages.h give it the names the rest of the game uses.
#include "stages/defusal/defusal_levels.h"
#include "stages/stage_frame.h"

class DefusalStage : public StageLayer {
public:
    // --- state of one bomb ----------------------------------------------------
    bool redChosen = false;
    bool blueChosen = false;
    bool greenChosen = false;
    // Set by the explosion: from then on the stage takes no grab and no cut.
    bool exploded = false;
    bool redCut = false;
    bool blueCut = false;
    bool greenCut = false;
    bool cutterHeld = false;
    int chosenWire = 0;
    int wireCount = 0;

    // --- the close-up ------------------------------------------------------------
    struct WireSprites {
        eng::Sprite* wholeWire = nullptr;
        eng::Sprite* hitBox = nullptr;
        eng::Sprite* cutHalves[2] = {nullptr, nullptr};
    };
    eng::Sprite* background = nullptr;
    eng::Sprite* bombBody = nullptr;
    eng::Sprite* frontParts[2] = {nullptr, nullptr};
    eng::Sprite* pauseButton = nullptr;
    WireSprites wires[kWireCount];  // red, green, blue
    eng::Sprite* cutBox = nullptr;
    eng::Sprite* hint = nullptr;
    eng::Sprite* cutter = nullptr;

    // --- the level-complete panel ----------------------------------------------
    eng::MenuItemImage* completeBackItem = nullptr;
    eng::MenuItemImage* completeTextItem = nullptr;
    eng::MenuItemImage* completeLineItem = nullptr;
    eng::MenuItemImage* completeText1Item = nullptr;
    eng::Menu* completeBackMenu = nullptr;
    eng::Menu* completeTextMenu = nullptr;
    eng::Menu* completeLineMenu = nullptr;
    eng::Menu* completeText1Menu = nullptr;
    eng::Sprite* starSlot1 = nullptr;
    eng::Sprite* starSlot2 = nullptr;
    eng::Sprite* starSlot3 = nullptr;
    eng::Sprite* earnedStar1 = nullptr;
    eng::Sprite* earnedStar2 = nullptr;
    eng::Sprite* earnedStar3 = nullptr;

    const DefusalLevel& level() const { return level_; }
    bool& chosen_flag(int wire);
    bool& cut_flag(int wire);

    // Members of the same name in every level.
    void bomb_timer(float elapsed);
    void bomb_cutter_animation();
    void Goto_Level_Screen(float elapsed);

    bool build();
    // Drags a held cutter, its cut point kCutBoxOffset to the left, and cuts
    // the hinted wire where the cut point meets its hit box.
    void touch_moved(const eng::Touch& touch) override;

protected:
    // A stage on a level table that outlives it.
    explicit DefusalStage(const DefusalLevel& level);
    // The stage of the level whose search stage (defusal stage) the scene
    // factory opens, on its table in the level list. For a class the list
    // does not name the build fails, with a log line naming it.
    DefusalStage(SceneFactory listed_as, const char* class_name);

    // The level-complete panel, 1.0 s after the last bomb's cut.
    void stage_Level_Completed();

    // Hooks that each named class routes through its named members
    // (View3_1_Level_Completed, View3_1_game_over_action; its pause button
    // reaches View3_1_pause_action through StageLayer::pause_action).
    // The panel, once, 1.0 s after the last bomb's cut, under this key.
    virtual void level_completed(float) { stage_Level_Completed(); }
    virtual const char* level_completed_key() const { return "level_completed"; }
    // The game-over overlay, once, 0.5 s after the explosion.
    void stage_game_over(float elapsed) override;

    // The pause button first, then the grab of the cutter.
    void touch_pressed() override;
    void stage_on_explosion() override;

private:
    void lay_out_bomb();
    void add_bomb_clock();
    void cut_wire(int wire);
    void after_cut();
    void schedule_level_completed();
    bool wire_cut() const { return redCut || greenCut || blueCut; }

    const DefusalLevel& level_;
    const char* unlistedClass_ = nullptr;  // a class the level list does not name
};

// The star rule: earned stars for the ticks left when the panel is built.
int stage_star_count(int ticks_left);
// The progress rule for a completion of the given level.
void stage_save_progress(const DefusalLevel& level);
