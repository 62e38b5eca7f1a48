// The makeup activity: the character in the middle, a bottom panel with a horizontally
// scrolling bar of nine category tools, and a right-hand panel carrying, for the open category,
// a vertically scrolling row of item thumbnails. The first tool tap brings the side panel in
// and hides the bobbing hint hand; a thumbnail tap puts its item on the character, records it
// in the look selection and plays a sparkle. The settings overlay is the only way out.
//
// Categories (1 to 9) are the look selection's: hair, eyes, eyeshadow, eyelashes, blush,
// lipstick, earrings, necklace, head ornament. Member arrays indexed by category or item number
// leave index 0 empty.
#pragma once

#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"

class SettingPanel;

class MakeUp : public engine::Layer {
public:
    static constexpr int kCategories = 9;
    // The items of a category's thumbnail row: 10, but 8 lipsticks.
    static constexpr int itemCountOf(int category) { return category == 6 ? 8 : 10; }

    static MakeUp* create();
    static engine::Scene* createScene();

    ~MakeUp() override = default;
    bool init() override;

    // A batch begins: remember where, in the layer's space.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // A batch moves: log the point.
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // A batch ends: a tap picks a tool, then a thumbnail of the open row; the point is logged.
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // The twelve pictures of the character, each item layer from the look selection.
    void Create_Character();
    // The tool bar on the bottom panel.
    void Create_Main_Down_Scrolllayer();
    // The nine thumbnail rows on the side panel, all shrunk to nothing but row 1, which grows.
    void Create_All_Thumb_Scrolllayer();
    // Shrinks the row of the open category over 0.3 s.
    void Hide_Thumb_Scrolllayer();
    // Grows the row of the open category over 0.3 s.
    void Show_Selected_Thumb_Scrolllayer();

private:
    // The character's layer of a category, filled with the category and the item.
    static constexpr const char* kUseItemPattern = "makeup_use_item_%d_%d.png";
    // The tool tap and the thumbnail tap of an ended batch that was a tap.
    void tapTool(const engine::Touch* touch);
    void tapThumbnail(const engine::Touch* touch);

    engine::Sprite* _Bg = nullptr;
    engine::Sprite* _Down_Panel = nullptr;
    engine::Sprite* _Side_Panel = nullptr;
    int _First_Tap = 0;  // 1 until the first tool tap
    engine::Sprite* _Character = nullptr;
    engine::Sprite* _Eye_White = nullptr;
    engine::Sprite* _Use_Item[kCategories + 1] = {};  // the character's layer of each category
    engine::Sprite* _Hand = nullptr;
    engine::Sprite* _Tool[kCategories + 1] = {};
    engine::ScrollView* _Main_Down_Scrolllayer = nullptr;
    engine::ParticleSystem* _Sparkle = nullptr;
    int _Selected_Tool = 0;  // the open category
    int _Total_Item = 0;     // its item count
    engine::Sprite* _Thumb_Item[kCategories + 1][20] = {};
    engine::ScrollView* _Thumb_Scrolllayer[kCategories + 1] = {};
    SettingPanel* _Setting_Panel = nullptr;
    engine::Vec2 _Touch_Start;
};
