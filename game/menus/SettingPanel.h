// The folding settings overlay every activity lays over itself: a settings button unfolds a
// level button (back to level select after 0.5 s) and a sound button (all sound on or off).
// Its back key leads straight to level select.
//
// States: Folded (_Panel_Open 0; the two buttons hidden under the settings button, disabled),
// Opening (unfolded, moving out, disabled until "enablePanel" fires after 0.5 s), Open (enabled),
// Settling (disabled for 0.3 s after a level or sound press). A settings press folds from any
// unfolded state; the settings button is always enabled.
#pragma once

#include <optional>

#include "engine/layer.h"
#include "engine/math.h"
#include "engine/menu.h"

class SettingPanel : public engine::Layer {
public:
    // The sound button's pictures while the sound is on and off (the title's sound button too).
    static constexpr const char* kSoundOn = "setting_3.png";
    static constexpr const char* kSoundOff = "Setting_3_off.png";
    // Values of _Open_Direction.
    static constexpr int kDownward = 1;
    static constexpr int kRightward = 2;

    // How an activity lays the overlay over itself: the overlay's z among the activity's
    // children, its place (a design position, fitted), a global z when it needs one, and the
    // direction its buttons unfold in.
    struct Placement {
        int z;
        engine::Vec2 at;
        std::optional<float> globalZ;
        int openDirection;
    };
    // Over the makeup and dress-up activities: the settings button's centre at (64, 952), the
    // buttons unfolding to the right.
    static constexpr Placement kOverActivity{
        .z = 100, .at = {-320, 440}, .globalZ = {}, .openDirection = kRightward};

    static SettingPanel* create();
    static engine::Scene* createScene();
    // Creates the overlay and adds it to `screen` as `placement` says, as the last step of the
    // screen's set-up; the screen keeps the result and never touches it again. Null when the
    // overlay's set-up fails.
    static SettingPanel* addTo(engine::Layer* screen, const Placement& placement);

    ~SettingPanel() override = default;
    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // The menu callback of all three buttons, by the pressed button's tag (101, 102, 103).
    void settingAction(engine::MenuItemImage* sender);
    // The press effect: three 0.1 s squashes ending at the resting scale.
    void jellyEffect(engine::Node* node);
    void enablePanel();   // the level and sound buttons take presses
    void disablePanel();  // they do not
    void navigationLevel();
    void enableKeypad();
    void enableAll();
    void disableAll();
    void hidePanel();
    void showPanel();

    // kDownward or kRightward (set-up's choice; addTo writes the activity's).
    int _Open_Direction = 0;

private:
    void fold();
    void unfold();

    engine::MenuItemImage* _Setting_Item[3] = {};  // 0 settings, 1 level, 2 sound
    engine::Menu* _Setting_Menu = nullptr;
    int _Panel_Open = 0;  // 1 while unfolded
};
