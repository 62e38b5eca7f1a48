/*
 * Checks how the engine's actions change a node over time: moves, scales, turns, fades, eased
 * curves, picture animations, and the composites that chain, join or repeat them. A test gives an
 * action to a node in a running scene, lets a known time pass, and compares the node's state with
 * a value worked out by hand. Time passes in frames of 1/60 s, or in one step of chosen length
 * through director->mainLoop where the test is about a step that crosses or nearly reaches the end
 * of a part.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "support/engine_test.h"
#include "support/pictures.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so no position or running action carries over
// from one test to the next. The node starts at the origin with scale 1, which the expected values
// below count on.
class Actions : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runEmptyScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(Actions, MoveAndScaleProgressLinearly) {
    node->runAction(MoveTo::create(1.0f, {100, 50}));
    node->runAction(ScaleTo::create(1.0f, 3.0f, 0.0f));
    advance(0.5);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50);
    EXPECT_FLOAT_EQ(node->getPosition().y, 25);
    // Half of the way from the starting scale of 1: up to 3 gives 2, down to 0 gives 0.5. Each
    // axis has its own target.
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    advance(0.5);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, JumpHeightPeaksMidJumpAndLandsOnTheLine) {
    node->setPosition(384, 100);
    node->runAction(JumpTo::create(2.0f, {384, 100}, 70, 3));
    // Three jumps in 2 s take 40 frames each. The tops come 20 frames into a jump, at frames 20
    // and 60, where y is 100 + 70; frames 40 and 120 are landings. Start and end share one height,
    // so the line under the jumps is flat.
    struct Sample { int frame; float y; } samples[] = {{20, 170}, {40, 100}, {60, 170}, {120, 100}};
    int at = 0;
    for (const Sample& s : samples) {
        // The samples hold frame numbers counted from the start, so only the difference is run:
        // 20, 20, 20, then 60.
        frames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(node->getPosition().y, s.y, 1e-3) << "frame " << s.frame;
    }
}

TEST_F(Actions, EaseBackCurvesOvershoot) {
    Node* out = Node::create();
    Node* in = Node::create();
    scene->addChild(out);
    scene->addChild(in);
    out->runAction(EaseBackOut::create(MoveTo::create(1.0f, {100, 0})));
    in->runAction(EaseBackIn::create(MoveTo::create(1.0f, {100, 0})));
    advance(0.5);
    EXPECT_NEAR(out->getPosition().x, 108.77, 0.01);  // beyond the end, then back
    EXPECT_NEAR(in->getPosition().x, -8.77, 0.01);    // backs away first
    advance(0.5);
    EXPECT_FLOAT_EQ(out->getPosition().x, 100);
    EXPECT_FLOAT_EQ(in->getPosition().x, 100);
}

// Easing hands the inner action a progress outside 0 to 1, here about 1.088 or -0.088 at half
// time. A composite must pass that on to its parts: a Repeat that held it within its rounds would
// stop at x 100 or 0 instead of reaching 108.77 or -8.77.
TEST_F(Actions, AnEasedSpawnOrRepeatOvershootsLikeTheMoveItHolds) {
    struct Case {
        const char* what;
        std::function<FiniteActionPtr()> make;
        float halfway;  // x after 0.5 s; 100 at the end
    };
    const Case cases[] = {
        {"out, spawn", [] { return EaseBackOut::create(Spawn::create(MoveTo::create(1.0f, {100, 0}),
                                                                     ScaleTo::create(1.0f, 2.0f))); },
         108.77f},
        {"out, repeat", [] { return EaseBackOut::create(Repeat::create(MoveBy::create(0.5f, {50, 0}), 2)); },
         108.77f},
        {"in, repeat", [] { return EaseBackIn::create(Repeat::create(MoveBy::create(0.5f, {50, 0}), 2)); },
         -8.77f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each case, so that every move starts from x 0.
        Node* eased = Node::create();
        scene->addChild(eased);
        eased->runAction(c.make());
        advance(0.5);
        EXPECT_NEAR(eased->getPosition().x, c.halfway, 0.01);
        advance(0.5);
        EXPECT_FLOAT_EQ(eased->getPosition().x, 100);
        EXPECT_EQ(eased->getNumberOfRunningActions(), 0);
    }
}

// The three parts last 0.5 s each, and the steps end at 0.4, 0.8, 1.4 and 2.4 s, so the parts
// change in the middle of a step. Time left over from one part has to go to the next: at 0.8 s the
// move has had 0.3 of its 0.5 s, which puts x at 6.
TEST_F(Actions, SequenceHandsOverWithLeftoverTimeAndStartStateOfEachPart) {
    node->runAction(Sequence::create(ScaleTo::create(0.5f, 2.0f), MoveBy::create(0.5f, {10, 0}),
                                     ScaleTo::create(0.5f, 1.0f)));
    director->mainLoop(0.4);
    EXPECT_FLOAT_EQ(node->getScale(), 1.8f);
    director->mainLoop(0.4);  // 0.3 s into the second part
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_NEAR(node->getPosition().x, 6, 1e-4);
    director->mainLoop(0.6);  // second done, 0.4 s into the third, from scale 2
    EXPECT_NEAR(node->getPosition().x, 10, 1e-4);
    // The last part takes its start from the node when its turn comes, not when the sequence is
    // made: from 2 towards 1, 0.4 of 0.5 s gives 1.2. A start read at creation would be 1, and the
    // scale would not change.
    EXPECT_NEAR(node->getScale(), 1.2f, 1e-5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    director->mainLoop(1.0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, APartEndingWithinRoundingOfItsEndHandsOverWithoutRunningTheNextBackwards) {
    // The frame stops a hair short of the first part's end, which counts as its end: the second
    // part starts at its beginning, not a little before it.
    node->runAction(Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(1.0f, {0, 100})));
    director->mainLoop(0.5 - 5e-7);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10);
    // Compared exactly, since even a tiny negative y would mean that the second part was given a
    // time before its start.
    EXPECT_EQ(node->getPosition().y, 0);
    director->mainLoop(0.5);
    EXPECT_NEAR(node->getPosition().y, 50, 1e-3);
}

TEST_F(Actions, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    node->runAction(Spawn::create(MoveBy::create(0.5f, {10, 0}), RotateTo::create(1.0f, 90)));
    advance(0.5);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 45);
    // The spawn counts as one action on the node, and goes on counting after its shorter move has
    // ended.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    advance(0.5);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, RepeatRunsItsRoundsAndRepeatForeverNeverDrifts) {
    node->runAction(Repeat::create(MoveBy::create(0.5f, {10, 0}), 3));
    Node* endless = Node::create();
    scene->addChild(endless);
    // The largest 32-bit count makes this more than eighty years of rounds, so it must still be
    // running after 22 s, with the right place inside its round.
    endless->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.3f, 1.0f), ScaleTo::create(0.3f, 0.8f)),
                                      4294967295u));
    int cycles = 0;
    Node* ticker = Node::create();
    scene->addChild(ticker);
    ticker->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(2.2f), CallFunc::create([&] { ++cycles; }))));

    advance(1.5);
    EXPECT_FLOAT_EQ(node->getPosition().x, 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    advance(22.0 - 1.5);
    // The tenth call falls due on the very last frame, as 2.2 s are 132 frames. Losing a single
    // frame at any restart would leave the count at 9.
    EXPECT_EQ(cycles, 10);  // 1320 frames of 1/60 s hold exactly ten 2.2 s cycles
    EXPECT_EQ(endless->getNumberOfRunningActions(), 1);
    // 22 s is 36 full 0.6 s rounds and 0.4 s: a third of the way from 1.0 down to 0.8.
    EXPECT_NEAR(endless->getScale(), 1.0f - 0.2f / 3, 1e-4);
}

// An instant takes no time, so a repeat that ran rounds until its time was used up would make all
// 4294967295 calls in one frame. One round a step keeps the frame short, at the price that three
// rounds need three frames.
TEST_F(Actions, ARepeatOfAnInstantRunsOneRoundAStepAloneOrInASequence) {
    std::uint64_t calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4294967295u));
    std::vector<std::string> steps;
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(Sequence::create(Repeat::create(CallFunc::create([&] { steps.push_back("round"); }), 3),
                                      CallFunc::create([&] { steps.push_back("then"); })));
    frame();
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(steps, (std::vector<std::string>{"round"}));
    frames(2);
    EXPECT_EQ(calls, 3u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    // The third round ends the repeat, and the sequence goes on to its next part within that same
    // frame.
    EXPECT_EQ(steps, (std::vector<std::string>{"round", "round", "round", "then"}));
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
}

// Each move adds its own change to wherever the node is, instead of writing a position worked out
// from its start. That lets two moves share a node, and lets setPosition shift it midway: 25 +
// 1000 + the remaining 25 gives y 1050.
TEST_F(Actions, PositionActionsAreAdditive) {
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    node->runAction(MoveBy::create(1.0f, {0, 50}));
    advance(0.5);
    EXPECT_EQ(node->getPosition(), Vec2(50, 25));
    node->setPosition(node->getPosition() + Vec2{0, 1000});  // shifts the rest of both paths
    advance(0.5);
    EXPECT_EQ(node->getPosition(), Vec2(100, 1050));
}

TEST_F(Actions, InstantsRunInOrderAndStopAllEndsTheRestAtOnce) {
    std::vector<int> calls;
    // The second callback stops the very sequence that is calling it. Show and the third callback
    // come after it and must not run, so the node stays hidden and calls ends at 1, 2.
    node->runAction(Sequence::create(Hide::create(), CallFunc::create([&] { calls.push_back(1); }),
                                     CallFunc::create([&] { calls.push_back(2); node->stopAllActions(); }),
                                     Show::create(), CallFunc::create([&] { calls.push_back(3); })));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frame();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// What runAction returns names one run of an action on one node. stopAction must do nothing when
// that run belongs to another node or is already over.
TEST_F(Actions, AStoredActionStopsOnlyWhileItRunsAndOnlyOnItsOwnNode) {
    Node* other = Node::create();
    scene->addChild(other);
    const auto onOther = other->runAction(MoveBy::create(1.0f, {60, 0}));
    node->stopAction(onOther);  // not this node's: nothing stops
    frame();
    EXPECT_EQ(other->getNumberOfRunningActions(), 1);

    // A finished action's memory may be reused by the next one: its old name stops nothing.
    const auto finished = node->runAction(MoveBy::create(0.1f, {6, 0}));
    advance(0.5);
    ASSERT_EQ(node->getNumberOfRunningActions(), 0);
    const auto running = node->runAction(MoveBy::create(1.0f, {60, 0}));
    node->stopAction(finished);
    frame();
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    // The finished move left x at 6, and one frame of 60 units a second adds 1. Had the old name
    // stopped the new action, x would still be 6.
    EXPECT_FLOAT_EQ(node->getPosition().x, 7);

    node->stopAction(running);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    frame();
    EXPECT_FLOAT_EQ(node->getPosition().x, 7);
}

TEST_F(Actions, FadeAndRotateTakeTheirStartFromTheNode) {
    node->setOpacity(100);
    node->setRotation(350);
    node->runAction(FadeTo::create(1.0f, 200));
    node->runAction(RotateTo::create(1.0f, 10));  // the short way: +20 degrees
    advance(0.5);
    EXPECT_EQ(node->getOpacity(), 150);
    // Halfway from 350 to 370. The angle is not wrapped during the turn, so it reads 360 and not
    // 0.
    EXPECT_FLOAT_EQ(node->getRotation(), 360);
}

// Whole turns are dropped from the start as well as from the target: from 720 to 90 the turn runs
// from 0 to 90 and reads 45 halfway, not 765.
TEST_F(Actions, ATurnToAnAngleTakesTheShortWayHoweverManyTurnsApart) {
    const struct {
        float from, to, halfway;
    } cases[] = {
        {0, 720, 0},      // a whole number of turns apart: no turn at all
        {10, -350, 10},
        {0, 370, 5},
        {-30, 60, 15},
        {720, 90, 45},
        {0, -1070, 5},    // -1070 is 10 degrees on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1.0f, c.to));
        advance(0.5);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3);
        // Lets the turn finish, or it would go on changing the angle that the next case sets.
        advance(0.5);
    }
}

TEST_F(Actions, ACompositeGivenANullActionIsCaughtOrFinishesAtOnce) {
    const std::function<std::unique_ptr<Action>()> composites[] = {
        [] { return Sequence::create(MoveBy::create(1.0f, {10, 0}), FiniteActionPtr{}); },
        [] { return Spawn::create(FiniteActionPtr{}, MoveBy::create(1.0f, {10, 0})); },
        [] { return Repeat::create(nullptr, 3); },
        [] { return RepeatForever::create(nullptr); },
        [] { return EaseBackIn::create(nullptr); },
        [] { return EaseBackOut::create(nullptr); },
    };
    for (const auto& make : composites) {
#ifdef GLIMMER_ENGINE_CHECKS
        // EXPECT_DEATH runs the call in a child process, so the loop goes on to the next composite
        // after the check has ended that child.
        EXPECT_DEATH(make(), "engine check failed at .*: a null action given to");
#else
        // Without the checks, one null part makes the whole composite empty: the valid move beside
        // it in the sequence and the spawn does not run either. The composite still counts as
        // running until the next frame removes it.
        node->runAction(make());
        EXPECT_EQ(node->getNumberOfRunningActions(), 1);
        frame();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "nothing of it ran";
#endif
    }
}

TEST_F(Actions, FrameAnimationShowsEachPictureFromItsShare) {
    for (const char* f : {"more1.png", "more2.png", "more3.png"}) enginetest::spriteOfSize(f, 10, 10);
    Sprite* button = Sprite::create("more1.png");
    scene->addChild(button);
    button->runAction(Animate::create({"more2.png", "more3.png", "more1.png"}, 1.0f));
    // This first frame puts the later looks 1/60 s inside a picture's share, clear of the moment
    // of change. Each picture lasts 1 s, so they fall at about 0.02, 1.02 and 2.02 s.
    frame();
    EXPECT_EQ(button->getPictureFile(), "more2.png");
    advance(1.0);
    EXPECT_EQ(button->getPictureFile(), "more3.png");
    advance(1.0);
    EXPECT_EQ(button->getPictureFile(), "more1.png");
    advance(5.0);
    EXPECT_EQ(button->getPictureFile(), "more1.png");  // the last one stays
}

TEST_F(Actions, ActionsOfASceneNotYetRunningWait) {
    RefPtr<Scene> next = Scene::create();
    Node* n = Node::create();
    next->addChild(n);
    n->runAction(MoveTo::create(1.0f, {60, 0}));
    // As long as the whole move, so if time counted for a waiting scene the node would already be
    // at x 60.
    advance(1.0);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    director->replaceScene(next.get());
    frame();  // the scene starts and the action takes its first step
    EXPECT_FLOAT_EQ(n->getPosition().x, 1);
}

}  // namespace
