// The spa's set-up: every node of the scene, in the order the scene builds them, from the
// tables below; the settings overlay last, over everything.
#include "spa/Spa_view.h"

#include <optional>
#include <variant>

#include "app/SceneIdioms.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

// --- table 1: the scene's nodes -------------------------------------------------------------------

enum class Parent { Layer, Character, Tray };
// Fitted: a design position (fitPoint). Local: in _Character's space, not fitted. Tray: the
// icon's _Tray_Pos. Parked: a fresh parkPoint.
enum class Place { Fitted, Local, Tray, Parked };
enum class Scale { Fit, FitPerAxis, Unit, Half };

using Member = std::variant<std::monostate, Sprite* Spa_view::*, ParticleSystem* Spa_view::*,
                            Layer* Spa_view::*>;

struct Row {
    Member member;     // empty for the pattern rows of the tray icons and held tools
    const char* file;  // picture, property list, or a pattern with the tool number
    Parent parent;
    int z;
    Place place;
    Vec2 at;
    Scale scale;
    std::optional<float> globalZ = {};
    std::optional<Vec2> anchor = {};
    std::optional<int> tag = {};
    std::optional<int> opacity = {};
    bool mirrored = false;
};

constexpr Vec2 kBottomCentre{0.5f, 0.0f};

const Row kRows[24] = {
    {},
    /* 1 */ {&Spa_view::_Bg, "Ph2_i-pad.jpg", Parent::Layer, 0, Place::Fitted, {384, 512}, Scale::FitPerAxis},
    /* 2 */ {&Spa_view::_Sparkle, "New_Event_Complete.plist", Parent::Layer, 100, Place::Fitted, {365, 555}, Scale::Fit, 100},
    /* 3 */ {&Spa_view::_Panel, "Ph2_panel.png", Parent::Layer, 0, Place::Fitted, {384, 0}, Scale::FitPerAxis, 20, kBottomCentre},
    /* 4 */ {&Spa_view::_Next_Btn, "LevelDone_next.png", Parent::Layer, 0, Place::Fitted, {703, 65}, Scale::Fit, 50},
    /* 5 */ {&Spa_view::_Prev_Btn, "LevelDone_next.png", Parent::Layer, 0, Place::Fitted, {65, 65}, Scale::Fit, 50, {}, {}, 150, true},
    /* 6 */ {&Spa_view::_Character, "Ph2_character.png", Parent::Layer, 1, Place::Fitted, {384, 50}, Scale::Fit, 10, kBottomCentre},
    /* 7 */ {&Spa_view::_Head_Towel, "Ph2_Tuwal.png", Parent::Character, 15, Place::Local, {415, 654}, Scale::Unit, 22},
    // Always eyelash item 1: the spa does not read the look selection.
    /* 8 */ {&Spa_view::_Eye_Lash, "makeup_use_item_4_1.png", Parent::Character, 15, Place::Local, {407, 549}, Scale::Unit, 22},
    /* 9 */ {&Spa_view::_Tool_Tray, nullptr, Parent::Layer, 50, Place::Fitted, {0, 0}, Scale::Unit, {}, {}, 1},
    /* 10 */ {&Spa_view::_P_Tool_1B, "Ph2_P_Tool_1.png", Parent::Tray, 0, Place::Fitted, {180, 95}, Scale::Fit, 26, kBottomCentre},
    /* 11 */ {&Spa_view::_P_Tool_7_2, "Ph2_P_Tool_7_2.png", Parent::Tray, 0, Place::Fitted, {1720, 145}, Scale::Fit, 27, kBottomCentre},
    /* 12 */ {&Spa_view::_P_Tool_13_2, "Ph2_P_Tool_13_2.png", Parent::Tray, 0, Place::Fitted, {3240, 110}, Scale::Fit, 26, kBottomCentre},
    /* 13 */ {{}, "Ph2_P_Tool_%d.png", Parent::Tray, 0, Place::Tray, {}, Scale::Fit, 26, kBottomCentre},
    /* 14 */ {{}, "Ph2_Use_Tool_%d.png", Parent::Character, 50, Place::Parked, {}, Scale::Fit, 50, kBottomCentre},
    /* 15 */ {&Spa_view::_P_Tool_10_2A, "Ph2_P_Tool_10_2.png", Parent::Tray, 0, Place::Fitted, {2395, 130}, Scale::Fit, 27, kBottomCentre},
    /* 16 */ {&Spa_view::_P_Tool_10_2B, "Ph2_P_Tool_10_2.png", Parent::Tray, 0, Place::Fitted, {2465, 130}, Scale::Fit, 27, kBottomCentre},
    // The pads on the eyes carry the tray id they came from; 0 while none lies there.
    /* 17 */ {&Spa_view::_Use_Tool_10L, "Ph2_Use_Tool_10.png", Parent::Character, 17, Place::Local, Spa_view::kLeftPadAt, Scale::Unit, 22, {}, 0, 0},
    /* 18 */ {&Spa_view::_Use_Tool_10R, "Ph2_Use_Tool_10.png", Parent::Character, 17, Place::Local, Spa_view::kRightPadAt, Scale::Unit, 22, {}, 0, 0},
    // Never stopped: it keeps emitting wherever it is and is parked while no shower is held.
    /* 19 */ {&Spa_view::_Shower_Particle, "shower.plist", Parent::Layer, 0, Place::Parked, {}, Scale::Unit, 49},
    /* 20 */ {&Spa_view::_T1_Dirt_Face, "Ph2_T1_Dirt_Face.png", Parent::Character, 1, Place::Local, {428, 488}, Scale::Unit, 11, {}, 1},
    // Drawn under everything, so never seen.
    /* 21 */ {&Spa_view::_Tool_Tip, "Ph2_T5_pimple.png", Parent::Character, -50, Place::Local, {0, 0}, Scale::Half, -50, {}, 0, 255},
    /* 22 */ {&Spa_view::_T4_Face_Dirt, "Ph2_T4_face_dirt.png", Parent::Character, 1, Place::Local, {419, 473}, Scale::Unit, 11, {}, 1},
    /* 23 */ {&Spa_view::_T7_Face_Mask, "Ph2_T7_Face_mask.png", Parent::Character, 24, Place::Local, {409, 507}, Scale::Unit, 24, {}, 0, 0},
};

// --- table 2: tray positions (a tray page is 768 units wide) ---------------------------------------

constexpr Vec2 kTrayPos[16] = {
    {},         {80, 85},    {384, 60},   {625, 90},   {900, 105},  {1150, 125},
    {1400, 105}, {1635, 105}, {1940, 60},  {2160, 90},  {2430, 105}, {2700, 60},
    {2930, 90}, {3140, 125}, {3465, 95},  {3720, 100},
};
constexpr int kTrayTools = 15;
constexpr int kLockedTowels[] = {3, 9, 12};
constexpr int kPimpleTool = 5;
constexpr int kTweezers = 6;
constexpr int kSteamer = 4;
constexpr const char* kSteamWave = "steamWave.plist";
constexpr float kSteamGlobalZ = 50;

// --- table 3: the face layers built together ---------------------------------------------------------

struct FaceLayer {
    const char* picture;
    int z;
    float globalZ;
    int opacity;
};
constexpr FaceLayer kBubble{"Ph2_T1_Bubble.png", 16, 21, 0};
constexpr FaceLayer kDrop{"WaterDrop.png", 16, 21, 0};
constexpr FaceLayer kHair{"Ph2_T6_single_hair.png", 15, 20, 255};
constexpr FaceLayer kPimple{"Ph2_T5_pimple.png", 2, 12, 255};
constexpr int kBubbles = 26;  // drops come in pairs j and j + 26
constexpr int kHairs = 16;
constexpr int kPimples = 4;
constexpr Vec2 kDropAnchor{0.5f, 1.0f};
constexpr Vec2 kHairAnchor{1.0f, 0.0f};

// Hairs 1-5 mirrored horizontally, 6-8 both ways, 9-13 not, 14-16 vertically.
constexpr bool hairFlippedX(int h) { return h <= 8; }
constexpr bool hairFlippedY(int h) { return (h >= 6 && h <= 8) || h >= 14; }

// --- table 4: local positions -------------------------------------------------------------------------

constexpr Vec2 kHairAt[17] = {
    {},         {292, 612}, {305, 615}, {318, 614}, {332, 612}, {344, 608}, {334, 592},
    {319, 595}, {302, 597}, {473, 596}, {487, 606}, {503, 614}, {517, 616}, {532, 602},
    {486, 581}, {504, 591}, {520, 598},
};
constexpr Vec2 kBubbleAt[27] = {
    {},         {351, 344}, {320, 399}, {295, 458}, {354, 453}, {381, 430}, {410, 486},
    {390, 572}, {336, 604}, {277, 603}, {334, 637}, {380, 641}, {424, 656}, {431, 606},
    {471, 632}, {436, 573}, {485, 608}, {536, 596}, {473, 455}, {536, 461}, {578, 504},
    {439, 431}, {509, 410}, {488, 350}, {444, 326}, {386, 322}, {242, 482},
};
constexpr Vec2 kPimpleAt[5] = {{}, {294, 458}, {376, 676}, {517, 408}, {449, 302}};

// --- steps 14 to 16: the squeeze, the background, the overlay -------------------------------------------

constexpr float kSqueeze = 0.85f;
constexpr float kBackgroundScaleY = 1.2f;
constexpr int kPanelZ = 1000;
constexpr float kPanelGlobalZ = 1000;
constexpr Vec2 kPanelAt{-320, 600};
constexpr int kPanelOpensDownward = 1;

constexpr float kInputPauseSeconds = 0.25f;

float scaleOf(Scale s) {
    switch (s) {
        case Scale::Fit: return fitScaleMean();
        case Scale::Half: return 0.5f;
        default: return 1.0f;
    }
}

Sprite* faceLayer(Node* character, const FaceLayer& layer) {
    Sprite* s = Sprite::create(layer.picture);
    s->setGlobalZOrder(layer.globalZ);
    s->setTag(1);
    s->setOpacity(static_cast<std::uint8_t>(layer.opacity));
    character->addChild(s, layer.z);
    return s;
}

}  // namespace

Spa_view* Spa_view::create() { return createScreen<Spa_view>(); }
Scene* Spa_view::createScene() { return createScreenScene<Spa_view>(); }

Vec2 Spa_view::parkPoint() {
    Random& random = engine::random::shared();
    const std::uint32_t a = random.next();
    const std::uint32_t b = random.next();
    return {9000.0f + static_cast<float>(a % 1000), 9000.0f + static_cast<float>(b % 1000)};
}

void Spa_view::park(Node* node) { node->setPosition(parkPoint()); }

void Spa_view::startInputPause() { _Bg->runAction(DelayTime::create(kInputPauseSeconds)); }

bool Spa_view::isInputPaused() const { return _Bg->getNumberOfRunningActions() > 0; }

namespace {

Node* parentOf(Spa_view& spa, Parent p) {
    switch (p) {
        case Parent::Character: return spa._Character;
        case Parent::Tray: return spa._Tool_Tray;
        default: return &spa;
    }
}

// Builds the node of `row` (its picture `file` when given, for the pattern rows), adds it where
// the row says and returns it.
Node* buildRow(Spa_view& spa, const Row& row, const char* file, Vec2 trayAt, Vec2 parked) {
    Node* node = nullptr;
    if (std::holds_alternative<ParticleSystem* Spa_view::*>(row.member)) {
        auto* emitter = ParticleSystem::create(file);
        spa.*std::get<ParticleSystem* Spa_view::*>(row.member) = emitter;
        node = emitter;
    } else if (std::holds_alternative<Layer* Spa_view::*>(row.member)) {
        auto* layer = Layer::create();
        spa.*std::get<Layer* Spa_view::*>(row.member) = layer;
        node = layer;
    } else {
        auto* sprite = Sprite::create(file);
        if (std::holds_alternative<Sprite* Spa_view::*>(row.member))
            spa.*std::get<Sprite* Spa_view::*>(row.member) = sprite;
        sprite->setFlippedX(row.mirrored);
        node = sprite;
    }
    if (row.anchor) node->setAnchorPoint(*row.anchor);
    switch (row.place) {
        case Place::Fitted: node->setPosition(fitPoint(row.at)); break;
        case Place::Local: node->setPosition(row.at); break;
        case Place::Tray: node->setPosition(trayAt); break;
        case Place::Parked: node->setPosition(parked); break;
    }
    if (row.scale == Scale::FitPerAxis)
        node->setScale(fitScaleX(), fitScaleY());
    else
        node->setScale(scaleOf(row.scale));
    if (row.globalZ) node->setGlobalZOrder(*row.globalZ);
    if (row.tag) node->setTag(*row.tag);
    if (row.opacity) node->setOpacity(static_cast<std::uint8_t>(*row.opacity));
    parentOf(spa, row.parent)->addChild(node, row.z);
    return node;
}

}  // namespace

bool Spa_view::init() {
    if (!Layer::init()) return false;
    _Rub_Sound_Id = 0;
    registerScreenTouchListener(this);

    auto build = [this](int from, int to) {
        for (int r = from; r <= to; ++r) {
            const Row& row = kRows[r];
            buildRow(*this, row, row.file, {}, row.place == Place::Parked ? parkPoint() : Vec2{});
        }
    };
    build(1, 2);
    _Sparkle->stopSystem();
    build(3, 9);

    for (int i = 1; i <= kTrayTools; ++i) _Tray_Pos[i] = fitPoint(kTrayPos[i]);
    build(10, 12);
    buildTrayTools();

    build(15, 20);
    buildFaceLayers();
    build(21, 23);

    _Drop_Count = _Bubble_Count = _Step_State = _Selected_Tool = 0;

    // The whole screen squeezed to 85 % of its height towards the bottom edge; the background
    // stretched back over it.
    setAnchorPoint(kBottomCentre);
    setScaleY(kSqueeze);
    _Bg->setAnchorPoint(kBottomCentre);
    _Bg->setPositionY(0);
    _Bg->setScaleY(kBackgroundScaleY);

    placeSettingPanel();
    return true;
}

void Spa_view::buildTrayTools() {
    for (int i = 1; i <= kTrayTools; ++i) {
        _P_Tool[i] = static_cast<Sprite*>(buildRow(*this, kRows[13], numberedPicture(kRows[13].file, i).c_str(), _Tray_Pos[i], {}));
        _Use_Tool[i] = static_cast<Sprite*>(buildRow(*this, kRows[14], numberedPicture(kRows[14].file, i).c_str(), {}, parkPoint()));
    }
    // The soap shows through _P_Tool_1B; its own icon stays, invisible, as a second target.
    _P_Tool[1]->setVisible(false);
    for (int towel : kLockedTowels) _P_Tool[towel]->setOpacity(kLocked);
    // Both counters start at 0, so the fourth pop and the sixteenth pluck end their steps.
    _Use_Tool[kPimpleTool]->setTag(0);
    _Use_Tool[kTweezers]->setTag(0);
    _Use_Tool[kTweezers]->setAnchorPoint({1, 0});

    // The steam travels with the steamer, from near its top.
    Sprite* steamer = _Use_Tool[kSteamer];
    const Size size = steamer->getContentSize();
    ParticleSystem* steam = ParticleSystem::create(kSteamWave);
    steam->setPosition(static_cast<float>(size.width * 0.5), static_cast<float>(size.height * 0.8));
    steam->setGlobalZOrder(kSteamGlobalZ);
    steamer->addChild(steam);
}

void Spa_view::buildFaceLayers() {
    for (int j = 1; j <= kBubbles; ++j) {
        _T1_Bubble[j] = faceLayer(_Character, kBubble);
        for (int d : {j, j + kBubbles}) {
            Sprite* drop = faceLayer(_Character, kDrop);
            drop->setScale(0);
            drop->setAnchorPoint(kDropAnchor);
            drop->setIgnoreAnchorPointForPosition(true);  // placed by its lower-left corner
            _WaterDrop[d] = drop;
        }
        if (j <= kHairs) {
            Sprite* hair = faceLayer(_Character, kHair);
            hair->setAnchorPoint(kHairAnchor);
            hair->setFlippedX(hairFlippedX(j));
            hair->setFlippedY(hairFlippedY(j));
            _T6_Hairdirt[j] = hair;
        }
        if (j <= kPimples) _T5_Pimple[j] = faceLayer(_Character, kPimple);
    }
    for (int h = 1; h <= kHairs; ++h) _T6_Hairdirt[h]->setPosition(kHairAt[h]);
    for (int j = 1; j <= kBubbles; ++j) _T1_Bubble[j]->setPosition(kBubbleAt[j]);
    for (int k = 1; k <= kPimples; ++k) _T5_Pimple[k]->setPosition(kPimpleAt[k]);
}

void Spa_view::placeSettingPanel() {
    _Setting_Panel = SettingPanel::create();
    addChild(_Setting_Panel, kPanelZ);
    _Setting_Panel->setGlobalZOrder(kPanelGlobalZ);
    _Setting_Panel->setPosition(fitPoint(kPanelAt));
    _Setting_Panel->_Open_Direction = kPanelOpensDownward;
}
