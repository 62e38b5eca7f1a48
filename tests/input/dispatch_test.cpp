// Touch and key dispatch as a screen sees it: what reaches which listener, in which order, and
// what the layer's touch and keyboard switches do. Input always travels the platform's path
// (view → queue → next frame).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/event_dispatcher.h"
#include "support/engine_test.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

EventDispatcher& dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// "0,2": the ids of a batch, in the order the listener got them.
std::string idsOf(const std::vector<Touch*>& touches) {
    std::string out;
    for (const Touch* t : touches) out += (out.empty() ? "" : ",") + std::to_string(t->getId());
    return out;
}

// A screen built the way the game builds its screens: at set-up it registers its own
// all-at-once listener (bound to its three touch handlers) and a keyboard listener that it
// stores as the layer's own; the back key's handler switches the keyboard off.
class Screen : public Layer {
public:
    static Screen* create(Journal* journal) {
        auto* s = new Screen(journal);
        s->init();
        s->autorelease();
        return s;
    }
    bool init() override {
        Layer::init();
        auto* touch = EventListenerTouchAllAtOnce::create();
        touch->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { own(); onTouchesBegan(t, e); };
        touch->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { own(); onTouchesMoved(t, e); };
        touch->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { own(); onTouchesEnded(t, e); };
        dispatcher().addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
        dispatcher().addEventListenerWithSceneGraphPriority(keys, this);
        setKeyboardListener(keys);
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override {
        journal_->push_back("began " + idsOf(t));
        if (switchTouchOffOnBegan) setTouchEnabled(false);
    }
    void onTouchesMoved(const std::vector<Touch*>& t, Event*) override { journal_->push_back("moved " + idsOf(t)); }
    void onTouchesEnded(const std::vector<Touch*>& t, Event*) override { journal_->push_back("ended " + idsOf(t)); }
    void onKeyReleased(KeyCode key, Event*) override {
        if (key != KeyCode::Back) return;
        journal_->push_back("back");
        setKeyboardEnabled(false);
    }
    ~Screen() override {
        if (destroyed) *destroyed = true;
    }

    bool switchTouchOffOnBegan = false;
    bool* destroyed = nullptr;

private:
    explicit Screen(Journal* journal) : journal_(journal) {}
    void own() { journal_->push_back("own"); }
    Journal* journal_;
};

// An all-at-once listener on `node` that writes `name` for every began batch.
EventListenerTouchAllAtOnce* journalListener(Node* node, Journal& journal, std::string name) {
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [&journal, name](const std::vector<Touch*>&, Event*) { journal.push_back(name); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

int keyboardListenersOf(const Node* node) {
    int n = 0;
    for (const EventListener* l : dispatcher().listenersForNode(node))
        n += l->kind() == EventListener::Kind::Keyboard;
    return n;
}

class DispatchTest : public enginetest::EngineTest {
protected:
    Screen* runScreen() {
        Screen* s = Screen::create(&journal);
        Scene* scene = Scene::create();
        scene->addChild(s);
        run(scene);
        return s;
    }
    Journal journal;
};

TEST_F(DispatchTest, TouchesCarryTheirViewDesignAndPreviousLocations) {
    view->setFrameSize({384, 512});  // half the design size: every pixel is two design units
    std::vector<Touch> seen;
    Layer* layer = Layer::create();
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = l->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) { seen.push_back(*t[0]); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, layer);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    run(scene);

    view->handleTouches(TouchPhase::Began, {{7, {100, 50}}});
    view->handleTouches(TouchPhase::Moved, {{7, {110, 60}}});
    frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].getId(), 7);
    EXPECT_EQ(seen[0].getLocationInView(), Vec2(100, 50));
    EXPECT_EQ(seen[0].getLocation(), Vec2(200, 924));
    EXPECT_EQ(seen[0].getPreviousLocation(), Vec2(200, 924));
    EXPECT_EQ(seen[1].getLocationInView(), Vec2(110, 60));
    EXPECT_EQ(seen[1].getLocation(), Vec2(220, 904));
    EXPECT_EQ(seen[1].getPreviousLocation(), Vec2(200, 924));
    EXPECT_EQ(seen[1].getStartLocation(), Vec2(200, 924));
    EXPECT_EQ(view->designToView({220, 904}), Vec2(110, 60));
}

TEST_F(DispatchTest, AnUnusableViewSizeIsRefusedWithOneLogLine) {
    const float nan = std::nanf("");
    for (Size bad : {Size{0, 1024}, Size{768, -1}, Size{nan, 1024}, Size{INFINITY, 1}}) {
        log.clear();
        view->setDesignResolutionSize(bad.width, bad.height, ResolutionPolicy::ExactFit);
        view->setFrameSize(bad);
        EXPECT_EQ(log.lines().size(), 2u) << bad.width << "x" << bad.height;
    }
    EXPECT_EQ(view->getDesignResolutionSize(), Size(768, 1024));
    EXPECT_EQ(view->getFrameSize(), Size(768, 1024));
    EXPECT_EQ(view->viewToDesign({384, 0}), Vec2(384, 1024));
}

// The title screen: its own listener from set-up, then the layer's touch switch turned on.
TEST_F(DispatchTest, TheTouchSwitchAddsASecondDeliveryAfterTheScreensOwn) {
    Screen* screen = runScreen();
    tap({100, 100});
    EXPECT_EQ(journal, (Journal{"own", "began 0", "own", "ended 0"}));

    journal.clear();
    screen->setTouchEnabled(true);
    touches(TouchPhase::Began, {{0, {100, 100}}});
    touches(TouchPhase::Moved, {{0, {120, 100}}});
    touches(TouchPhase::Ended, {{0, {120, 100}}});
    EXPECT_EQ(journal, (Journal{"own", "began 0", "began 0", "own", "moved 0", "moved 0", "own", "ended 0",
                                "ended 0"}));

    // The first delivery switches the layer's touch off: the second listener goes before its turn.
    journal.clear();
    screen->switchTouchOffOnBegan = true;
    tap({100, 100});
    EXPECT_EQ(journal, (Journal{"own", "began 0", "own", "ended 0"}));
    EXPECT_FALSE(screen->isTouchEnabled());
    EXPECT_EQ(dispatcher().listenersForNode(screen).size(), 2u);  // own touch listener + keyboard

    // Setting a switch to the value it has changes nothing.
    screen->setTouchEnabled(false);
    EXPECT_EQ(dispatcher().listenersForNode(screen).size(), 2u);
}

TEST_F(DispatchTest, TheBackKeyDuringTheFirstSecondKeepsTheSetUpListener) {
    Screen* screen = runScreen();
    screen->scheduleOnce([screen] { screen->setKeyboardEnabled(true); }, 1.0f, "enableKeypad");
    const RefPtr<EventListener> setUp = screen->keyboardListener();

    advance(0.25);
    pressKey(KeyCode::Back);  // the switch is off: switching it off leaves the listener registered
    pressKey(KeyCode::Back);
    EXPECT_EQ(journal, (Journal{"back", "back"}));
    EXPECT_TRUE(setUp->isRegistered());
    EXPECT_EQ(screen->keyboardListener(), setUp.get());

    advance(1.0);  // enableKeypad: the stored listener is replaced by the layer's own
    EXPECT_TRUE(screen->isKeyboardEnabled());
    EXPECT_FALSE(setUp->isRegistered());
    EXPECT_NE(screen->keyboardListener(), setUp.get());
    EXPECT_EQ(keyboardListenersOf(screen), 1);

    journal.clear();
    pressKey(KeyCode::Back);  // handled once; the handler switches the keyboard off for good
    pressKey(KeyCode::Back);
    EXPECT_EQ(journal, Journal{"back"});
    EXPECT_EQ(keyboardListenersOf(screen), 0);
    EXPECT_EQ(screen->keyboardListener(), nullptr);
}

// A handler runs in the frame's input phase; what it starts belongs to the next frame's step, so
// a press's 0.5 s timer fires 30 frames after the press, not 29.
TEST_F(DispatchTest, WorkStartedByATouchFirstAdvancesInTheNextFrame) {
    Screen* screen = runScreen();
    Node* pressed = Node::create();
    screen->addChild(pressed);
    std::uint64_t pressFrame = 0, fired = 0;
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        pressFrame = director->frameCount();
        pressed->runAction(MoveBy::create(1.0f, {60, 0}));
        screen->scheduleOnce([&] { fired = director->frameCount(); }, 0.5f, "navigationLevel");
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, screen);

    touches(TouchPhase::Began, {{0, {1, 1}}});
    EXPECT_EQ(pressed->getPosition().x, 0.0f);
    frame();
    EXPECT_FLOAT_EQ(pressed->getPosition().x, 1.0f);
    advance(0.5);
    EXPECT_EQ(fired - pressFrame, 30u);
}

TEST_F(DispatchTest, SeveralFingersArriveAsOneListInBatchOrder) {
    runScreen();
    touches(TouchPhase::Began, {{0, {10, 10}}, {1, {20, 20}}, {2, {30, 30}}});
    touches(TouchPhase::Moved, {{2, {31, 31}}, {0, {11, 11}}});
    touches(TouchPhase::Ended, {{1, {20, 20}}});
    touches(TouchPhase::Moved, {{1, {25, 25}}});  // a finger already lifted: no call at all
    touches(TouchPhase::Ended, {{0, {11, 11}}, {2, {31, 31}}});
    EXPECT_EQ(journal, (Journal{"own", "began 0,1,2", "own", "moved 2,0", "own", "ended 1", "own", "ended 0,2"}));
}

TEST_F(DispatchTest, ListenersAreCalledFrontMostFirstGlobalZIncluded) {
    Scene* scene = Scene::create();
    Node* overlay = Node::create();  // added first, but drawn over everything at global z 1000
    overlay->setGlobalZOrder(1000);
    Node* overlayChild = Node::create();
    overlay->addChild(overlayChild);
    Node* lifted = Node::create();
    lifted->setGlobalZOrder(5);
    Node* back = Node::create();
    Node* front = Node::create();
    Node* under = Node::create();  // negative local z: drawn before its parent
    Node* frontChild = Node::create();
    front->addChild(under, -1);
    front->addChild(frontChild, 1);
    Node* lowered = Node::create();  // added last, but below everything at global z −1
    lowered->setGlobalZOrder(-1);
    for (Node* n : {overlay, lifted, back, front, lowered}) scene->addChild(n);

    journalListener(back, journal, "back");
    journalListener(front, journal, "front#1");
    journalListener(lowered, journal, "lowered");
    journalListener(frontChild, journal, "frontChild");
    journalListener(under, journal, "under");
    journalListener(front, journal, "front#2");
    journalListener(lifted, journal, "lifted");
    journalListener(overlay, journal, "overlay");
    journalListener(overlayChild, journal, "overlayChild");
    run(scene);

    touches(TouchPhase::Began, {{0, {1, 1}}});
    EXPECT_EQ(journal, (Journal{"overlayChild", "overlay", "lifted", "frontChild", "front#1", "front#2", "under",
                                "back", "lowered"}));
}

TEST_F(DispatchTest, ListenersRemovedOrAddedDuringADispatchAreHonoured) {
    Scene* scene = Scene::create();
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back);
    scene->addChild(front);
    RefPtr<Node> offstage = Node::create();  // never in the running scene
    run(scene);

    const RefPtr<EventListener> behind = journalListener(back, journal, "behind");
    journalListener(offstage.get(), journal, "offstage");
    auto* first = EventListenerTouchAllAtOnce::create();
    first->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        journal.push_back("first");
        dispatcher().removeEventListener(behind.get());
        // Taking itself out and back in must not leave it registered twice.
        dispatcher().removeEventListener(first);
        dispatcher().addEventListenerWithSceneGraphPriority(first, front);
    };
    dispatcher().addEventListenerWithSceneGraphPriority(first, front);

    touches(TouchPhase::Began, {{0, {1, 1}}});
    touches(TouchPhase::Began, {{1, {1, 1}}});
    EXPECT_EQ(journal, (Journal{"first", "first"}));
    EXPECT_FALSE(behind->isRegistered());
}

TEST_F(DispatchTest, AClaimedSwallowedTouchStaysWithheldForItsWholeLife) {
    Screen* screen = runScreen();
    Node* button = Node::create();
    screen->addChild(button);
    auto* swallower = EventListenerTouchOneByOne::create();
    swallower->setSwallowTouches(true);
    swallower->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 0; };
    dispatcher().addEventListenerWithSceneGraphPriority(swallower, button);

    touches(TouchPhase::Began, {{0, {10, 10}}, {1, {20, 20}}});
    dispatcher().removeEventListener(swallower);  // the claimant goes; its touch stays withheld
    touches(TouchPhase::Moved, {{0, {15, 15}}, {1, {25, 25}}});
    touches(TouchPhase::Moved, {{0, {16, 16}}});
    touches(TouchPhase::Ended, {{0, {16, 16}}});
    touches(TouchPhase::Ended, {{1, {25, 25}}});
    EXPECT_EQ(journal, (Journal{"own", "began 1", "own", "moved 1", "own", "ended 1"}));
}

TEST_F(DispatchTest, AReplacedScenesListenersAreGoneAndNeverCallBack) {
    bool destroyed = false;
    Screen* old = runScreen();
    old->destroyed = &destroyed;
    old->setTouchEnabled(true);
    old->setKeyboardEnabled(true);
    Node* button = Node::create();
    old->addChild(button);
    auto* claimer = EventListenerTouchOneByOne::create();
    int claimerCalls = 0;
    claimer->onTouchBegan = [&](Touch*, Event*) { return ++claimerCalls > 0; };
    claimer->onTouchEnded = [&](Touch*, Event*) { ++claimerCalls; };
    dispatcher().addEventListenerWithSceneGraphPriority(claimer, button);

    touches(TouchPhase::Began, {{0, {10, 10}}});  // still down when the scene goes
    Journal next;
    Screen* replacement = Screen::create(&next);
    Scene* scene = Scene::create();
    scene->addChild(replacement);
    director->replaceScene(scene);
    frame();
    ASSERT_TRUE(destroyed);
    journal.clear();

    touches(TouchPhase::Ended, {{0, {10, 10}}});
    next.clear();
    tap({10, 10});
    pressKey(KeyCode::Back);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(claimerCalls, 1);  // its began only: the end of its touch found it gone
    EXPECT_EQ(next, (Journal{"own", "began 0", "own", "ended 0", "back"}));
}

}  // namespace
