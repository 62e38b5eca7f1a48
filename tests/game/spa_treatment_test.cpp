// The four spa treatments played through to their ends with real drags over the face: soap,
// shower and towel; steam, pimples and hairs; mask, shower and towel; eye pads, shower and
// towel. Then the timings a player can feel (drops, rub bursts, the tweezers' pinch, how long
// a resting shower keeps washing) and what must not outlive a step, a release or a page.
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "spa_fixture.h"

using namespace engine;

namespace gametest {
namespace {

constexpr const char* kSparkle = "effect play ParticleNew.m4a";
constexpr const char* kShowerTimer = "timer ShowerProgress";
constexpr const char* kSteamTimer = "timer SteamProgress";

class SpaTreatment : public SpaTest {
protected:
    // --- the finger in the character's own space, where the face layers lie ----------------------
    void pickAndHoldAt(const Node* icon, Vec2 local, int finger = 0) {
        pick(icon, finger);
        dragTo(fromCharacter(local), 8, finger);
    }
    void moveTo(Vec2 local, int steps = 1, int finger = 0) { dragTo(fromCharacter(local), steps, finger); }
    // Small moves to and fro about `local`, one a frame, until `done` or `frames` have run.
    bool jiggleAt(Vec2 local, const std::function<bool()>& done, int frames = 600, int finger = 0) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            moveTo(local + Vec2(i % 2 ? 3.0f : -3.0f, 0), 1, finger);
        }
        return done();
    }
    bool held(int id) const { return spa()->_Selected_Tool == id; }
    bool parked(const Node* tool) const { return tool->getPosition().x >= 9000 && tool->getPosition().y >= 9000; }
    int sparkles() const { return static_cast<int>(traced(kSparkle).size()); }
    int visibleDrops() const {
        int n = 0;
        for (int i = 1; i <= 52; ++i) n += spa()->_WaterDrop[i]->getOpacity() != 0;
        return n;
    }

    // --- what each tool needs under it ------------------------------------------------------------
    // The soap works 73 above the finger (its lift of 30 and half its picture's height).
    static Vec2 soapFingerFor(Vec2 bubble) { return bubble - Vec2(0, 73); }
    // Picks the soap and holds it just below bubble `j`; returns where the finger rubs it.
    Vec2 holdSoapBelowBubble(int j) {
        const Vec2 finger = soapFingerFor(spa()->_T1_Bubble[j]->getPosition());
        pickAndHoldAt(spa()->_P_Tool_1B, finger + Vec2(0, -60));
        return finger;
    }
    // Anywhere here the held shower's box overlaps the face's washing area.
    static constexpr Vec2 kShowerOverFace{420, 450};
    // The steamer's working rectangle over the steam area.
    static constexpr Vec2 kSteamerOverFace{280, 200};

    // Rubs the soap over every bubble in turn until the soap step completes. Returns how many
    // bubbles were not yet full on the rub that completed it.
    int soapTheFace() {
        Spa_view* s = spa();
        pickAndHoldAt(s->_P_Tool_1B, soapFingerFor(s->_T1_Bubble[1]->getPosition()));
        int notFull = 0;
        for (int j = 1; j <= 26 && held(1); ++j) {
            Sprite* bubble = s->_T1_Bubble[j];
            jiggleAt(soapFingerFor(bubble->getPosition()), [&] {
                if (!held(1)) return true;
                notFull = 0;
                for (int k = 1; k <= 26; ++k) notFull += s->_T1_Bubble[k]->getTag() != 2;
                return bubble->getTag() == 2;
            });
        }
        lift();
        pauseEnds();
        return notFull;
    }

    // The shower of `icon` brought over the face and held still until `done`.
    bool showerUntil(const Node* icon, const std::function<bool()>& done, double seconds = 10,
                     Vec2 over = kShowerOverFace) {
        pickAndHoldAt(icon, over);
        for (int f = 0; f < seconds * 60 && !done(); ++f) frame();
        return done();
    }

    // Sweeps the towel of `icon` over the drops, row by row, until the drying completes. Returns
    // how many drops were still visible on the move that completed it (-1 if it never did).
    int dryWithTowel(const Node* icon, int towelId) {
        pickAndHoldAt(icon, {200, 300});
        int visibleBefore = -1;
        for (int pass = 0; pass < 12 && held(towelId); ++pass) {
            for (float y : {300.0f, 400.0f, 500.0f, 600.0f}) {
                for (int step = 0; step <= 60 && held(towelId); ++step) {
                    const float x = pass % 2 ? 600.0f - 7.0f * step : 180.0f + 7.0f * step;
                    const int before = visibleDrops();
                    moveTo({x, y});
                    if (!held(towelId)) visibleBefore = before;
                }
            }
        }
        lift();
        pauseEnds();
        return visibleBefore;
    }

    // A finger point, in the character's space, where the held towel's box would touch drop
    // `target` as the drops lie now and touch none of `spared`; none if there is no such point.
    std::optional<Vec2> towelOver(const Sprite* towel, int target, const std::vector<int>& spared) const {
        const Rect box = towel->getBoundingBox();
        const Vec2 fromFinger = box.origin - towel->getPosition();
        const Vec2 drop = spa()->_WaterDrop[target]->getBoundingBox().center();
        for (float dy = 0; dy <= box.size.height; dy += 4) {
            for (float dx = 0; dx <= box.size.width; dx += 4) {
                const Vec2 finger = drop - fromFinger - Vec2(dx, dy);
                const Rect wipe(finger + fromFinger, box.size);
                bool clear = true;
                for (int d : spared) clear = clear && !spa()->_WaterDrop[d]->getBoundingBox().intersectsRect(wipe);
                if (clear) return finger;
            }
        }
        return std::nullopt;
    }
    // Wipes drop `target` (or a drop before it in the towel's order) with one move of the towel
    // of `towelId`, sparing `spared`, and waits out the towel's busy time.
    void wipe(int towelId, int target, const std::vector<int>& spared = {}) {
        const std::optional<Vec2> at = towelOver(spa()->_Use_Tool[towelId], target, spared);
        ASSERT_TRUE(at) << "drop " << target;
        moveTo(*at);
        frames(2);
    }
};

// --- page 1 -----------------------------------------------------------------------------------------

TEST_F(SpaTreatment, PageOneSoapShowerAndTowelLeaveTheFaceCleanAndDry) {
    Spa_view* s = spa();
    EXPECT_EQ(soapTheFace(), 2);  // the rub that fills the 25th bubble, with one still faint
    EXPECT_EQ(s->_Step_State, 1);
    // Every bubble, the faint one too, is then shown full.
    for (int j = 1; j <= 26; ++j) {
        EXPECT_EQ(s->_T1_Bubble[j]->getTag(), 2) << "bubble " << j;
        EXPECT_EQ(s->_T1_Bubble[j]->getOpacity(), 255) << "bubble " << j;
    }
    EXPECT_TRUE(parked(s->_Use_Tool[1]));
    EXPECT_EQ(s->_P_Tool_1B->getOpacity(), 255);
    EXPECT_EQ(sparkles(), 1);

    EXPECT_TRUE(showerUntil(s->_P_Tool[2], [&] { return !held(2); }));
    EXPECT_EQ(s->_Step_State, 2);
    EXPECT_EQ(s->_T1_Dirt_Face->getTag(), 2);
    EXPECT_EQ(s->_T1_Dirt_Face->getOpacity(), 0);
    EXPECT_EQ(s->_Drop_Count, 52);
    EXPECT_EQ(s->_P_Tool[3]->getOpacity(), 255);  // the towel is free
    EXPECT_TRUE(parked(s->_Use_Tool[2]));
    EXPECT_EQ(sparkles(), 2);
    lift();
    pauseEnds();
    advance(1.0);
    for (int j = 1; j <= 26; ++j) EXPECT_EQ(s->_T1_Bubble[j]->getOpacity(), 0) << "bubble " << j;

    EXPECT_EQ(dryWithTowel(s->_P_Tool[3], 3), 2);  // two drops may be left, and then go
    EXPECT_EQ(s->_Step_State, 3);
    EXPECT_EQ(visibleDrops(), 0);
    EXPECT_FALSE(s->_Is_Drop_Animating);
    EXPECT_EQ(s->_P_Tool[3]->getOpacity(), 150);  // locked again
    EXPECT_TRUE(parked(s->_Use_Tool[3]));
    EXPECT_EQ(sparkles(), 3);
}

TEST_F(SpaTreatment, TheTowelDriesOnTheWipeOfTheLastFullDropAndDoesNothingOnADryFace) {
    Spa_view* s = spa();
    EXPECT_TRUE(showerUntil(s->_P_Tool[2], [&] { return s->_P_Tool[3]->getOpacity() == 255; }));
    lift();
    pauseEnds();
    pickDragAndLift(s->_P_Tool_1B);  // the soap stops the drops: none left to wipe
    pauseEnds();
    ASSERT_EQ(s->_Drop_Count, 0);
    clearTrace();
    EXPECT_EQ(dryWithTowel(s->_P_Tool[3], 3), -1);  // with no drop the towel does nothing
    EXPECT_EQ(sparkles(), 0);
    EXPECT_EQ(s->_P_Tool[3]->getOpacity(), 255);

    soapTheFace();
    EXPECT_TRUE(showerUntil(s->_P_Tool[2], [&] { return !held(2); }));
    lift();
    pauseEnds();
    ASSERT_EQ(s->_Step_State, 2);
    ASSERT_EQ(s->_Drop_Count, 52);

    // Every drop but three wiped; then the last three, drop 1 and drop 27 (the first pair the
    // towel looks at) last, each in one move.
    constexpr int kX = 11;
    const std::vector<int> lastThree{kX, 1, 27};
    pickAndHoldAt(s->_P_Tool[3], {700, 150});
    for (int d = 1; d <= 52; ++d) {
        if (d == kX || d == 1 || d == 27) continue;
        for (int tries = 0; tries < 5 && s->_WaterDrop[d]->getOpacity() != 0; ++tries) wipe(3, d, lastThree);
        ASSERT_EQ(s->_WaterDrop[d]->getOpacity(), 0) << "drop " << d;
    }
    ASSERT_EQ(s->_Drop_Count, 3);
    clearTrace();
    wipe(3, kX, {1, 27});
    wipe(3, 1);
    ASSERT_EQ(s->_Drop_Count, 1);
    EXPECT_TRUE(held(3));
    wipe(3, 27);
    EXPECT_EQ(s->_Drop_Count, 0);
    EXPECT_FALSE(held(3));
    EXPECT_EQ(s->_Step_State, 3);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_TRUE(parked(s->_Use_Tool[3]));
    EXPECT_EQ(s->_P_Tool[3]->getOpacity(), 150);
    EXPECT_FALSE(s->_Is_Drop_Animating);
    EXPECT_GT(s->_Bg->getNumberOfRunningActions(), 0);  // the input pause
    lift();
}

// --- page 2 -----------------------------------------------------------------------------------------

TEST_F(SpaTreatment, PageTwoSteamPimplesAndHairsAreEachDoneOnce) {
    Spa_view* s = spa();
    turnTo(2);
    clearTrace();

    // Steam: the film fades in ten steps and goes at the eleventh, about five seconds.
    EXPECT_TRUE(showerUntil(s->_P_Tool[4], [&] { return !held(4); }, 8));
    EXPECT_EQ(s->_T4_Face_Dirt->getTag(), 2);
    EXPECT_EQ(s->_T4_Face_Dirt->getOpacity(), 0);
    EXPECT_TRUE(parked(s->_Use_Tool[4]));
    EXPECT_EQ(s->_P_Tool[4]->getOpacity(), 255);
    EXPECT_GT(s->_Bg->getNumberOfRunningActions(), 0);  // the input pause
    EXPECT_EQ(sparkles(), 1);
    lift();
    pauseEnds();
    // Once the film is gone the steamer does nothing more.
    pickAndHoldAt(s->_P_Tool[4], kSteamerOverFace);
    advance(1.0);
    EXPECT_TRUE(held(4));
    EXPECT_EQ(sparkles(), 1);
    lift();
    pauseEnds();

    // Pimples: the tip pops each one; the fourth pop puts the tool away.
    pickAndHoldAt(s->_P_Tool[5], {600, 300});
    for (int k = 1; k <= 4 && held(5); ++k) {
        moveTo(s->_T5_Pimple[k]->getPosition() + Vec2(130, -9), 4);  // the tip is 130 left, 9 up
        EXPECT_EQ(s->_T5_Pimple[k]->getTag(), 2) << "pimple " << k;
    }
    EXPECT_EQ(s->_Use_Tool[5]->getTag(), 4);
    EXPECT_EQ(sparkles(), 1 + 4);
    EXPECT_FALSE(held(5));
    advance(0.3);
    EXPECT_TRUE(parked(s->_Use_Tool[5]));
    EXPECT_EQ(s->_P_Tool[5]->getOpacity(), 255);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(s->_T5_Pimple[k]->isVisible());
    lift();
    pauseEnds();

    // Hairs: one pluck per pinch; the sixteenth puts the tweezers away.
    pickAndHoldAt(s->_P_Tool[6], {600, 500});
    for (int h = 1; h <= 16 && held(6); ++h) {
        Sprite* hair = s->_T6_Hairdirt[h];
        const Vec2 under = hair->getPosition() + Vec2(-14 + 95, 7 - 60);  // the tip in the hair's box
        moveTo(under, 2);
        jiggleAt(under, [&] { return hair->getTag() == 2; }, 60);
        EXPECT_EQ(hair->getTag(), 2) << "hair " << h;
    }
    EXPECT_EQ(s->_Use_Tool[6]->getTag(), 16);
    EXPECT_FALSE(held(6));
    advance(0.3);
    EXPECT_TRUE(parked(s->_Use_Tool[6]));
    EXPECT_EQ(s->_P_Tool[6]->getOpacity(), 255);
    for (int h = 1; h <= 16; ++h) EXPECT_EQ(s->_T6_Hairdirt[h]->getOpacity(), 0) << "hair " << h;
    EXPECT_EQ(sparkles(), 1 + 4 + 16);
    lift();
}

// --- page 3 -----------------------------------------------------------------------------------------

TEST_F(SpaTreatment, PageThreeMaskIsPaintedRinsedAndTheFaceDried) {
    Spa_view* s = spa();
    turnTo(3);
    clearTrace();

    // The brush thickens the mask by 11 a quarter second and finishes it above 225.
    pickAndHoldAt(s->_P_Tool_7_2, {300, 400});
    EXPECT_EQ(s->_P_Tool_7_2->getOpacity(), 0);
    EXPECT_TRUE(jiggleAt({300, 400}, [&] { return !held(7); }, 8 * 60));
    EXPECT_EQ(s->_T7_Face_Mask->getOpacity(), 255);
    EXPECT_EQ(s->_Step_State, 1);
    EXPECT_EQ(log.count("mask Done"), 1);
    EXPECT_TRUE(parked(s->_Use_Tool[7]));
    EXPECT_EQ(s->_P_Tool_7_2->getOpacity(), 255);
    EXPECT_EQ(sparkles(), 1);
    lift();
    pauseEnds();

    // The shower thins it away and fills the drops; the towel is freed once, with one sparkle.
    EXPECT_TRUE(showerUntil(s->_P_Tool[8], [&] { return s->_P_Tool[9]->getOpacity() == 255; }));
    EXPECT_EQ(s->_T7_Face_Mask->getOpacity(), 0);
    EXPECT_EQ(s->_Step_State, 2);
    EXPECT_EQ(s->_Drop_Count, 52);
    EXPECT_EQ(sparkles(), 2);
    advance(1.0);
    EXPECT_TRUE(held(8));  // this shower stays in the hand
    EXPECT_EQ(sparkles(), 2);
    lift();
    pauseEnds();

    EXPECT_EQ(dryWithTowel(s->_P_Tool[9], 9), 2);
    EXPECT_EQ(s->_Step_State, 3);
    EXPECT_EQ(s->_P_Tool[9]->getOpacity(), 150);
    EXPECT_EQ(sparkles(), 3);
}

TEST_F(SpaTreatment, PageThreeWithoutAMaskTheShowerStillFreesTheTowelAndTheBrushStopsTheDrops) {
    Spa_view* s = spa();
    turnTo(3);
    clearTrace();
    EXPECT_TRUE(showerUntil(s->_P_Tool[8], [&] { return s->_P_Tool[9]->getOpacity() == 255; }));
    EXPECT_EQ(sparkles(), 1);
    EXPECT_EQ(s->_Step_State, 0);
    lift();
    pauseEnds();

    pickAndHoldAt(s->_P_Tool_7_2, {300, 400});
    EXPECT_FALSE(s->_Is_Drop_Animating);
    EXPECT_EQ(s->_Drop_Count, 0);
    EXPECT_EQ(visibleDrops(), 0);
    lift();
}

// --- page 4 -----------------------------------------------------------------------------------------

TEST_F(SpaTreatment, PageFourPadsAreWashedOffBeforeTheTowelIsFreed) {
    Spa_view* s = spa();
    turnTo(4);
    clearTrace();

    const Vec2 leftEye = s->_Use_Tool_10L->getPosition(), rightEye = s->_Use_Tool_10R->getPosition();
    pickAndHoldAt(s->_P_Tool_10_2A, leftEye - Vec2(0, 40));
    EXPECT_EQ(s->_Use_Tool_10L->getTag(), 101);
    EXPECT_EQ(s->_Use_Tool_10L->getRotation(), 10);
    EXPECT_EQ(s->_Use_Tool_10L->getOpacity(), 255);
    EXPECT_EQ(s->_Step_State, 0);
    lift();
    pauseEnds();
    EXPECT_EQ(s->_P_Tool_10_2A->getOpacity(), 0);  // its tray pad stays out while it lies there
    pickAndHoldAt(s->_P_Tool_10_2B, rightEye - Vec2(0, 40));
    EXPECT_EQ(s->_Use_Tool_10R->getTag(), 102);
    EXPECT_EQ(s->_Step_State, 1);
    EXPECT_EQ(sparkles(), 2);
    lift();
    pauseEnds();

    // The shower over both eyes washes one pad a step, the left first; each tray pad comes
    // back 2.2 s after its wash, and only then is the towel freed.
    pickAndHoldAt(s->_P_Tool[11], {400, 450});  // its box covers the left eye only
    EXPECT_EQ(s->_Use_Tool_10L->getTag(), 0);
    EXPECT_EQ(s->_Use_Tool_10R->getTag(), 102);
    advance(0.3);
    moveTo({560, 450}, 4);  // and now the right one
    EXPECT_EQ(s->_Use_Tool_10R->getTag(), 0);
    advance(1.5);
    EXPECT_EQ(s->_P_Tool_10_2A->getOpacity(), 0);
    advance(1.5);
    EXPECT_EQ(s->_Drop_Count, 52);
    EXPECT_EQ(s->_P_Tool_10_2A->getOpacity(), 255);
    EXPECT_EQ(s->_P_Tool_10_2B->getOpacity(), 255);
    EXPECT_EQ(s->_P_Tool[12]->getOpacity(), 255);
    EXPECT_EQ(s->_Use_Tool_10L->getRotation(), 0);  // free again, in place and invisible
    EXPECT_EQ(s->_Use_Tool_10L->getPosition(), leftEye);
    EXPECT_EQ(s->_Use_Tool_10L->getOpacity(), 0);
    EXPECT_EQ(sparkles(), 3);
    lift();
    pauseEnds();

    EXPECT_EQ(dryWithTowel(s->_P_Tool[12], 12), 2);
    EXPECT_EQ(s->_Step_State, 3);
    EXPECT_EQ(s->_P_Tool[12]->getOpacity(), 150);
    EXPECT_EQ(sparkles(), 4);
}

// --- timings ----------------------------------------------------------------------------------------

TEST_F(SpaTreatment, ADropFillsInSixStepsHalfASecondApartAndNoSooner) {
    Spa_view* s = spa();
    Sprite* drop = s->_WaterDrop[1];
    pick(s->_P_Tool[2]);
    dragTo(fromCharacter(kShowerOverFace), 1);  // one move over the face: the first step, now
    // Five fades of 50, one every half second while the shower rests, then full at the sixth.
    for (int k = 1; k <= 4; ++k) {
        frames(30);
        EXPECT_EQ(drop->getOpacity(), 50 * k) << "after " << k << " half seconds";
        EXPECT_EQ(drop->getTag(), 1);
    }
    frames(29);
    EXPECT_EQ(drop->getTag(), 1);
    EXPECT_LT(s->_Drop_Count, 52);
    frame();  // 2.5 s after the first step
    EXPECT_EQ(drop->getTag(), 2);
    EXPECT_EQ(drop->getOpacity(), 255);
    EXPECT_EQ(s->_Drop_Count, 52);
    EXPECT_EQ(traced(kShowerTimer).size(), 10u);  // the steps came at every other call
}

TEST_F(SpaTreatment, RubsCloserThanHalfASecondShareOneBurstOfTheRubSound) {
    struct Case {
        double gap;
        std::size_t bursts;
    };
    for (const Case c : {Case{0.1, 1}, Case{0.6, 2}}) {
        SCOPED_TRACE(c.gap);
        openSpa();
        Spa_view* s = spa();
        const Vec2 finger = holdSoapBelowBubble(1);
        clearTrace();
        moveTo(finger);  // the first rub
        advance(c.gap - 1.0 / 60);
        moveTo(finger + Vec2(3, 0));  // the second
        advance(0.1);
        EXPECT_EQ(s->_T1_Bubble[1]->getOpacity(), 100);  // both rubs raised the bubble
        EXPECT_EQ(traced("effect play soap rub.mp3").size(), c.bursts);
        advance(1.0);
        // Each burst ends after 0.5 s: every sound played is stopped, and nothing else.
        std::vector<std::string> stopped;
        for (const std::string& play : traced("effect play soap rub.mp3"))
            stopped.push_back("effect stop " + play.substr(play.rfind(' ') + 1));
        EXPECT_EQ(traced("effect stop"), stopped);
        lift();
    }
}

TEST_F(SpaTreatment, ARubBurstEndsWithItsPageAndWithTheScene) {
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"a second finger pages on", [this] { press(onScreen(spa()->_Next_Btn), 1); }},
        {"the back key leads to level select",
         [this] {
             backKey();
             frame();
             ASSERT_EQ(screenName(), "Level_Screen");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSpa();
        const Vec2 finger = holdSoapBelowBubble(1);
        advance(0.6);
        clearTrace();
        moveTo(finger);  // a rub: its burst starts
        const std::vector<std::string> played = traced("effect play soap rub.mp3 -> ");
        ASSERT_EQ(played.size(), 1u);
        const std::string handle = played[0].substr(played[0].rfind(' ') + 1);
        advance(0.2);

        c.leave();
        EXPECT_EQ(tracedCount("effect stop " + handle), 1);
        clearTrace();
        advance(1.0);
        EXPECT_TRUE(traced("timer resetsoundTag").empty());
        EXPECT_TRUE(traced("effect stop").empty());
        lift(1);
        lift(0);
    }
}

TEST_F(SpaTreatment, ARubWhereTwoBubblesOverlapRaisesBothWithOneSound) {
    Spa_view* s = spa();
    Sprite* a = s->_T1_Bubble[4];
    Sprite* b = s->_T1_Bubble[5];
    const Vec2 between = (a->getPosition() + b->getPosition()) * 0.5f;
    ASSERT_TRUE(a->getBoundingBox().containsPoint(between) && b->getBoundingBox().containsPoint(between));
    pickAndHoldAt(s->_P_Tool_1B, soapFingerFor(between) - Vec2(0, 80));
    advance(0.6);  // any burst of bubbles rubbed on the way is over
    ASSERT_EQ(a->getOpacity(), 0);
    ASSERT_EQ(b->getOpacity(), 0);
    clearTrace();
    moveTo(soapFingerFor(between));
    advance(0.1);
    EXPECT_EQ(a->getOpacity(), 50);
    EXPECT_EQ(b->getOpacity(), 50);
    EXPECT_EQ(traced("effect play soap rub.mp3").size(), 1u);
    lift();
}

TEST_F(SpaTreatment, TheTweezersPluckNothingDuringTheirPinch) {
    Spa_view* s = spa();
    turnTo(2);
    const auto under = [&](int h) { return s->_T6_Hairdirt[h]->getPosition() + Vec2(-14 + 95, 7 - 60); };
    pickAndHoldAt(s->_P_Tool[6], {650, 300});  // the tip clear of every hair
    ASSERT_EQ(s->_Use_Tool[6]->getTag(), 0);
    moveTo(under(1));
    ASSERT_EQ(s->_T6_Hairdirt[1]->getTag(), 2);
    const int plucks = s->_Use_Tool[6]->getTag();  // hair 2 shares the tip's point with hair 1
    const std::uint64_t plucked = Director::getInstance()->frameCount();
    Sprite* next = s->_T6_Hairdirt[9];  // far from the first
    moveTo(under(9));
    EXPECT_TRUE(jiggleAt(under(9), [&] { return next->getTag() == 2; }, 60));
    const double waited = double(Director::getInstance()->frameCount() - plucked) / 60.0;
    EXPECT_GE(waited, 0.3);
    EXPECT_LT(waited, 0.3 + 3.0 / 60);
    EXPECT_EQ(s->_Use_Tool[6]->getTag(), plucks + 1);
}

TEST_F(SpaTreatment, AShowerRestingOverTheFaceWashesForAHundredAndOneCalls) {
    Spa_view* s = spa();
    pickAndHoldAt(s->_P_Tool[2], kShowerOverFace);  // the moves over the face call it directly
    clearTrace();
    advance(30.0);
    EXPECT_EQ(traced(kShowerTimer).size(), 101u);  // after the last move's own call
    EXPECT_FALSE(s->isScheduled("ShowerProgress"));
    EXPECT_TRUE(held(2));  // unsoaped, the shower stays in the hand
    EXPECT_EQ(s->_T1_Dirt_Face->getOpacity(), 255);
    EXPECT_EQ(s->_Step_State, 0);
    EXPECT_EQ(s->_P_Tool[3]->getOpacity(), 255);
}

TEST_F(SpaTreatment, ReleasingTheShowerOrTheSteamerEndsItsTimerAtOnce) {
    struct Case {
        int page, tool;
        Vec2 over;
        const char* key;
        const char* timer;
    };
    for (const Case c : {Case{1, 2, kShowerOverFace, "ShowerProgress", kShowerTimer},
                         Case{2, 4, kSteamerOverFace, "SteamProgress", kSteamTimer}}) {
        SCOPED_TRACE(c.key);
        openSpa();
        turnTo(c.page);
        pickAndHoldAt(spa()->_P_Tool[c.tool], c.over);
        advance(1.0);
        ASSERT_FALSE(traced(c.timer).empty());
        lift();
        EXPECT_FALSE(spa()->isScheduled(c.key));
        clearTrace();
        advance(2.0);
        EXPECT_TRUE(traced(c.timer).empty());
    }
}

// --- pads and towels ---------------------------------------------------------------------------------

TEST_F(SpaTreatment, TowelFourIsFreedOnlyOnceBothTrayPadsAreBack) {
    Spa_view* s = spa();
    turnTo(4);
    pickAndHoldAt(s->_P_Tool_10_2A, s->_Use_Tool_10L->getPosition() - Vec2(0, 40));
    lift();
    pauseEnds();

    // Drops full, but the tray pad is still out on the left eye: the towel stays locked.
    const Vec2 clearOfTheLeftEye{560, 600};
    EXPECT_TRUE(showerUntil(s->_P_Tool[11], [&] { return s->_Drop_Count == 52; }, 10, clearOfTheLeftEye));
    advance(3.0);
    EXPECT_EQ(s->_Use_Tool_10L->getTag(), 101);
    EXPECT_EQ(s->_P_Tool[12]->getOpacity(), 150);

    // Washed off: 2.2 s later the tray pad is back, and the next step frees the towel.
    clearTrace();
    moveTo({400, 450}, 4);
    EXPECT_EQ(s->_Use_Tool_10L->getTag(), 0);
    advance(2.1);
    EXPECT_EQ(s->_P_Tool[12]->getOpacity(), 150);
    advance(0.5);
    EXPECT_EQ(s->_P_Tool_10_2A->getOpacity(), 255);
    EXPECT_EQ(s->_P_Tool[12]->getOpacity(), 255);
    EXPECT_EQ(sparkles(), 1);
}

TEST_F(SpaTreatment, APadCoveringBothEyesGoesToTheLeftOneFirst) {
    Spa_view* s = spa();
    turnTo(4);
    // Eyes close enough together for one pad to cover both.
    const Vec2 leftEye = s->_Use_Tool_10L->getPosition();
    s->_Use_Tool_10R->setPosition(leftEye + Vec2(30, 0));
    for (const auto& [trayPad, goesTo, id] : {std::tuple{s->_P_Tool_10_2B, s->_Use_Tool_10L, 102},
                                             std::tuple{s->_P_Tool_10_2A, s->_Use_Tool_10R, 101}}) {
        pickAndHoldAt(trayPad, leftEye + Vec2(15, -40));
        EXPECT_EQ(goesTo->getTag(), id);
        EXPECT_EQ(goesTo->getRotation(), 10);
        lift();
        pauseEnds();
    }
    EXPECT_EQ(s->_Step_State, 1);
}

TEST_F(SpaTreatment, APageChangeFinishesAPadWashAtOnceAndItsTrayPadComesBackThen) {
    Spa_view* s = spa();
    turnTo(4);
    const Vec2 leftEye = s->_Use_Tool_10L->getPosition();
    pickAndHoldAt(s->_P_Tool_10_2A, leftEye - Vec2(0, 40));
    lift();
    pauseEnds();
    pickAndHoldAt(s->_P_Tool[11], {400, 450});  // washes the left pad off
    ASSERT_EQ(s->_Use_Tool_10L->getTag(), 0);
    ASSERT_GT(s->_Use_Tool_10L->getNumberOfRunningActions(), 0);
    lift();
    pauseEnds();

    // Page 3: the pad is where its slide would end, unseen and free, and its tray pad is back.
    turnTo(3);
    EXPECT_EQ(s->_Use_Tool_10L->getNumberOfRunningActions(), 0);
    EXPECT_EQ(s->_Use_Tool_10L->getPosition(), leftEye);
    EXPECT_EQ(s->_Use_Tool_10L->getOpacity(), 0);
    EXPECT_EQ(s->_Use_Tool_10L->getRotation(), 0);
    EXPECT_EQ(s->_P_Tool_10_2A->getNumberOfRunningActions(), 0);
    EXPECT_EQ(s->_P_Tool_10_2A->getOpacity(), 255);

    // Back on page 4 within the 2.2 s, the same pad is laid again: it stays on the eye and
    // nothing brings a third pad into the tray.
    turnTo(4);
    pickAndHoldAt(s->_P_Tool_10_2A, leftEye - Vec2(0, 40));
    ASSERT_EQ(s->_Use_Tool_10L->getTag(), 101);
    lift();
    advance(3.0);
    EXPECT_EQ(s->_P_Tool_10_2A->getOpacity(), 0);
    EXPECT_EQ(s->_Use_Tool_10L->getOpacity(), 255);
    EXPECT_EQ(s->_Use_Tool_10L->getPosition(), leftEye);
    EXPECT_EQ(s->_Use_Tool_10L->getRotation(), 10);
}

// --- what must not outlive a step, a release or a page -------------------------------------------------

TEST_F(SpaTreatment, ARubAfterTheShowerFadedAnAlmostFullBubbleFillsItUp) {
    Spa_view* s = spa();
    Sprite* bubble = s->_T1_Bubble[1];
    const Vec2 finger = soapFingerFor(bubble->getPosition());
    pickAndHoldAt(s->_P_Tool_1B, finger);
    jiggleAt(finger, [&] { return bubble->getOpacity() == 250 && bubble->getNumberOfRunningActions() == 0; });
    lift();
    pauseEnds();
    ASSERT_EQ(bubble->getTag(), 1);

    pickAndHoldAt(s->_P_Tool[2], kShowerOverFace);  // one step fades it by 25
    lift();
    advance(0.5);
    ASSERT_EQ(bubble->getOpacity(), 225);

    pickAndHoldAt(s->_P_Tool_1B, finger - Vec2(0, 60));
    moveTo(finger);
    advance(0.1);
    EXPECT_EQ(bubble->getOpacity(), 255);  // not wrapped round to a faint 19
    moveTo(finger + Vec2(3, 0));
    EXPECT_EQ(bubble->getTag(), 2);
}

TEST_F(SpaTreatment, TheWashedPageOneShowerTakesItsTimerAwayWithIt) {
    struct Case {
        const char* how;
        bool moving;  // the finger goes on moving over the face until the shower is put away
    };
    for (const Case c : {Case{"resting", false}, Case{"moving", true}}) {
        SCOPED_TRACE(c.how);
        openSpa();
        Spa_view* s = spa();
        soapTheFace();
        clearTrace();
        pickAndHoldAt(s->_P_Tool[2], kShowerOverFace);
        if (c.moving)
            jiggleAt(kShowerOverFace, [&] { return !held(2); });
        else
            showerUntil(s->_P_Tool[2], [&] { return !held(2); });
        ASSERT_FALSE(held(2));
        EXPECT_EQ(s->_Step_State, 2);
        EXPECT_FALSE(s->isScheduled("ShowerProgress"));
        lift();
        pauseEnds();

        // The towel wipes a few drops; nothing fills them again behind its back.
        clearTrace();
        pickAndHoldAt(s->_P_Tool[3], {380, 420}, 1);
        const int left = s->_Drop_Count;
        EXPECT_LT(left, 52);
        lift();
        advance(3.0);
        EXPECT_EQ(s->_Drop_Count, left);
        EXPECT_TRUE(traced(kShowerTimer).empty());
        EXPECT_EQ(sparkles(), 0);
    }
}

TEST_F(SpaTreatment, ASteamStepCompletedByAMoveCompletesOnce) {
    Spa_view* s = spa();
    turnTo(2);
    clearTrace();
    pickAndHoldAt(s->_P_Tool[4], kSteamerOverFace);
    EXPECT_TRUE(jiggleAt(kSteamerOverFace, [&] { return !held(4); }, 10 * 60));
    advance(1.0);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_FALSE(s->isScheduled("SteamProgress"));
    EXPECT_TRUE(traced(kSteamTimer).empty());  // every call came from a move
    EXPECT_EQ(s->_Bg->getNumberOfRunningActions(), 0);  // one pause, long over
}

// --- a second finger ------------------------------------------------------------------------------

TEST_F(SpaTreatment, APageChangeOrAPickByASecondFingerPutsTheHeldToolBackFirst) {
    using Piece = std::function<Sprite*(Spa_view*)>;
    struct Case {
        const char* what;
        int page;
        Piece heldIcon;  // what the first finger picked
        Vec2 over;       // where it holds it
        int heldTool;    // 0 when the second finger takes the same held piece under it
        Piece pressed;   // what the second finger presses: a page arrow or a tray piece
        int nextId;      // what is held then
        const char* key = nullptr;  // the progress timer the held tool runs there, if any
        std::function<const Node*(Spa_view*)> alsoParked = {};
    };
    const Vec2 offTheFace{750, 150};
    const Piece next = [](Spa_view* s) { return s->_Next_Btn; };
    const Piece prev = [](Spa_view* s) { return s->_Prev_Btn; };
    const Piece soap = [](Spa_view* s) { return s->_P_Tool_1B; };
    const auto icon = [](int i) -> Piece { return [i](Spa_view* s) { return s->_P_Tool[i]; }; };
    const Piece padA = [](Spa_view* s) { return s->_P_Tool_10_2A; };
    const Piece padB = [](Spa_view* s) { return s->_P_Tool_10_2B; };
    const auto spray = [](Spa_view* s) -> const Node* { return s->_Shower_Particle; };
    const auto tip = [](Spa_view* s) -> const Node* { return s->_Tool_Tip; };
    const Case cases[] = {
        {"shower washing, then the next page", 1, icon(2), kShowerOverFace, 2, next, 0, "ShowerProgress", spray},
        {"steamer steaming, then the previous page", 2, icon(4), kSteamerOverFace, 4, prev, 0, "SteamProgress"},
        {"soap, then the next page", 1, soap, offTheFace, 1, next, 0},
        {"eye pad, then the previous page", 4, padA, offTheFace, 10, prev, 0},
        {"soap, then the shower", 1, soap, offTheFace, 1, icon(2), 2},
        {"shower washing, then the soap", 1, icon(2), kShowerOverFace, 2, soap, 1, "ShowerProgress", spray},
        {"steamer steaming, then the pimple tool", 2, icon(4), kSteamerOverFace, 4, icon(5), 5, "SteamProgress"},
        {"pimple tool, then the tweezers", 2, icon(5), offTheFace, 5, icon(6), 6, nullptr, tip},
        {"mask brush, then the shower", 3, [](Spa_view* s) { return s->_P_Tool_7_2; }, offTheFace, 7, icon(8), 8},
        {"one eye pad, then the other", 4, padA, offTheFace, 0, padB, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSpa();
        Spa_view* s = spa();
        turnTo(c.page);
        Sprite* heldIcon = c.heldIcon(s);
        pickAndHoldAt(heldIcon, c.over);
        advance(1.0);  // a timer of the held tool is under way
        ASSERT_EQ(heldIcon->getOpacity(), 0);
        clearTrace();

        press(onScreen(c.pressed(s)), 1);
        EXPECT_EQ(s->_Selected_Tool, c.nextId);
        EXPECT_EQ(tapSounds(), 1);
        if (c.heldTool) {
            EXPECT_TRUE(parked(s->_Use_Tool[c.heldTool]));
        }
        EXPECT_EQ(heldIcon->getOpacity(), 255);
        if (c.alsoParked) {
            EXPECT_TRUE(parked(c.alsoParked(s)));
        }
        EXPECT_EQ(s->_Bg->getNumberOfRunningActions(), 0);  // no input pause
        if (c.key) {
            EXPECT_FALSE(s->isScheduled(c.key));
        }

        // Nothing of the first tool acts on afterwards: no timer completes a step under the
        // second tool, and the drops the soap stopped stay empty.
        advance(6.0);
        EXPECT_EQ(s->_Selected_Tool, c.nextId);
        EXPECT_TRUE(traced("timer ").empty());
        EXPECT_EQ(visibleDrops(), 0);
        EXPECT_EQ(s->_T4_Face_Dirt->getTag(), 1);
        if (c.heldTool) {
            EXPECT_TRUE(parked(s->_Use_Tool[c.heldTool]));
        }
        lift(1);
        lift(0);
    }
}

TEST_F(SpaTreatment, AfterASecondFingerTookTheSoapFromTheShowerPageOneCanStillBeFinished) {
    Spa_view* s = spa();
    pickAndHoldAt(s->_P_Tool[2], kShowerOverFace);
    advance(3.0);
    ASSERT_EQ(s->_Drop_Count, 52);
    press(onScreen(s->_P_Tool_1B), 1);  // the soap stops the drops
    lift(1);
    lift(0);
    pauseEnds();
    advance(26.0);
    EXPECT_EQ(s->_Drop_Count, 0);
    for (int i = 1; i <= 52; ++i) EXPECT_EQ(s->_WaterDrop[i]->getTag(), 1) << "drop " << i;

    soapTheFace();
    clearTrace();
    EXPECT_TRUE(showerUntil(s->_P_Tool[2], [&] { return !held(2); }));
    EXPECT_EQ(s->_Step_State, 2);
    EXPECT_EQ(s->_T1_Dirt_Face->getTag(), 2);
    EXPECT_EQ(s->_Drop_Count, 52);
    EXPECT_EQ(s->_P_Tool[3]->getOpacity(), 255);
    EXPECT_EQ(sparkles(), 1);
    lift();
}

}  // namespace
}  // namespace gametest
