// Scroll views the way the activities use them: rows on a scaled panel over a screen that
// listens to every touch. The screen must keep getting every batch while a row scrolls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scroll_view.h"
#include "support/engine_test.h"
#include "support/pictures.h"

using namespace engine;

namespace {

// A screen whose touch switch is on: it counts the batches it gets.
class Activity : public Layer {
public:
    static Activity* create() {
        auto* a = new Activity();
        a->init();
        a->setTouchEnabled(true);
        a->autorelease();
        return a;
    }
    void onTouchesBegan(const std::vector<Touch*>&, Event*) override { ++began; }
    void onTouchesMoved(const std::vector<Touch*>&, Event*) override { ++moved; }
    void onTouchesEnded(const std::vector<Touch*>&, Event*) override { ++ended; }
    int began = 0, moved = 0, ended = 0;

private:
    Activity() = default;
};

class ScrollViewTest : public enginetest::EngineTest {
protected:
    // A running activity with a panel (scaled `panelScale` about its lower-left corner) holding
    // a row: window 200 × 300 at (100, 100) of the panel, content 200 × 900, its top showing.
    void build(float panelScale, ScrollView::Direction direction = ScrollView::Direction::Vertical) {
        activity = Activity::create();
        panel = Node::create();
        panel->setScale(panelScale);
        activity->addChild(panel);
        row = ScrollView::create({200, 300});
        row->setDirection(direction);
        row->setPosition(100, 100);
        panel->addChild(row);
        if (direction == ScrollView::Direction::Vertical) {
            row->setContentSize({200, 900});
            row->setContentOffset({0, -600});
        } else {
            row->setContentSize({900, 300});
            row->setContentOffset({0, 0});
        }
        Scene* scene = Scene::create();
        scene->addChild(activity);
        run(scene);
    }
    // The window's centre on the screen.
    Vec2 centre() const { return row->getWorldBoundingBox().center(); }
    // Runs frames until the row comes to rest (at most `seconds`); returns each frame's offset.
    std::vector<Vec2> settle(double seconds = 3.0) {
        std::vector<Vec2> path;
        for (int i = 0; i < seconds * 60 && row->isMoving(); ++i) {
            frame();
            path.push_back(row->getContentOffset());
        }
        return path;
    }

    Activity* activity = nullptr;
    Node* panel = nullptr;
    ScrollView* row = nullptr;
};

TEST_F(ScrollViewTest, ADragScrollsTheRowAlongItsDirectionWhileTheScreenGetsEveryBatch) {
    struct Case {
        ScrollView::Direction direction;
        float panelScale;
        Vec2 drag;        // design units, in 10 moves of a tenth each
        Vec2 scrolled;    // the offset's change once the moves are done, in the row's units
    };
    using D = ScrollView::Direction;
    // The first move (10 units) only takes the finger past the threshold; the other nine scroll.
    for (const Case& c : {Case{D::Vertical, 1.0f, {0, 100}, {0, 90}},
                          Case{D::Vertical, 0.5f, {0, 100}, {0, 180}},
                          Case{D::Horizontal, 1.0f, {-100, 30}, {-90, 0}}}) {
        SCOPED_TRACE(c.panelScale);
        build(c.panelScale, c.direction);
        const Vec2 start = row->getContentOffset(), from = centre();
        touches(TouchPhase::Began, {{0, from}});
        for (int i = 1; i <= 10; ++i) touches(TouchPhase::Moved, {{0, from + c.drag * (i / 10.0f)}});
        EXPECT_TRUE(row->isDragging());
        const Vec2 released = row->getContentOffset();
        EXPECT_NEAR(released.x - start.x, c.scrolled.x, 1e-3);
        EXPECT_NEAR(released.y - start.y, c.scrolled.y, 1e-3);

        touches(TouchPhase::Ended, {{0, from + c.drag}});
        EXPECT_FALSE(row->isDragging());
        const auto path = settle();
        ASSERT_FALSE(path.empty());
        EXPECT_FALSE(row->isMoving());
        // It coasted on in the drag's direction and came to rest inside the bounds.
        const Vec2 rest = row->getContentOffset();
        const Vec2 lo = row->minContainerOffset(), hi = row->maxContainerOffset();
        EXPECT_GT((rest - released).length(), 10.0f);
        EXPECT_GT((rest.x - released.x) * c.scrolled.x + (rest.y - released.y) * c.scrolled.y, 0.0f);
        EXPECT_TRUE(rest.x >= lo.x && rest.x <= hi.x && rest.y >= lo.y && rest.y <= hi.y);

        EXPECT_EQ(activity->began, 1);
        EXPECT_EQ(activity->moved, 10);
        EXPECT_EQ(activity->ended, 1);
    }
}

TEST_F(ScrollViewTest, ARowTakenOffScreenDuringADragTakesTheNextFinger) {
    build(1.0f);
    const Vec2 from = centre();
    touches(TouchPhase::Began, {{0, from}});
    touches(TouchPhase::Moved, {{0, from + Vec2{0, 50}}});
    RefPtr<ScrollView> kept = row;
    row->removeFromParent(false);  // the panel folds away while the finger is down
    touches(TouchPhase::Ended, {{0, from + Vec2{0, 50}}});  // the row never sees this end
    EXPECT_FALSE(row->isDragging());
    panel->addChild(row);
    frame();

    const Vec2 start = row->getContentOffset();
    touches(TouchPhase::Began, {{1, from}});
    for (int i = 1; i <= 10; ++i) touches(TouchPhase::Moved, {{1, from + Vec2{0, 10.0f * i}}});
    EXPECT_TRUE(row->isDragging());
    EXPECT_NEAR(row->getContentOffset().y - start.y, 90, 1e-3);
}

TEST_F(ScrollViewTest, ADragReleasedPastAnEndSpringsBackToIt) {
    struct Case {
        Vec2 offset;  // where the content starts
        Vec2 drag;    // finger movement, design units
        float bound;  // the end it must come back to
    };
    // Pulling the top of the content down past its lower end, and the bottom up past the top.
    for (const Case& c : {Case{{0, -600}, {40, -100}, -600}, Case{{0, 0}, {-40, 100}, 0}}) {
        SCOPED_TRACE(c.bound);
        build(1.0f);
        row->setContentOffset(c.offset);
        drag(centre(), centre() + c.drag, 10);
        const auto path = settle(1.0);
        EXPECT_FALSE(row->isMoving());
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), Vec2(0, c.bound));
        const float overshoot = path.front().y - c.bound;
        EXPECT_GT(std::abs(overshoot), 30.0f);
        for (std::size_t i = 1; i < path.size(); ++i) {  // straight back, never past the end
            EXPECT_EQ(path[i].x, 0.0f);
            EXPECT_LE(std::abs(path[i].y - c.bound), std::abs(path[i - 1].y - c.bound));
            EXPECT_GE((path[i].y - c.bound) * overshoot, 0.0f);
        }
    }
}

TEST_F(ScrollViewTest, AFingerRestingOnARowSpringingBackLetsItFinishButStopsACoastingOne) {
    struct Case {
        const char* what;
        Vec2 drag;          // the drag that sets the content moving, design units
        Vec2 wiggle;        // how far the resting finger moves (within the threshold)
        TouchPhase end;
        bool springsBack;   // else it stays where the finger caught it
    };
    const Case cases[] = {
        {"a tap on a row springing back", {0, -100}, {}, TouchPhase::Ended, true},
        {"a touch cancelled on a row springing back", {0, -100}, {}, TouchPhase::Cancelled, true},
        {"a small wiggle on a row springing back from its other end", {0, 200}, {3, 4}, TouchPhase::Ended, true},
        {"a tap on a row coasting inside its bounds", {0, 100}, {}, TouchPhase::Ended, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(1.0f);
        if (c.drag.y > 150) row->setContentOffset({0, -50});  // near the other end, to pass it
        drag(centre(), centre() + c.drag, 10);
        frames(3);
        ASSERT_TRUE(row->isMoving());
        const bool past = row->getContentOffset().y < -600 || row->getContentOffset().y > 0;
        ASSERT_EQ(past, c.springsBack);

        const Vec2 at = centre();
        touches(TouchPhase::Began, {{1, at}});
        const Vec2 caught = row->getContentOffset();
        if (c.wiggle != Vec2()) touches(TouchPhase::Moved, {{1, at + c.wiggle}});
        frames(10);
        EXPECT_EQ(row->getContentOffset(), caught);  // held while the finger rests
        touches(c.end, {{1, at + c.wiggle}});
        settle(2.0);
        EXPECT_FALSE(row->isMoving());
        const float bound = caught.y < -600 ? -600 : caught.y > 0 ? 0 : caught.y;
        EXPECT_EQ(row->getContentOffset(), Vec2(0, bound));
    }
}

TEST_F(ScrollViewTest, ATouchTheRowDoesNotClaimScrollsNothing) {
    struct Case {
        const char* what;
        std::function<void(ScrollView* theRow, Node* thePanel)> change;
        Vec2 at;  // where the finger goes down, relative to the window's centre
        Vec2 drag;
    };
    const Case cases[] = {
        {"outside the window", [](ScrollView*, Node*) {}, {0, 151}, {0, 100}},
        {"row scaled to 0", [](ScrollView* theRow, Node*) { theRow->setScale(0); }, {0, 0}, {0, 100}},
        {"panel scaled to 0", [](ScrollView*, Node* thePanel) { thePanel->setScale(0); }, {0, 0}, {0, 100}},
        {"row hidden", [](ScrollView* theRow, Node*) { theRow->setVisible(false); }, {0, 0}, {0, 100}},
        {"panel hidden", [](ScrollView*, Node* thePanel) { thePanel->setVisible(false); }, {0, 0}, {0, 100}},
        {"within the threshold", [](ScrollView*, Node*) {}, {0, 0}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(1.0f);
        const Vec2 from = centre() + c.at;  // measured before the change: (200, 250)
        c.change(row, panel);
        drag(from, from + c.drag, 5);
        frames(30);
        EXPECT_EQ(row->getContentOffset(), Vec2(0, -600));
        EXPECT_EQ(activity->began, 1);
        EXPECT_EQ(activity->moved, 5);
        EXPECT_EQ(activity->ended, 1);
    }
}

TEST_F(ScrollViewTest, AnOffsetSetDirectlyIsKeptAndAnAnimatedOneGlidesIntoTheBounds) {
    build(1.0f);
    row->setContentSize({200, 100});  // smaller than the window: the only allowed offset is 0
    row->setContentOffset({0, 200});
    frames(60);
    EXPECT_EQ(row->getContentOffset(), Vec2(0, 200));

    row->setContentSize({200, 900});
    row->setContentOffset({0, -1000}, true);
    const auto path = settle(1.0);
    EXPECT_FALSE(row->isMoving());
    ASSERT_GT(path.size(), 2u);
    EXPECT_LT(path.front().y, 200.0f);
    EXPECT_GT(path.front().y, -600.0f);
    EXPECT_EQ(path.back(), Vec2(0, -600));
}

TEST_F(ScrollViewTest, TheContentLivesInTheContainerAndIsDrawnClippedToTheWindow) {
    build(0.5f);
    Sprite* item = enginetest::spriteOfSize("thumb.png", 100, 100);
    item->setPosition(50, 850);  // near the top of the content
    row->addChild(item);
    Sprite* outside = enginetest::spriteOfSize("thumb.png", 100, 100);
    activity->addChild(outside);
    EXPECT_EQ(item->getParent(), row->getContainer());
    EXPECT_EQ(row->getContainer()->getPosition(), row->getContentOffset());

    // Panel scale 0.5: the window is (50, 50) and 100 × 150 on the screen; the item's centre is
    // (100 + 50, 100 − 600 + 850) · 0.5 of the panel.
    frame();
    EXPECT_EQ(item->getWorldBoundingBox().center(), Vec2(75, 175));
    int checked = 0;
    for (const DrawCommand& command : director->drawList().commands()) {
        if (command.node == item) {
            ASSERT_TRUE(command.clip.has_value());
            EXPECT_EQ(*command.clip, Rect(50, 50, 100, 150));
            ++checked;
        } else if (command.node == outside) {
            EXPECT_FALSE(command.clip.has_value());
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2);
}

TEST_F(ScrollViewTest, TreeCallsOnTheRowActOnItsItemsAndTheContainerStays) {
    build(1.0f);
    Node* const container = row->getContainer();
    Sprite* first = enginetest::spriteOfSize("thumb.png", 100, 100);
    Sprite* second = enginetest::spriteOfSize("thumb.png", 100, 100);
    row->addChild(first, 0, 11);
    row->addChild(second, 0, 12);
    EXPECT_EQ(row->getChildByTag(12), second);

    // The content size read and written through a plain node pointer is the content's.
    Node* asNode = row;
    asNode->setContentSize({200, 1200});
    EXPECT_EQ(asNode->getContentSize(), Size(200, 1200));
    EXPECT_EQ(row->getViewSize(), Size(200, 300));
    EXPECT_EQ(row->minContainerOffset(), Vec2(0, -900));

    row->removeChild(second);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(row->getChildByTag(12), nullptr);

    row->removeChild(container);  // refused: the view cannot lose its container
    row->removeAllChildren();
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_EQ(row->getChildren().size(), 1u);
    ASSERT_EQ(row->getChildren().front().get(), container);
    frame();  // the removed items go; the container must not
    EXPECT_TRUE(container->getChildren().empty());
    row->setContentOffset({0, -100});
    EXPECT_EQ(row->getContentOffset(), Vec2(0, -100));
}

}  // namespace
