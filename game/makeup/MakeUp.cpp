// The makeup activity's set-up and its character.
#include "makeup/MakeUp.h"

#include "app/LookSelection.h"
#include "app/SceneIdioms.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

// The set-up, in the order it builds the scene.
constexpr const char* kBackground = "makeup_bg.jpg";
constexpr Vec2 kBackgroundAt{384, 512};
constexpr const char* kHandPicture = "Hand.png";
constexpr Vec2 kHandAt{135, 220};
constexpr int kHandZ = 2;
constexpr float kHandRotation = 180;
constexpr float kHandBob = 10;  // layer units, not fitted
constexpr float kHandBobSeconds = 0.5f;
constexpr const char* kSidePanel = "makeup_character_side-panel.png";
constexpr Vec2 kSidePanelWaits{1680, 525};  // outside the screen until the first tool tap
constexpr const char* kDownPanel = "makeup_character_down-panel.png";
constexpr Vec2 kDownPanelAt{384, 0};
constexpr Vec2 kDownPanelAnchor{0.5f, 0};  // bottom centre
constexpr int kPanelZ = 1;
// The camera in the top-right corner, clear of the settings buttons unfolding from the left
// and of the side panel below; its photo shows the character without the panels and the hand.
constexpr Vec2 kCameraAt{700, 952};
constexpr int kCameraZ = 110;
constexpr Rect kPhotoArea{24, 64, 720, 896};

// The character, bottom to top. The eye whites and irises lie under the character picture.
constexpr const char* kEyeWhite = "makeup_character_white-party.png";
constexpr Vec2 kEyeWhiteAt{376, 537};
constexpr const char* kCharacter = "makeup_character.png";
constexpr Vec2 kCharacterAt{367, 429};
constexpr const char* kEyeBrow = "makeup_Eye-Brow.png";
constexpr Vec2 kEyeBrowAt{378, 587};

// A category's layer and where it lies on the face.
struct ItemLayer {
    int category;
    Vec2 at;
};
constexpr ItemLayer kIris{2, {376, 536}};
constexpr ItemLayer kOverCharacter[] = {
    {6, {380, 372}},  // lipstick
    {3, {383, 561}},  // eyeshadow
    {5, {373, 460}},  // blush
    {4, {374, 548}},  // eyelashes
    {8, {398, 170}},  // necklace
    {1, {378, 481}},  // hair
    {7, {376, 368}},  // earrings
    {9, {378, 744}},  // head ornament
};


// A picture of the layer at z 0, placed and scaled to fit.
Sprite* addPicture(Layer* layer, const std::string& file, Vec2 position) {
    return addFittedPicture(layer, file, position, fitScaleMean(), fitScaleMean());
}

}  // namespace

MakeUp* MakeUp::create() { return createScreen<MakeUp>(); }
Scene* MakeUp::createScene() { return createScreenScene<MakeUp>(); }

bool MakeUp::init() {
    if (!Layer::init()) return false;
    _First_Tap = 1;
    registerScreenTouchListener(this);

    const float fit = fitScaleMean();
    _Bg = addFittedPicture(this, kBackground, kBackgroundAt, fit, fit);
    addBackgroundShine(this);

    _Hand = addFittedPicture(this, kHandPicture, kHandAt, fit, fit, kHandZ);
    _Hand->setRotation(kHandRotation);
    const Vec2 hand = _Hand->getPosition();
    _Hand->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(kHandBobSeconds, {hand.x, hand.y + kHandBob}),
                         MoveTo::create(kHandBobSeconds, {hand.x, hand.y - kHandBob}))));

    _Side_Panel = addFittedPicture(this, kSidePanel, kSidePanelWaits, fit, fit, kPanelZ);

    Create_Character();

    _Down_Panel = addFittedPicture(this, kDownPanel, kDownPanelAt, fit, fit, kPanelZ);
    _Down_Panel->setAnchorPoint(kDownPanelAnchor);

    Create_Main_Down_Scrolllayer();
    Create_All_Thumb_Scrolllayer();
    _Total_Item = itemCountOf(_Selected_Tool);

    _Sparkle = addEventParticle(this, _Use_Item[_Selected_Tool]->getPosition());

    _Setting_Panel = SettingPanel::addTo(this, SettingPanel::kOverActivity);

    addCameraButton(this, kCameraAt, kCameraZ, {kPhotoArea, [this] {
                        return std::vector<const Node*>{_Setting_Panel, _Down_Panel, _Side_Panel, _Hand};
                    }});
    return true;
}

void MakeUp::Create_Character() {
    auto addItemLayer = [this](const ItemLayer& layer) {
        _Use_Item[layer.category] = addPicture(this, numberedPicture(kUseItemPattern, layer.category, *lookSelectionOf(layer.category)), layer.at);
    };
    _Eye_White = addPicture(this, kEyeWhite, kEyeWhiteAt);
    addItemLayer(kIris);
    _Character = addPicture(this, kCharacter, kCharacterAt);
    addPicture(this, kEyeBrow, kEyeBrowAt);
    for (const ItemLayer& layer : kOverCharacter) addItemLayer(layer);
}
