// The spa's set-up: every node of the scene, in the order the scene builds them, from the
// tables below; the settings overlay last, over everything.
#include "spa/Spa_view.h"

#include <optional>
#include <span>
#include <variant>

#include "app/SceneIdioms.h"
#include "engine/actions.h"
#include "engine/random.h"

using namespace engine;

namespace {

// --- table 1: the scene's nodes, one table per build step --------------------------------------

enum class Parent { Layer, Character, Tray };
// Fitted: a design position (fitPoint). Local: in _Character's space, not fitted. Tray: the
// icon's _Tray_Pos. Parked: a fresh parkPoint.
enum class Place { Fitted, Local, Tray, Parked };
enum class Scale { Fit, FitPerAxis, Unit, Half };

using Member = std::variant<std::monostate, Sprite* Spa_view::*, ParticleSystem* Spa_view::*,
                            Layer* Spa_view::*>;

struct Row {
    Member member = {};             // empty for the pattern rows of the tray icons and held tools
    const char* file = nullptr;     // picture, property list, or a pattern with the tool number
    Parent parent = Parent::Layer;
    int z = 0;
    Place place = Place::Fitted;
    Vec2 at = {};
    Scale scale = Scale::Unit;
    std::optional<float> globalZ = {};
    std::optional<Vec2> anchor = {};
    std::optional<int> tag = {};
    std::optional<int> opacity = {};
    bool mirrored = false;
    bool stopped = false;           // an emitter stopped at once, until a step resets it
};

constexpr Vec2 kBottomCentre{0.5f, 0.0f};

}  // namespace

// The node tables live in the class, where they may name its private members.
struct Spa_view::SetUp {
    // Rows 1 to 9: background, sparkle, panel, arrows, character, towel, eyelashes, tray.
    static inline const Row kScreenRows[] = {
        {.member = &Spa_view::_Bg, .file = "Ph2_i-pad.jpg", .parent = Parent::Layer, .z = 0, .place = Place::Fitted,
         .at = {384, 512}, .scale = Scale::FitPerAxis},
        {.member = &Spa_view::_Sparkle, .file = "New_Event_Complete.plist", .parent = Parent::Layer, .z = 100,
         .place = Place::Fitted, .at = {365, 555}, .scale = Scale::Fit, .globalZ = 100, .stopped = true},
        {.member = &Spa_view::_Panel, .file = "Ph2_panel.png", .parent = Parent::Layer, .z = 0,
         .place = Place::Fitted, .at = {384, 0}, .scale = Scale::FitPerAxis, .globalZ = 20, .anchor = kBottomCentre},
        {.member = &Spa_view::_Next_Btn, .file = "LevelDone_next.png", .parent = Parent::Layer, .z = 0,
         .place = Place::Fitted, .at = {703, 65}, .scale = Scale::Fit, .globalZ = 50},
        // The tray starts on page 1, where there is no page before.
        {.member = &Spa_view::_Prev_Btn, .file = "LevelDone_next.png", .parent = Parent::Layer, .z = 0,
         .place = Place::Fitted, .at = {65, 65}, .scale = Scale::Fit, .globalZ = 50, .opacity = Spa_view::kDimmed,
         .mirrored = true},
        {.member = &Spa_view::_Character, .file = "Ph2_character.png", .parent = Parent::Layer, .z = 1,
         .place = Place::Fitted, .at = {384, 50}, .scale = Scale::Fit, .globalZ = 10, .anchor = kBottomCentre},
        {.member = &Spa_view::_Head_Towel, .file = "Ph2_Tuwal.png", .parent = Parent::Character, .z = 15,
         .place = Place::Local, .at = {415, 654}, .scale = Scale::Unit, .globalZ = 22},
        // Always eyelash item 1: the spa does not read the look selection.
        {.member = &Spa_view::_Eye_Lash, .file = "makeup_use_item_4_1.png", .parent = Parent::Character, .z = 15,
         .place = Place::Local, .at = {407, 549}, .scale = Scale::Unit, .globalZ = 22},
        {.member = &Spa_view::_Tool_Tray, .parent = Parent::Layer, .z = 50, .place = Place::Fitted, .at = {0, 0},
         .scale = Scale::Unit, .tag = Spa_view::kFirstPage},
    };

    // Rows 10 to 12: the tray pieces that are not a tool's own icon.
    static inline const Row kTrayPieceRows[] = {
        {.member = &Spa_view::_P_Tool_1B, .file = "Ph2_P_Tool_1.png", .parent = Parent::Tray, .z = 0,
         .place = Place::Fitted, .at = {180, 95}, .scale = Scale::Fit, .globalZ = 26, .anchor = kBottomCentre},
        {.member = &Spa_view::_P_Tool_7_2, .file = "Ph2_P_Tool_7_2.png", .parent = Parent::Tray, .z = 0,
         .place = Place::Fitted, .at = {1720, 145}, .scale = Scale::Fit, .globalZ = 27, .anchor = kBottomCentre},
        {.member = &Spa_view::_P_Tool_13_2, .file = "Ph2_P_Tool_13_2.png", .parent = Parent::Tray, .z = 0,
         .place = Place::Fitted, .at = {3240, 110}, .scale = Scale::Fit, .globalZ = 26, .anchor = kBottomCentre},
    };

    // Rows 13 and 14, for each tool number: its tray icon and its held tool, parked.
    static inline const Row kTrayIconRow{.file = "Ph2_P_Tool_%d.png", .parent = Parent::Tray, .z = 0,
                                         .place = Place::Tray, .scale = Scale::Fit, .globalZ = 26,
                                         .anchor = kBottomCentre};
    static inline const Row kHeldToolRow{.file = "Ph2_Use_Tool_%d.png", .parent = Parent::Character, .z = 50,
                                         .place = Place::Parked, .scale = Scale::Fit, .globalZ = 50,
                                         .anchor = kBottomCentre};

    // Rows 15 to 20: the eye pads in the tray and on the eyes, the shower spray, the dirt film.
    static inline const Row kPadSprayAndFilmRows[] = {
        {.member = &Spa_view::_P_Tool_10_2A, .file = "Ph2_P_Tool_10_2.png", .parent = Parent::Tray, .z = 0,
         .place = Place::Fitted, .at = {2395, 130}, .scale = Scale::Fit, .globalZ = 27, .anchor = kBottomCentre},
        {.member = &Spa_view::_P_Tool_10_2B, .file = "Ph2_P_Tool_10_2.png", .parent = Parent::Tray, .z = 0,
         .place = Place::Fitted, .at = {2465, 130}, .scale = Scale::Fit, .globalZ = 27, .anchor = kBottomCentre},
        // The pads on the eyes carry the tray id they came from; 0 while none lies there.
        {.member = &Spa_view::_Use_Tool_10L, .file = "Ph2_Use_Tool_10.png", .parent = Parent::Character, .z = 17,
         .place = Place::Local, .at = Spa_view::kLeftPadAt, .scale = Scale::Unit, .globalZ = 22, .tag = 0,
         .opacity = 0},
        {.member = &Spa_view::_Use_Tool_10R, .file = "Ph2_Use_Tool_10.png", .parent = Parent::Character, .z = 17,
         .place = Place::Local, .at = Spa_view::kRightPadAt, .scale = Scale::Unit, .globalZ = 22, .tag = 0,
         .opacity = 0},
        // Never stopped: it keeps emitting wherever it is and is parked while no shower is held.
        {.member = &Spa_view::_Shower_Particle, .file = "shower.plist", .parent = Parent::Layer, .z = 0,
         .place = Place::Parked, .scale = Scale::Unit, .globalZ = 49},
        {.member = &Spa_view::_T1_Dirt_Face, .file = "Ph2_T1_Dirt_Face.png", .parent = Parent::Character, .z = 1,
         .place = Place::Local, .at = {428, 488}, .scale = Scale::Unit, .globalZ = 11, .tag = Spa_view::kPresent},
    };

    // Rows 21 to 23: the probe of the pimple tool and tweezers, the steam-dirt film, the mask.
    static inline const Row kProbeFilmAndMaskRows[] = {
        // Drawn under everything, so never seen.
        {.member = &Spa_view::_Tool_Tip, .file = "Ph2_T5_pimple.png", .parent = Parent::Character, .z = -50,
         .place = Place::Local, .at = {0, 0}, .scale = Scale::Half, .globalZ = -50, .tag = 0, .opacity = 255},
        {.member = &Spa_view::_T4_Face_Dirt, .file = "Ph2_T4_face_dirt.png", .parent = Parent::Character, .z = 1,
         .place = Place::Local, .at = {419, 473}, .scale = Scale::Unit, .globalZ = 11, .tag = Spa_view::kPresent},
        {.member = &Spa_view::_T7_Face_Mask, .file = "Ph2_T7_Face_mask.png", .parent = Parent::Character, .z = 24,
         .place = Place::Local, .at = {409, 507}, .scale = Scale::Unit, .globalZ = 24, .tag = 0, .opacity = 0},
    };
};

namespace {

// --- table 2: tray positions (a tray page is 768 units wide) ---------------------------------------

constexpr Vec2 kTrayPos[Spa_view::kTrayTools + 1] = {
    {},         {80, 85},    {384, 60},   {625, 90},   {900, 105},  {1150, 125},
    {1400, 105}, {1635, 105}, {1940, 60},  {2160, 90},  {2430, 105}, {2700, 60},
    {2930, 90}, {3140, 125}, {3465, 95},  {3720, 100},
};
constexpr const char* kSteamWave = "steamWave.plist";
constexpr float kSteamGlobalZ = 50;

// --- table 3: the face layers built together ---------------------------------------------------------

// Each starts present (tag 1).
struct FaceLayer {
    const char* picture;
    int z;
    float globalZ;
    int opacity;
};
constexpr FaceLayer kBubble{.picture = "Ph2_T1_Bubble.png", .z = 16, .globalZ = 21, .opacity = 0};
constexpr FaceLayer kDrop{.picture = "WaterDrop.png", .z = 16, .globalZ = 21, .opacity = 0};
constexpr FaceLayer kHair{.picture = "Ph2_T6_single_hair.png", .z = 15, .globalZ = 20, .opacity = 255};
constexpr FaceLayer kPimple{.picture = "Ph2_T5_pimple.png", .z = 2, .globalZ = 12, .opacity = 255};
// Every bubble is built together with a pair of drops; hairs and pimples are fewer.
static_assert(Spa_view::kDropPairs == Spa_view::kBubbles);
static_assert(Spa_view::kHairs <= Spa_view::kBubbles && Spa_view::kPimples <= Spa_view::kBubbles);
constexpr Vec2 kDropAnchor{0.5f, 1.0f};
constexpr Vec2 kHairAnchor{1.0f, 0.0f};

// Hairs 1-5 mirrored horizontally, 6-8 both ways, 9-13 not, 14-16 vertically.
constexpr bool hairFlippedX(int h) { return h <= 8; }
constexpr bool hairFlippedY(int h) { return (h >= 6 && h <= 8) || h >= 14; }

// --- table 4: local positions -------------------------------------------------------------------------

constexpr Vec2 kHairAt[Spa_view::kHairs + 1] = {
    {},         {292, 612}, {305, 615}, {318, 614}, {332, 612}, {344, 608}, {334, 592},
    {319, 595}, {302, 597}, {473, 596}, {487, 606}, {503, 614}, {517, 616}, {532, 602},
    {486, 581}, {504, 591}, {520, 598},
};
constexpr Vec2 kBubbleAt[Spa_view::kBubbles + 1] = {
    {},         {351, 344}, {320, 399}, {295, 458}, {354, 453}, {381, 430}, {410, 486},
    {390, 572}, {336, 604}, {277, 603}, {334, 637}, {380, 641}, {424, 656}, {431, 606},
    {471, 632}, {436, 573}, {485, 608}, {536, 596}, {473, 455}, {536, 461}, {578, 504},
    {439, 431}, {509, 410}, {488, 350}, {444, 326}, {386, 322}, {242, 482},
};
constexpr Vec2 kPimpleAt[Spa_view::kPimples + 1] = {{}, {294, 458}, {376, 676}, {517, 408}, {449, 302}};

// --- steps 14 to 16: the squeeze, the background, the overlay -------------------------------------------

constexpr float kSqueeze = 0.85f;
constexpr float kBackgroundScaleY = 1.2f;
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
    s->setTag(Spa_view::kPresent);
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
    if (row.stopped) static_cast<ParticleSystem*>(node)->stopSystem();
    return node;
}

}  // namespace

bool Spa_view::init() {
    if (!Layer::init()) return false;
    _Rub_Sound_Id = 0;
    registerScreenTouchListener(this);

    auto build = [this](std::span<const Row> rows) {
        for (const Row& row : rows)
            buildRow(*this, row, row.file, {}, row.place == Place::Parked ? parkPoint() : Vec2{});
    };
    build(SetUp::kScreenRows);

    for (int i = 1; i <= kTrayTools; ++i) _Tray_Pos[i] = fitPoint(kTrayPos[i]);
    build(SetUp::kTrayPieceRows);
    buildTrayTools();

    build(SetUp::kPadSprayAndFilmRows);
    buildFaceLayers();
    build(SetUp::kProbeFilmAndMaskRows);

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
    const Row& icon = SetUp::kTrayIconRow;
    const Row& held = SetUp::kHeldToolRow;
    for (int i = 1; i <= kTrayTools; ++i) {
        _P_Tool[i] = static_cast<Sprite*>(
            buildRow(*this, icon, numberedPicture(icon.file, i).c_str(), _Tray_Pos[i], {}));
        _Use_Tool[i] = static_cast<Sprite*>(
            buildRow(*this, held, numberedPicture(held.file, i).c_str(), {}, parkPoint()));
    }
    // The soap shows through _P_Tool_1B; its own icon stays, invisible, as a second target.
    _P_Tool[kSoap]->setVisible(false);
    for (int towel : kTowels) _P_Tool[towel]->setOpacity(kLocked);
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
        for (int d : {j, j + kDropPairs}) {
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

void Spa_view::placeSettingPanel() { _Setting_Panel = SettingPanel::addTo(this, kSettingsPlacement); }
