// What each held tool does to the face while the finger moves: one rule per tool kind, run
// once per moved batch after the tool has been put under the finger. All geometry is in
// _Character's space, where the held tools and the face layers live.
#include "spa/Spa_view.h"

#include <algorithm>

#include "app/SceneIdioms.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "engine/random.h"

using namespace engine;

namespace {

// Repeating progress timers: every 0.25 s, first after 0.25 s, 100 more calls after the first.
constexpr float kProgressInterval = 0.25f;
constexpr unsigned kProgressRepeats = 100;

// --- soap ----------------------------------------------------------------------------------------

constexpr int kBubbleFullAbove = 229;
constexpr int kBubbleRise = 50;
constexpr float kBubbleRiseSeconds = 0.05f;
constexpr int kBubblesRubbedUpTo = 25;  // the rule works while at most this many are full
constexpr int kSoapDoneAbove = 24;

// --- showers and steamer -------------------------------------------------------------------------

// (left, bottom, width, height), fitted.
constexpr Rect kShowerRect{165, 370, 335, 550};
constexpr Rect kSteamRect{175, 300, 200, 200};
// The steamer works in a rectangle above the finger: (x − 30, y + 180, 60, 80).
constexpr Rect kSteamWork{-30, 180, 60, 80};

// --- pimple tool and tweezers --------------------------------------------------------------------

constexpr int kPimplesDoneAbove = 3;
constexpr float kPimpleSwell = 1.5f, kPimpleSwellSeconds = 0.1f;
constexpr float kPimpleShrink = 0.5f, kPimpleShrinkSeconds = 0.05f;

constexpr int kPlucksUpTo = 15;  // the tweezers work while at most this many are plucked
constexpr const char* kTweezersClosed = "Ph2_Use_Tool_6_2.png";
constexpr const char* kTweezersOpen = "Ph2_Use_Tool_6.png";
constexpr float kPinchSeconds = 0.2f;
constexpr float kOpenFrameSeconds = 0.1f;
constexpr float kHairFlickSeconds = 0.05f;
constexpr unsigned kHairFlickBase = 5, kHairFlickRange = 5;     // 5 to 9 sideways
constexpr unsigned kHairJumpBase = 15, kHairJumpRange = 10;     // 15 to 24 high
constexpr float kHairFadeSeconds = 0.08f;
constexpr float kHairFall = 100, kHairFallSeconds = 0.1f;

constexpr float kPutAwaySeconds = 0.2f;  // the pimple tool and tweezers leave after this

// --- mask brush and eye pads ---------------------------------------------------------------------

constexpr int kMaskPaintUpTo = 249;
constexpr int kMaskDoneAbove = 225;
constexpr int kMaskRise = 11;
constexpr float kMaskRiseSeconds = 0.25f;
// The brush works in a small rectangle up and to the right of its picture, in its own sizes.
constexpr double kBrushWorkAt = 0.75, kBrushWorkSize = 0.1;

Rect fitted(const Rect& r) {
    return {r.origin.x * fitScaleX(), r.origin.y * fitScaleY(), r.size.width * fitScaleX(),
            r.size.height * fitScaleY()};
}

std::unique_ptr<Sequence> afterPutAway(std::unique_ptr<FiniteTimeAction> then) {
    return Sequence::create(partList(DelayTime::create(kPutAwaySeconds), std::move(then)));
}

}  // namespace

void Spa_view::restartProgress(const char* key, void (Spa_view::*step)()) {
    const std::int32_t tool = _Selected_Tool;
    (this->*step)();
    unschedule(key);
    // The step may just have completed and put the tool away: then nothing is left to repeat.
    if (_Selected_Tool != tool) return;
    schedule([this, step] { (this->*step)(); }, kProgressInterval, kProgressRepeats, kProgressInterval, key);
}

void Spa_view::soapRule() {
    if (_Bubble_Count > kBubblesRubbedUpTo) return;
    const Vec2 soap = _Use_Tool[kSoap]->getPosition();
    const double height = _Use_Tool[kSoap]->getContentSize().height;
    const Vec2 working(soap.x, static_cast<float>(soap.y + 0.5 * height));
    for (int j = 1; j <= kBubbles; ++j) {
        Sprite* bubble = _T1_Bubble[j];
        if (!bubble->getBoundingBox().containsPoint(working) || bubble->getNumberOfRunningActions() != 0 ||
            bubble->getTag() != kPresent)
            continue;
        soapRubSound();
        if (bubble->getOpacity() <= kBubbleFullAbove) {
            // Clamped: a bubble the shower left at 225 must not wrap round to a faint one.
            const int target = std::min(bubble->getOpacity() + kBubbleRise, int{kBright});
            bubble->runAction(FadeTo::create(kBubbleRiseSeconds, static_cast<std::uint8_t>(target)));
        } else {
            bubble->setOpacity(kBright);
            bubble->setTag(kDone);
            ++_Bubble_Count;
        }
        if (_Is_Drop_Animating) {
            stopWaterDropAnimation();
            _P_Tool[kTowelPage1]->setOpacity(kLocked);
        }
        if (_Bubble_Count > kSoapDoneAbove) {
            showToolParticle();
            _Step_State = 1;
            _Bubble_Count = kBubbles;
            _Selected_Tool = 0;
            park(_Use_Tool[kSoap]);
            _P_Tool_1B->setOpacity(kBright);
            for (int k = 1; k <= kBubbles; ++k) {
                _T1_Bubble[k]->stopAllActions();
                _T1_Bubble[k]->runAction(FadeTo::create(0, kBright));
                _T1_Bubble[k]->setTag(kDone);
            }
        }
    }
}

void Spa_view::showerRule() {
    if (_Use_Tool[_Selected_Tool]->getBoundingBox().intersectsRect(fitted(kShowerRect)))
        restartProgress(kShowerProgressKey, &Spa_view::ShowerProgress);
}

void Spa_view::steamRule() {
    const Vec2 finger = _Use_Tool[kSteamer]->getPosition();  // the steamer sits at the finger
    const Rect w = fitted(kSteamWork);
    const Rect working(finger + w.origin, w.size);
    if (working.intersectsRect(fitted(kSteamRect)) && _T4_Face_Dirt->getTag() == kPresent)
        restartProgress(kSteamProgressKey, &Spa_view::SteamProgress);
}

void Spa_view::pimpleRule() {
    Sprite* tool = _Use_Tool[kPimpleTool];
    for (int k = 1; k <= kPimples; ++k) {
        Sprite* pimple = _T5_Pimple[k];
        if (!pimple->getBoundingBox().intersectsRect(_Tool_Tip->getBoundingBox()) || pimple->getTag() != kPresent)
            continue;
        pimple->setTag(kDone);
        pimple->runAction(Sequence::create(ScaleTo::create(kPimpleSwellSeconds, kPimpleSwell),
                                           ScaleTo::create(kPimpleShrinkSeconds, kPimpleShrink), Hide::create()));
        tool->setTag(tool->getTag() + 1);
        showToolParticle();
        if (tool->getTag() > kPimplesDoneAbove) {
            _Selected_Tool = 0;
            park(_Tool_Tip);
            tool->runAction(afterPutAway(MoveTo::create(0, parkPoint())));
            _P_Tool[kPimpleTool]->runAction(afterPutAway(FadeTo::create(0, kBright)));
            startInputPause();
        }
    }
}

void Spa_view::tweezersRule() {
    Sprite* tweezers = _Use_Tool[kTweezers];
    // A pluck's pinch blocks the next one for 0.3 s.
    if (tweezers->getTag() > kPlucksUpTo || tweezers->getNumberOfRunningActions() != 0) return;
    const Vec2 tip = _Tool_Tip->getPosition();
    Random& random = engine::random::shared();
    for (int h = 1; h <= kHairs; ++h) {
        Sprite* hair = _T6_Hairdirt[h];
        if (hair->getTag() != kPresent || !hair->getBoundingBox().containsPoint(tip)) continue;
        showToolParticle();
        hair->setTag(kDone);
        const std::uint32_t a = random.next();
        const std::uint32_t b = random.next();
        const Vec2 flick(static_cast<float>(a % kHairFlickRange + kHairFlickBase) * fitScaleX(), 0);
        const float jump = static_cast<float>(b % kHairJumpRange + kHairJumpBase) * fitScaleY();
        hair->runAction(Sequence::create(
            JumpBy::create(kHairFlickSeconds, flick, jump, 1),
            Spawn::create(FadeTo::create(kHairFadeSeconds, 0),
                          MoveBy::create(kHairFallSeconds, Vec2(0, -kHairFall * fitScaleY())))));

        tweezers->setTag(tweezers->getTag() + 1);
        tweezers->setTexture(kTweezersClosed);
        tweezers->runAction(Sequence::create(DelayTime::create(kPinchSeconds),
                                             Animate::create({kTweezersOpen}, kOpenFrameSeconds)));
        if (tweezers->getTag() == kHairs) {
            startInputPause();
            tweezers->runAction(afterPutAway(MoveTo::create(0, parkPoint())));
            _P_Tool[kTweezers]->runAction(afterPutAway(FadeTo::create(0, kBright)));
            park(_Tool_Tip);
            _Selected_Tool = 0;
        }
    }
}

void Spa_view::maskRule() {
    Sprite* brush = _Use_Tool[kMaskBrush];
    Sprite* mask = _T7_Face_Mask;
    const Vec2 finger = brush->getPosition();  // the brush sits at the finger
    const Size size = brush->getContentSize();
    const Rect working(static_cast<float>(finger.x + kBrushWorkAt * size.width),
                       static_cast<float>(finger.y + kBrushWorkAt * size.height),
                       static_cast<float>(size.width * kBrushWorkSize),
                       static_cast<float>(size.height * kBrushWorkSize));
    if (!working.intersectsRect(mask->getBoundingBox()) || mask->getOpacity() > kMaskPaintUpTo) return;

    soapRubSound();
    if (mask->getOpacity() > kMaskDoneAbove) {
        log("mask Done");
        mask->stopAllActions();
        mask->setOpacity(kBright);
        if (_Step_State == 0) _Step_State = 1;
        startInputPause();
        park(brush);
        _P_Tool[kMaskBrush]->setOpacity(kBright);
        _P_Tool_7_2->setOpacity(kBright);
        showToolParticle();
        _Selected_Tool = 0;
    } else if (mask->getNumberOfRunningActions() == 0) {
        mask->runAction(FadeTo::create(kMaskRiseSeconds, static_cast<std::uint8_t>(mask->getOpacity() + kMaskRise)));
    }
    if (_Is_Drop_Animating) stopWaterDropAnimation();
}

void Spa_view::eyePadRule() {
    const Rect pad = _Use_Tool[kEyePad]->getBoundingBox();
    // The left eye first: a pad covering both goes to the right only when the left is taken.
    for (Sprite* eye : {_Use_Tool_10L, _Use_Tool_10R}) {
        if (!pad.containsPoint(eye->getPosition()) || eye->getRotation() != 0) continue;
        showToolParticle();
        _P_Tool[kTowelPage4]->setOpacity(kLocked);
        stopWaterDropAnimation();
        eye->setRotation(kPadLyingRotation);
        eye->setOpacity(kBright);
        eye->setTag(_Selected_Tool);
        park(_Use_Tool[kEyePad]);
        _Selected_Tool = 0;
        break;
    }
    if (_Use_Tool_10L->getRotation() == kPadLyingRotation && _Use_Tool_10R->getRotation() == kPadLyingRotation &&
        _Step_State == 0)
        _Step_State = 1;
}
