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

constexpr float kPageWidth = 768;
constexpr float kPageSlideSeconds = 0.5f;
constexpr int kFirstPage = 1;
constexpr int kLastPage = 4;
constexpr std::uint8_t kDimmed = 150;
constexpr std::uint8_t kGone = 0;
constexpr int kPickableAbove = 250;  // a locked icon stands at 150

constexpr int kEyePadTool = 10;
constexpr int kLeftPadId = 101;
constexpr int kRightPadId = 102;

// Where a held shower and its spray go, from the finger: the spray sits 175 above the finger
// when picked and 165 above it while moving.
constexpr Vec2 kShowerOffset{-50, 0};
constexpr Vec2 kSprayAtPick{-70, 175};
constexpr Vec2 kSprayAtMove{-70, 165};

bool isShower(int id) { return id == 2 || id == 8 || id == 11; }
bool isTowel(int id) { return id == 3 || id == 9 || id == 12; }
// The held tool of an id: the eye pads are both tool 10.
int toolOf(int id) { return id == kLeftPadId || id == kRightPadId ? kEyePadTool : id; }

// A tray piece: the icon of tool `tool`, or a piece of its own when `tool` is 0.
struct Piece {
    int tool = 0;
    Sprite* Spa_view::* own = nullptr;

    Sprite* of(Spa_view& spa) const { return tool ? spa._P_Tool[tool] : own ? spa.*own : nullptr; }
};

// The ids a table row serves (unused places hold 0).
struct Ids {
    int id[3] = {};
    bool contain(int wanted) const { return wanted && (id[0] == wanted || id[1] == wanted || id[2] == wanted); }
};

// --- the page arrows ---------------------------------------------------------------------------

struct Arrow {
    Sprite* Spa_view::* pressed;
    Sprite* Spa_view::* opposite;
    int step;     // +1 or −1 page
    int endPage;  // the pressed arrow dims there
};
constexpr Arrow kArrows[] = {
    {&Spa_view::_Next_Btn, &Spa_view::_Prev_Btn, +1, kLastPage},
    {&Spa_view::_Prev_Btn, &Spa_view::_Next_Btn, -1, kFirstPage},
};

// --- the pick table ---------------------------------------------------------------------------

// How the held tool's lift is fitted when it is picked: per axis, or (the soap) by fitScaleX.
enum class Lift { PerAxis, ByFitX };

struct PickRow {
    Piece hit[2];
    bool onlyBright;   // the hit piece must stand above opacity 250 (not locked)
    int id;
    bool stopsDrops;   // before the id is set
    Piece hides;       // goes to opacity 0 (the pick tail does it for showers and towels)
    int holds;         // the held tool placed here (0: the pick tail places it)
    Vec2 offset;       // from the finger
    Lift lift = Lift::PerAxis;
};
constexpr Piece icon(int tool) { return {tool, nullptr}; }
constexpr Piece own(Sprite* Spa_view::* member) { return {0, member}; }

const PickRow kPickRows[] = {
    /* 1 */ {{icon(1), own(&Spa_view::_P_Tool_1B)}, false, 1, true, own(&Spa_view::_P_Tool_1B), 1, {0, 30}, Lift::ByFitX},
    /* 2 */ {{icon(2)}, false, 2, false, {}, 0, {}},
    /* 3 */ {{icon(3)}, true, 3, false, {}, 0, {}},
    /* 4 */ {{icon(4)}, false, 4, false, icon(4), 4, {}},
    /* 5 */ {{icon(5)}, false, 5, false, icon(5), 5, {-60, -25}},
    /* 6 */ {{icon(6)}, false, 6, false, icon(6), 6, {-75, -25}},
    // The bowl stays; only the brush leaves it.
    /* 7 */ {{icon(7), own(&Spa_view::_P_Tool_7_2)}, false, 7, false, own(&Spa_view::_P_Tool_7_2), 7, {}},
    /* 8 */ {{icon(8)}, false, 8, false, {}, 0, {}},
    /* 9 */ {{icon(9)}, true, 9, false, {}, 0, {}},
    /* 10 */ {{own(&Spa_view::_P_Tool_10_2A)}, true, kLeftPadId, false, own(&Spa_view::_P_Tool_10_2A), kEyePadTool, {}},
    /* 11 */ {{own(&Spa_view::_P_Tool_10_2B)}, true, kRightPadId, false, own(&Spa_view::_P_Tool_10_2B), kEyePadTool, {}},
    /* 12 */ {{icon(11)}, false, 11, false, {}, 0, {}},
    /* 13 */ {{icon(12)}, true, 12, false, {}, 0, {}},
};

// --- the release table --------------------------------------------------------------------------

enum class Parks { Nothing, Spray, Tip };

struct ReleaseRow {
    Ids ids;
    Piece brightens;         // besides the tool's own icon
    const char* cancels;     // a progress timer
    Parks parks;
};
const ReleaseRow kReleaseRows[] = {
    {{1}, own(&Spa_view::_P_Tool_1B), nullptr, Parks::Nothing},
    {{2, 8, 11}, {}, Spa_view::kShowerProgressKey, Parks::Spray},
    {{4}, {}, Spa_view::kSteamProgressKey, Parks::Nothing},
    {{5, 6}, {}, nullptr, Parks::Tip},
    {{7}, own(&Spa_view::_P_Tool_7_2), nullptr, Parks::Nothing},
    {{kLeftPadId}, own(&Spa_view::_P_Tool_10_2A), nullptr, Parks::Nothing},
    {{kRightPadId}, own(&Spa_view::_P_Tool_10_2B), nullptr, Parks::Nothing},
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
    if (isShower(id)) {
        _P_Tool[id]->setOpacity(kGone);
        _Use_Tool[id]->setPosition(charPoint + fitPoint(kShowerOffset));
        _Shower_Particle->setPosition(_Touch_Point + fitPoint(kSprayAtPick));
        if (!_Is_Drop_Animating) resetWaterDropAnimation();
    } else if (isTowel(id)) {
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
        Ids ids;
        Vec2 offset;
        bool tip;  // _Tool_Tip follows as the working point
        Vec2 tipOffset;
        bool spray;
        void (Spa_view::*rule)();
    };
    static const MoveRow kMoveRows[] = {
        {{1}, {0, 30}, false, {}, false, &Spa_view::soapRule},
        {{2, 8, 11}, kShowerOffset, false, {}, true, &Spa_view::showerRule},
        {{3, 9, 12}, {}, false, {}, false, &Spa_view::towelRule},
        {{4}, {}, false, {}, false, &Spa_view::steamRule},
        {{5}, {-60, -25}, true, {-130, 9}, false, &Spa_view::pimpleRule},
        {{6}, {75, -25}, true, {-95, 60}, false, &Spa_view::tweezersRule},
        {{7}, {}, false, {}, false, &Spa_view::maskRule},
        {{kLeftPadId, kRightPadId}, {}, false, {}, false, &Spa_view::eyePadRule},
    };
    for (const MoveRow& row : kMoveRows) {
        if (!row.ids.contain(_Selected_Tool)) continue;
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
    if (id == kLeftPadId || id == kRightPadId) {
        park(_Use_Tool[kEyePadTool]);
    } else {
        park(_Use_Tool[id]);
        _P_Tool[id]->setOpacity(kBright);
    }
    for (const ReleaseRow& row : kReleaseRows) {
        if (!row.ids.contain(id)) continue;
        if (Sprite* piece = row.brightens.of(*this)) piece->setOpacity(kBright);
        if (row.cancels) unschedule(row.cancels);
        if (row.parks == Parks::Spray) park(_Shower_Particle);
        if (row.parks == Parks::Tip) park(_Tool_Tip);
        break;
    }
    _Selected_Tool = 0;
}

void Spa_view::tapSound() { playEffect(kTapSound); }
