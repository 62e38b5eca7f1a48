// The folding settings overlay every activity lays over itself: a settings button unfolds a
// level button (back to level select after 0.5 s) and a sound button (all sound on or off).
// Its back key leads straight to level select.
//
// States: Folded (_Panel_Open 0; the two buttons hidden under the settings button, disabled),
// Opening (unfolded, moving out, disabled until "enablePanel" fires after 0.5 s), Open (enabled),
// Settling (disabled for 0.3 s after a level or sound press). A settings press folds from any
// unfolded state; the settings button is always enabled.
#pragma once

#include "engine/layer.h"
#include "engine/menu.h"

class SettingPanel : public engine::Layer {
public:
    static SettingPanel* create();
    static engine::Scene* createScene();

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

    // 1: the buttons unfold downward; 2: rightward (set-up's choice; the spa writes 1).
    int _Open_Direction = 0;

private:
    void fold();
    void unfold();

    engine::MenuItemImage* _Setting_Item[3] = {};  // 0 settings, 1 level, 2 sound
    engine::Menu* _Setting_Menu = nullptr;
    int _Panel_Open = 0;  // 1 while unfolded
};
