// The dress-up activity: the full-figure character wearing the makeup of the look selection,
// four panel selectors down the left edge, and an item panel sliding in from the right with a
// scrolling row of eight items for the open panel. A tap on an item of the open row dresses
// the character; a touch ending on another selector opens its row. Nothing chosen here is
// recorded: the next visit starts again from the look selection.
//
// States: panel p open (row p at full scale, selector p pulsing; the others at scale 0), and
// which dress set is worn (the first after set-up or an item of panel 1, the second after an
// item of panel 2). The settings overlay is the only way out.
#pragma once

#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"

class SettingPanel;

class DressupView : public engine::Layer {
public:
    static DressupView* create();
    static engine::Scene* createScene();

    ~DressupView() override = default;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // Composes the character from the look selection as it stands now (once, at set-up).
    void createCharacter();

private:
    // Row p of the item panel: eight items stacked bottom to top, hidden at scale 0.
    void buildRow(int p);
    // The tap landed in the open row's window: dresses the character with the item under it.
    void chooseItem(const engine::Touch* touch);
    // The touch ended elsewhere: opens the panel whose selector lies under `point`, if another.
    // The last switch wins, however quickly switches follow one another.
    void switchPanel(engine::Vec2 point);
    // Scrolls row p back to the top of its content.
    void scrollToTop(int p);

    SettingPanel* _Setting_Panel = nullptr;
    engine::Vec2 _Touch_Start;
    engine::Sprite* _Bg = nullptr;
    engine::Sprite* _Panel = nullptr;
    engine::Sprite* _Panel_Thumb[5] = {};           // 1..4
    engine::Sprite* _Panel_Item[5][20] = {};        // [panel 1..4][item 1..8]
    engine::ScrollView* _Panel_Scrolllayer[5] = {};  // 1..4
    int _Selected_Panel = 0;
    int _Selected_Item = 0;  // the item number last chosen, in whichever panel; 0 before any
    engine::Layer* _Character = nullptr;
    engine::Sprite* _Body = nullptr;
    engine::Sprite* _Face = nullptr;
    engine::Sprite* _Eye_Ball = nullptr;
    engine::Sprite* _Eye_White = nullptr;
    engine::Sprite* _Hair = nullptr;
    engine::Sprite* _Blush = nullptr;
    engine::Sprite* _Eyeshadow = nullptr;
    engine::Sprite* _Eye_Lash = nullptr;
    engine::Sprite* _Lipstic = nullptr;
    engine::Sprite* _Titra = nullptr;
    engine::Sprite* _Earing = nullptr;
    engine::Sprite* _Neckless = nullptr;
    engine::Sprite* _Char_Item[5] = {};  // 1 first dress set, 2 second, 3 purse, 4 shoes
    engine::ParticleSystem* _Sparkle = nullptr;
    // Each selector's pulse (with its wait, for selector 1 at set-up), stopped alone when its
    // panel closes: the selector may still be sliding in.
    engine::ActionHandle _Selector_Pulse[5] = {};
};
