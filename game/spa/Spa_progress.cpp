// The spa's timed steps: steaming, showering and drying, the water drops that every shower
// brings up and every towel wipes away, the page reset and the sounds.
#include "spa/Spa_view.h"

#include <tuple>
#include <utility>

#include "app/SceneIdioms.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/random.h"

using namespace engine;

namespace {

// --- steaming (page 2) ----------------------------------------------------------------------------

constexpr int kSteamGoneAt = 59;  // the film is removed at this opacity or below
constexpr int kSteamFade = 20;
constexpr float kSteamFadeSeconds = 0.5f;

// --- showering: phase A, what each page's shower washes ------------------------------------------

constexpr int kBubbleGoneAt = 109;
constexpr int kBubbleFade = 25;
constexpr float kBubbleFadeSeconds = 0.25f;
constexpr int kDirtGoneAt = 59;
constexpr int kDirtFade = 25;
constexpr float kDirtFadeSeconds = 0.2f;

constexpr int kMaskGoneAt = 49;
constexpr int kMaskFade = 17;
constexpr float kMaskFadeSeconds = 0.2f;

constexpr float kPadSlide = 500;  // the washed pad slides down and fades
constexpr float kPadSlideSeconds = 2.0f;
constexpr float kPadBackSeconds = 0.2f;
constexpr float kTrayPadBackAfter = 2.2f;
constexpr int kTrayPadBackAbove = 250;
constexpr int kTowel4LockedUpTo = 249;

// --- water drops -------------------------------------------------------------------------------------

constexpr int kDropsFillUpTo = 51;  // the drops fill only while at most this many are full
constexpr int kDropsCompleteAbove = 50;
constexpr int kDropFullAbove = 200;
constexpr int kDropFade = 50;
constexpr float kDropFadeSeconds = 0.5f;
constexpr float kDropBusy = 1;  // rotation 1 while a drop fades in
constexpr float kDropBusySeconds = 0.5f;

// Local positions of each drop's lower-left corner, in _Character's space.
constexpr Vec2 kDropAt[Spa_view::kDrops + 1] = {
    {},
    {261, 581}, {285, 612}, {313, 636}, {345, 646}, {377, 633}, {412, 638}, {444, 651},
    {470, 638}, {499, 614}, {437, 600}, {527, 572}, {432, 606}, {461, 599}, {486, 667},
    {448, 586}, {313, 595}, {345, 608}, {392, 601}, {342, 570}, {377, 566}, {410, 554},
    {379, 598}, {412, 617}, {396, 482}, {366, 469}, {432, 470},
    {332, 471}, {253, 474}, {295, 480}, {313, 442}, {285, 638}, {309, 400}, {348, 433},
    {401, 447}, {447, 432}, {467, 464}, {501, 470}, {534, 481}, {489, 439}, {521, 446},
    {475, 410}, {507, 413}, {487, 380}, {457, 362}, {431, 344}, {396, 336}, {362, 349},
    {332, 370}, {376, 420}, {423, 417}, {331, 411}, {391, 658},
};

// The dripping loop: after a random delay, for the life of the scene, a drop appears small,
// slides down while it swells and shrinks away, then jumps back.
constexpr double kDripDelayBase = 0.5, kDripDelayRange = 2.5;
constexpr double kDripSizeBase = 0.6, kDripSizeRange = 0.2;
constexpr float kDripStartScale = 0.25f;
constexpr float kDripSlide = 30;
constexpr float kDripSlideSeconds = 2.0f;
constexpr float kDripSwellSeconds = 0.75f;
constexpr float kDripHoldSeconds = 0.5f;
constexpr float kDripBackSeconds = 0.2f;
constexpr std::uint32_t kDripForever = 4294967295u;

// --- drying --------------------------------------------------------------------------------------

constexpr float kTowelBusySeconds = 0.02f;
constexpr int kTowelDoneAtMost = 2;  // full drops that may be left when the drying completes

// --- sounds --------------------------------------------------------------------------------------

constexpr const char* kParticleSound = "ParticleNew.m4a";
constexpr const char* kRubSound = "soap rub.mp3";
constexpr float kRubBurstSeconds = 0.5f;

// A fresh draw of the shared source in [0, 1): divided in float, as the drops' timings are.
float unitDraw() { return static_cast<float>(random::shared().next()) / 4294967296.0f; }

std::unique_ptr<Sequence> drippingLoop(float delay, float size) {
    const Vec2 slide(0, kDripSlide * fitScaleY());
    auto cycle = Sequence::create(
        ScaleTo::create(0, kDripStartScale),
        Spawn::create(MoveBy::create(kDripSlideSeconds, slide * -1.0f),
                      Sequence::create(ScaleTo::create(kDripSwellSeconds, size),
                                       DelayTime::create(kDripHoldSeconds),
                                       ScaleTo::create(kDripSwellSeconds, 0))),
        ScaleTo::create(0, 0), MoveBy::create(kDripBackSeconds, slide));
    return Sequence::create(DelayTime::create(delay), Repeat::create(std::move(cycle), kDripForever));
}

std::unique_ptr<Sequence> fadeInAfter(float seconds, std::uint8_t opacity) {
    return Sequence::create(DelayTime::create(seconds), FadeTo::create(0, opacity));
}

std::uint8_t lessOpaque(const Node* node, int by) { return static_cast<std::uint8_t>(node->getOpacity() - by); }

}  // namespace

void Spa_view::SteamProgress() {
    Sprite* film = _T4_Face_Dirt;
    if (film->getOpacity() <= kSteamGoneAt) {
        unschedule(kSteamProgressKey);
        film->stopAllActions();
        film->setOpacity(0);
        film->setTag(kDone);
        _Selected_Tool = 0;
        park(_Use_Tool[kSteamer]);
        _P_Tool[kSteamer]->setOpacity(kBright);
        startInputPause();
        showToolParticle();
    } else if (film->getNumberOfRunningActions() == 0) {
        film->runAction(FadeTo::create(kSteamFadeSeconds, lessOpaque(film, kSteamFade)));
    }
}

void Spa_view::ShowerProgress() {
    switch (_Selected_Tool) {
        case kShowerPage1: washBubbles(); break;
        case kShowerPage3: rinseMask(); break;
        case kShowerPage4: washEyePads(); break;
        default: break;
    }
    fillDrops();
}

void Spa_view::washBubbles() {
    for (int j = 1; j <= kDropPairs; ++j) {
        Sprite* bubble = _T1_Bubble[j];
        if (bubble->getNumberOfRunningActions() == 0 && bubble->getOpacity() != 0) {
            if (bubble->getOpacity() <= kBubbleGoneAt) {
                bubble->stopAllActions();
                bubble->setOpacity(0);
                bubble->setTag(kPresent);
            } else {
                bubble->runAction(FadeTo::create(kBubbleFadeSeconds, lessOpaque(bubble, kBubbleFade)));
                if (bubble->getTag() == kDone) {
                    --_Bubble_Count;
                    bubble->setTag(kPresent);
                }
            }
        }
        // The dirt film goes only once the soap has done its work; its running fade makes this
        // one step per call.
        if (_Step_State == 1 && _T1_Dirt_Face->getNumberOfRunningActions() == 0) {
            if (_T1_Dirt_Face->getOpacity() <= kDirtGoneAt) {
                _T1_Dirt_Face->runAction(FadeTo::create(0, 0));
                _T1_Dirt_Face->setTag(kDone);
            } else {
                _T1_Dirt_Face->runAction(FadeTo::create(kDirtFadeSeconds, lessOpaque(_T1_Dirt_Face, kDirtFade)));
            }
        }
    }
}

void Spa_view::rinseMask() {
    Sprite* mask = _T7_Face_Mask;
    if (mask->getOpacity() != 0 && mask->getNumberOfRunningActions() == 0) {
        if (mask->getOpacity() <= kMaskGoneAt) {
            mask->setOpacity(0);
            if (_Step_State == 1) _Step_State = 2;
        } else {
            mask->runAction(FadeTo::create(kMaskFadeSeconds, lessOpaque(mask, kMaskFade)));
        }
    }
    if (mask->getOpacity() == 0 && _Drop_Count == kDrops) {
        if (_P_Tool[kTowelPage3]->getOpacity() != kBright) showToolParticle();
        _P_Tool[kTowelPage3]->setOpacity(kBright);
    }
}

void Spa_view::washEyePads() {
    const Rect shower = _Use_Tool[kShowerPage4]->getBoundingBox();
    const auto washable = [&](const Sprite* pad) {
        return shower.containsPoint(pad->getPosition()) && pad->getRotation() == kPadLyingRotation &&
               pad->getTag() > 100;
    };
    if (washable(_Use_Tool_10L))
        washPad(_Use_Tool_10L);
    else if (washable(_Use_Tool_10R))
        washPad(_Use_Tool_10R);

    if (_P_Tool_10_2A->getOpacity() > kTrayPadBackAbove && _P_Tool_10_2B->getOpacity() > kTrayPadBackAbove &&
        _P_Tool[kTowelPage4]->getOpacity() <= kTowel4LockedUpTo && _Drop_Count == kDrops) {
        showToolParticle();
        _P_Tool[kTowelPage4]->setOpacity(kBright);
    }
}

void Spa_view::washPad(Sprite* pad) {
    const Vec2 at = pad->getPosition();
    const Vec2 down(at.x, at.y - kPadSlide * fitScaleY());
    pad->runAction(Sequence::create(Spawn::create(MoveTo::create(kPadSlideSeconds, down),
                                                  FadeTo::create(kPadSlideSeconds, 0)),
                                    MoveTo::create(kPadBackSeconds, at), RotateTo::create(0, 0)));
    if (pad->getTag() == kPadAId) _P_Tool_10_2A->runAction(fadeInAfter(kTrayPadBackAfter, kBright));
    if (pad->getTag() == kPadBId) _P_Tool_10_2B->runAction(fadeInAfter(kTrayPadBackAfter, kBright));
    pad->setTag(0);
}

void Spa_view::fillDrops() {
    if (_Drop_Count > kDropsFillUpTo) return;
    for (int j = 1; j <= kDropPairs; ++j) {
        for (Sprite* drop : {_WaterDrop[j], _WaterDrop[j + kDropPairs]}) {
            if (drop->getTag() != kPresent || drop->getRotation() != 0) continue;
            if (drop->getOpacity() > kDropFullAbove) {
                drop->setOpacity(kBright);
                drop->setTag(kDone);
                ++_Drop_Count;
            } else {
                drop->runAction(FadeTo::create(kDropFadeSeconds, static_cast<std::uint8_t>(drop->getOpacity() + kDropFade)));
                drop->setRotation(kDropBusy);
                drop->runAction(Sequence::create(DelayTime::create(kDropBusySeconds), RotateTo::create(0, 0)));
            }
        }
        if (_Drop_Count > kDropsCompleteAbove) {
            completeDrops();
            return;
        }
    }
}

void Spa_view::completeDrops() {
    _Drop_Count = kDrops;
    if (_Selected_Tool == kShowerPage1) {
        showToolParticle();
        _P_Tool[kTowelPage1]->setOpacity(kBright);
    }
    for (int i = 1; i <= kDrops; ++i) {
        _WaterDrop[i]->setOpacity(kBright);
        _WaterDrop[i]->setTag(kDone);
    }
    if (_Step_State != 1) return;
    _Step_State = 2;
    if (_Selected_Tool != kShowerPage1) return;
    // The washed page-1 shower is put away, and its timer with it: a towel that wipes the
    // drops next must not see them refilled behind its back.
    unschedule(kShowerProgressKey);
    _Selected_Tool = 0;
    park(_Use_Tool[kShowerPage1]);
    park(_Shower_Particle);
    _P_Tool[kShowerPage1]->setOpacity(kBright);
    startInputPause();
}

void Spa_view::TowelProgress(Sprite* towel) {
    const Rect wipe = towel->getBoundingBox();
    for (int j = 1; j <= kDropPairs; ++j) {
        for (Sprite* drop : {_WaterDrop[j], _WaterDrop[j + kDropPairs]}) {
            if (drop->getOpacity() == 0 || !drop->getBoundingBox().intersectsRect(wipe)) continue;
            towel->runAction(DelayTime::create(kTowelBusySeconds));
            drop->setOpacity(0);
            if (drop->getTag() == kDone) {
                drop->setTag(kPresent);
                --_Drop_Count;
                // The last full drop wiped: dry, whichever pair it belonged to.
                if (_Drop_Count == 0) completeDrying();
            }
            return;
        }
        if (_Drop_Count <= kTowelDoneAtMost && _Drop_Count != 0) {
            completeDrying();
            return;
        }
    }
}

void Spa_view::completeDrying() {
    stopWaterDropAnimation();
    if (_Step_State == 2) _Step_State = 3;
    park(_Use_Tool[_Selected_Tool]);
    _P_Tool[_Selected_Tool]->setOpacity(kLocked);
    startInputPause();
    _Selected_Tool = 0;
    showToolParticle();
}

void Spa_view::resetWaterDropAnimation() {
    _Is_Drop_Animating = true;
    for (int i = 1; i <= kDrops; ++i) _WaterDrop[i]->setPosition(kDropAt[i]);
    for (int j = 1; j <= kDropPairs; ++j) {
        for (Sprite* drop : {_WaterDrop[j], _WaterDrop[j + kDropPairs]}) {
            drop->stopAllActions();
            drop->setRotation(0);
            drop->setScale(0);
            const float u = unitDraw();
            const float v = unitDraw();
            const auto delay = static_cast<float>(kDripDelayBase + kDripDelayRange * u);
            const auto size = static_cast<float>(kDripSizeBase + kDripSizeRange * v);
            drop->runAction(drippingLoop(delay, size));
        }
    }
}

void Spa_view::stopWaterDropAnimation() {
    if (!_Is_Drop_Animating) return;
    _Drop_Count = 0;
    _Is_Drop_Animating = false;
    for (int i = 1; i <= kDrops; ++i) {
        _WaterDrop[i]->stopAllActions();
        _WaterDrop[i]->setOpacity(0);
        _WaterDrop[i]->setRotation(0);
        _WaterDrop[i]->setTag(kPresent);
    }
}

void Spa_view::resetView() {
    // A tool still held by another finger goes back to the tray, as a release would put it,
    // but without the input pause; and no steam or shower timer acts on the next page.
    if (_Selected_Tool > 0) putToolBack();
    unschedule(kSteamProgressKey);
    unschedule(kShowerProgressKey);

    // The rub burst of this page ends here, and its timer with it.
    resetsoundTag();
    _Drop_Count = _Bubble_Count = _Step_State = _Selected_Tool = 0;
    _P_Tool[kTowelPage1]->setOpacity(kLocked);
    stopWaterDropAnimation();
    for (int j = 1; j <= kDropPairs; ++j) {
        _T1_Bubble[j]->stopAllActions();
        _T1_Bubble[j]->setTag(kPresent);
        _T1_Bubble[j]->setOpacity(0);
    }
    _T7_Face_Mask->stopAllActions();
    _T7_Face_Mask->setOpacity(0);
    _P_Tool[kTowelPage3]->setOpacity(kLocked);
    // A pad wash under way ends at once: the pad is where its slide ends (in place, unseen,
    // free) and its tray pad is back now, not on a later page.
    for (auto [pad, trayPad, at] : {std::tuple{_Use_Tool_10L, _P_Tool_10_2A, kLeftPadAt},
                                    std::tuple{_Use_Tool_10R, _P_Tool_10_2B, kRightPadAt}}) {
        pad->stopAllActions();
        pad->setPosition(at);
        pad->setRotation(0);
        pad->setOpacity(0);
        pad->setTag(0);
        trayPad->stopAllActions();
        trayPad->setOpacity(kBright);
    }
    _P_Tool[kTowelPage4]->setOpacity(kLocked);
}

void Spa_view::showToolParticle() {
    playEffect(kParticleSound);
    _Sparkle->resetSystem();
}

void Spa_view::soapRubSound() {
    if (_Rub_Sound_Id != 0) return;
    _Rub_Sound_Id = playEffect(kRubSound);
    scheduleOnce([this] { resetsoundTag(); }, kRubBurstSeconds, kResetSoundTagKey);
}

void Spa_view::onExit() {
    // The scene's timers go with it, the burst's end too: a rub sound must not play on.
    if (_Rub_Sound_Id != 0) resetsoundTag();
    Layer::onExit();
}

void Spa_view::resetsoundTag() {
    unschedule(kResetSoundTagKey);
    AudioEngine::shared().stopEffect(_Rub_Sound_Id);
    _Rub_Sound_Id = 0;
}
