// The spa's three touch handlers: the page arrows, picking a tool from the tray, holding it
// over the face while its drag rule works, and putting it back.
//
// Every handler first computes its points from the last touch of the batch: _Touch_Point in
// the layer's space, and the same touch in the tray's space (to hit icons wherever the tray has
// paged to) and in the character's space (where held tools live). During the input pause it
// then ignores the batch: a pick picks nothing, an end releases nothing.
#include "app/SceneIdioms.h"
#include "engine/actions.h"
#include "engine/touch.h"
#include "engine/log.h"
#include "spa/Spa_view.h"

using namespace engine;

namespace {

using S = Spa_view;

constexpr float kPageWidth = 768;
constexpr float kPageSlideSeconds = 0.5f;
constexpr std::uint8_t kGone = 0;
constexpr int kPickableAbove = 250;  // a locked icon stands at 150

// Where a held shower and its spray go, from the finger: the spray sits 175 above the finger
// when picked and 165 above it while moving.
constexpr Vec2 kShowerOffset{-50, 0};
constexpr Vec2 kSprayAtPick{-70, 175};
constexpr Vec2 kSprayAtMove{-70, 165};

// The held tool of an id: both eye pads are held as the one eye pad tool.
int toolOf(int id) { return id == S::kPadAId || id == S::kPadBId ? S::kEyePad : id; }

// A tray piece: the icon of tool `tool`, or a piece of its own when `tool` is 0.
struct Piece {
    int tool = 0;
    Sprite* Spa_view::* own = nullptr;

    Sprite* of(Spa_view& spa) const { return tool ? spa._P_Tool[tool] : own ? spa.*own : nullptr; }
};

// --- the page arrows ---------------------------------------------------------------------------

struct Arrow {
    Sprite* Spa_view::* pressed;
    Sprite* Spa_view::* opposite;
    int step;     // +1 or −1 page
    int endPage;  // the pressed arrow dims there
};
constexpr Arrow kArrows[] = {
    {.pressed = &S::_Next_Btn, .opposite = &S::_Prev_Btn, .step = +1, .endPage = S::kLastPage},
    {.pressed = &S::_Prev_Btn, .opposite = &S::_Next_Btn, .step = -1, .endPage = S::kFirstPage},
};

// --- the pick table ---------------------------------------------------------------------------

// How the held tool's lift is fitted when it is picked: per axis, or (the soap) by fitScaleX.
enum class Lift { PerAxis, ByFitX };

struct PickRow {
    Piece hit[2];
    bool onlyBright = false;  // the hit piece must stand above opacity 250 (not locked)
    int id = 0;
    bool stopsDrops = false;  // before the id is set
    Piece hides = {};         // goes to opacity 0 (the pick tail does it for showers and towels)
    int holds = 0;            // the held tool placed here (0: the pick tail places it)
    Vec2 offset = {};         // from the finger
    Lift lift = Lift::PerAxis;
};
constexpr Piece icon(int tool) { return {tool, nullptr}; }
constexpr Piece own(Sprite* Spa_view::* member) { return {0, member}; }

const PickRow kPickRows[] = {
    {.hit = {icon(S::kSoap), own(&S::_P_Tool_1B)}, .id = S::kSoap, .stopsDrops = true,
     .hides = own(&S::_P_Tool_1B), .holds = S::kSoap, .offset = {0, 30}, .lift = Lift::ByFitX},
    {.hit = {icon(S::kShowerPage1)}, .id = S::kShowerPage1},
    {.hit = {icon(S::kTowelPage1)}, .onlyBright = true, .id = S::kTowelPage1},
    {.hit = {icon(S::kSteamer)}, .id = S::kSteamer, .hides = icon(S::kSteamer), .holds = S::kSteamer},
    {.hit = {icon(S::kPimpleTool)}, .id = S::kPimpleTool, .hides = icon(S::kPimpleTool), .holds = S::kPimpleTool,
     .offset = {-60, -25}},
    {.hit = {icon(S::kTweezers)}, .id = S::kTweezers, .hides = icon(S::kTweezers), .holds = S::kTweezers,
     .offset = {-75, -25}},
    // The bowl stays; only the brush leaves it.
    {.hit = {icon(S::kMaskBrush), own(&S::_P_Tool_7_2)}, .id = S::kMaskBrush, .hides = own(&S::_P_Tool_7_2),
     .holds = S::kMaskBrush},
    {.hit = {icon(S::kShowerPage3)}, .id = S::kShowerPage3},
    {.hit = {icon(S::kTowelPage3)}, .onlyBright = true, .id = S::kTowelPage3},
    {.hit = {own(&S::_P_Tool_10_2A)}, .onlyBright = true, .id = S::kPadAId, .hides = own(&S::_P_Tool_10_2A),
     .holds = S::kEyePad},
    {.hit = {own(&S::_P_Tool_10_2B)}, .onlyBright = true, .id = S::kPadBId, .hides = own(&S::_P_Tool_10_2B),
     .holds = S::kEyePad},
    {.hit = {icon(S::kShowerPage4)}, .id = S::kShowerPage4},
    {.hit = {icon(S::kTowelPage4)}, .onlyBright = true, .id = S::kTowelPage4},
};

// --- the release table --------------------------------------------------------------------------

enum class Parks { Nothing, Spray, Tip };

struct ReleaseRow {
    S::ToolSet ids;
    Piece brightens = {};           // besides the tool's own icon
    const char* cancels = nullptr;  // a progress timer
    Parks parks = Parks::Nothing;
};
const ReleaseRow kReleaseRows[] = {
    {.ids = {S::kSoap}, .brightens = own(&S::_P_Tool_1B)},
    {.ids = S::kShowers, .cancels = S::kShowerProgressKey, .parks = Parks::Spray},
    {.ids = {S::kSteamer}, .cancels = S::kSteamProgressKey},
    {.ids = {S::kPimpleTool, S::kTweezers}, .parks = Parks::Tip},
    {.ids = {S::kMaskBrush}, .brightens = own(&S::_P_Tool_7_2)},
    {.ids = {S::kPadAId}, .brightens = own(&S::_P_Tool_10_2A)},
    {.ids = {S::kPadBId}, .brightens = own(&S::_P_Tool_10_2B)},
};

}  // namespace

// --- handlers ---------------------------------------------------------------------------------

void Spa_view::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    _Touch_Point = toLayerPoint(this, touches);
    const Touch* touch = touches.back();
    const Vec2 trayPoint = _Tool_Tray->convertTouchToNodeSpace(touch);
    const Vec2 charPoint = _Character->convertTouchToNodeSpace(touch);
    if (isInputPaused()) return;

    if (!pageArrow(_Touch_Point)) pickTool(trayPoint, charPoint);
    pickTail(charPoint);
}

void Spa_view::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    _Touch_Point = toLayerPoint(this, touches);
    const Vec2 charPoint = _Character->convertTouchToNodeSpace(touches.back());
    if (isInputPaused()) return;

    moveHeldTool(charPoint);
}

void Spa_view::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    _Touch_Point = toLayerPoint(this, touches);
    if (isInputPaused()) return;

    if (_Selected_Tool > 0) {
        startInputPause();
        putToolBack();
    }
    // Where the finger lifted, in the character's space: the line places a face layer there.
    _Touch_Point = _Character->convertToNodeSpace(convertToWorldSpace(_Touch_Point));
    log("_T6_Hairdirt[%d]->setPosition(Vec2(%3.0f,%3.0f));", 0, _Touch_Point.x, _Touch_Point.y);
}

// --- began ------------------------------------------------------------------------------------

bool Spa_view::pageArrow(Vec2 point) {
    for (const Arrow& arrow : kArrows) {
        Sprite* pressed = this->*arrow.pressed;
        if (!pressed->getBoundingBox().containsPoint(point)) continue;
        // A press while the tray still slides, or on a dimmed arrow, goes on to the tray.
        if (_Tool_Tray->getNumberOfRunningActions() > 0 || pressed->getOpacity() != kBright) continue;
        tapSound();
        resetView();
        (this->*arrow.opposite)->setOpacity(kBright);
        pressed->runAction(pressPulseMean());
        const int page = _Tool_Tray->getTag() + arrow.step;
        _Tool_Tray->setTag(page);
        _Tool_Tray->runAction(MoveBy::create(kPageSlideSeconds, fitPoint({-kPageWidth * static_cast<float>(arrow.step), 0})));
        if (page == arrow.endPage) pressed->setOpacity(kDimmed);
        return true;
    }
    return false;
}

void Spa_view::pickTool(Vec2 trayPoint, Vec2 charPoint) {
    for (const PickRow& row : kPickRows) {
        Sprite* hit = nullptr;
        for (const Piece& piece : row.hit)
            if (Sprite* s = piece.of(*this); s && !hit && s->getBoundingBox().containsPoint(trayPoint)) hit = s;
        if (!hit || (row.onlyBright && hit->getOpacity() <= kPickableAbove)) continue;

        // A second finger takes a tool while another is held: the held one goes back to the
        // tray first, as a release puts it but without the input pause, so that neither it nor
        // its progress timer is left behind on the face.
        if (_Selected_Tool > 0) putToolBack();
        tapSound();
        if (row.stopsDrops) stopWaterDropAnimation();
        _Selected_Tool = row.id;
        if (Sprite* hidden = row.hides.of(*this)) hidden->setOpacity(kGone);
        if (row.holds) {
            const Vec2 offset = row.lift == Lift::ByFitX ? row.offset * fitScaleX() : fitPoint(row.offset);
            _Use_Tool[row.holds]->setPosition(charPoint + offset);
        }
        return;
    }
}

void Spa_view::pickTail(Vec2 charPoint) {
    const int id = _Selected_Tool;
    if (isOneOf(kShowers, id)) {
        _P_Tool[id]->setOpacity(kGone);
        _Use_Tool[id]->setPosition(charPoint + fitPoint(kShowerOffset));
        _Shower_Particle->setPosition(_Touch_Point + fitPoint(kSprayAtPick));
        if (!_Is_Drop_Animating) resetWaterDropAnimation();
    } else if (isOneOf(kTowels, id)) {
        _P_Tool[id]->setOpacity(kGone);
        _Use_Tool[id]->setPosition(charPoint);
    }
}

// --- moved ------------------------------------------------------------------------------------

void Spa_view::moveHeldTool(Vec2 charPoint) {
    // Where each held tool sits while the finger moves, and the rule it then applies. The soap
    // is lifted by 30 × fitScaleY here (fitScaleX when picked), and the tweezers sit right of
    // the finger here (left when picked): both hold as the players know them.
    struct MoveRow {
        S::ToolSet ids;
        Vec2 offset = {};
        bool tip = false;  // _Tool_Tip follows as the working point
        Vec2 tipOffset = {};
        bool spray = false;
        void (Spa_view::*rule)() = nullptr;
    };
    static const MoveRow kMoveRows[] = {
        {.ids = {kSoap}, .offset = {0, 30}, .rule = &Spa_view::soapRule},
        {.ids = kShowers, .offset = kShowerOffset, .spray = true, .rule = &Spa_view::showerRule},
        {.ids = kTowels, .rule = &Spa_view::towelRule},
        {.ids = {kSteamer}, .rule = &Spa_view::steamRule},
        {.ids = {kPimpleTool}, .offset = {-60, -25}, .tip = true, .tipOffset = {-130, 9},
         .rule = &Spa_view::pimpleRule},
        {.ids = {kTweezers}, .offset = {75, -25}, .tip = true, .tipOffset = {-95, 60},
         .rule = &Spa_view::tweezersRule},
        {.ids = {kMaskBrush}, .rule = &Spa_view::maskRule},
        {.ids = {kPadAId, kPadBId}, .rule = &Spa_view::eyePadRule},
    };
    for (const MoveRow& row : kMoveRows) {
        if (!isOneOf(row.ids, _Selected_Tool)) continue;
        _Use_Tool[toolOf(_Selected_Tool)]->setPosition(charPoint + fitPoint(row.offset));
        if (row.spray) _Shower_Particle->setPosition(_Touch_Point + fitPoint(kSprayAtMove));
        if (row.tip) _Tool_Tip->setPosition(charPoint + fitPoint(row.tipOffset));
        (this->*row.rule)();
        return;
    }
}

void Spa_view::towelRule() {
    Sprite* towel = _Use_Tool[_Selected_Tool];
    if (towel->getNumberOfRunningActions() == 0) TowelProgress(towel);
}

// --- ended ------------------------------------------------------------------------------------

void Spa_view::putToolBack() {
    const int id = _Selected_Tool;
    if (id == kPadAId || id == kPadBId) {
        park(_Use_Tool[kEyePad]);
    } else {
        park(_Use_Tool[id]);
        _P_Tool[id]->setOpacity(kBright);
    }
    for (const ReleaseRow& row : kReleaseRows) {
        if (!isOneOf(row.ids, id)) continue;
        if (Sprite* piece = row.brightens.of(*this)) piece->setOpacity(kBright);
        if (row.cancels) unschedule(row.cancels);
        if (row.parks == Parks::Spray) park(_Shower_Particle);
        if (row.parks == Parks::Tip) park(_Tool_Tip);
        break;
    }
    _Selected_Tool = 0;
}

void Spa_view::tapSound() { playEffect(kTapSound); }
