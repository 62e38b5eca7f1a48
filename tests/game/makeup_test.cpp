// The makeup activity as a player meets it: opened from level select, the hint hand and the
// waiting side panel, picking categories on the scrolling tool bar and items on the scrolling
// thumbnail rows, what shows on the character and what the look selection remembers.
//
// On the 768 x 1024 screen every fit factor is 1. The tool bar's window is the bottom 200
// units; tool c sits at x = 250 c − 110 of its content, y = 100. Once the side panel is in, the
// open row's window spans x 666 to 786 and y 223.25 to 873.25; thumbnail j lies (j − 1) × 130
// above the content's bottom, which starts 650 below the window, so items 6 to 10 (8 to 4 for
// the eight lipsticks) show and the others hide under the tool bar.
#include <algorithm>
#include <cstdio>

#include "app/LookSelection.h"
#include "app/SceneIdioms.h"
#include "engine/particles.h"
#include "engine/scroll_view.h"
#include "game_test.h"

using namespace engine;

namespace gametest {
namespace {

std::string tool(int c) { return numberedPicture("makeup_character_tool_%d.png", c); }
std::string thumb(int c, int j) { return numberedPicture("makeup_thumb_item_%d_%d.png", c, j); }
std::string use(int c, int j) { return numberedPicture("makeup_use_item_%d_%d.png", c, j); }

constexpr float kRowBottom = 223.25f;  // the open row's window on the screen
constexpr float kRowTop = 873.25f;
constexpr float kThumbX = 716;  // the thumbnails' centre line
// Where thumbnail j of a row with `items` items lies on the screen while the row is scrolled
// to the top (as it opens), and `scrolled` units further up.
Vec2 thumbAt(int j, int items = 10, float scrolled = 0) {
    return {kThumbX, kRowTop - items * 130.0f + (j - 1) * 130.0f + 50 + scrolled};
}

class MakeUpActivity : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        launchToLevelSelect();
    }

    // Level 1 from level select, its buttons at rest: its sparkle, then the activity.
    void open() {
        advance(2.0);
        clearTrace();
        tapPicture("Level_1.png");
        ASSERT_EQ(screenName(), "MakeUp");
        ASSERT_EQ(traced("effect play").size(), 1u);
        ASSERT_TRUE(traced("effect play").front().starts_with("effect play particle_sparkle.mp3"));
        clearTrace();
        log.clear();
    }

    // Opens category c with a tap on its tool where it shows now, and waits until the side
    // panel is in and the row has grown.
    void openCategory(int c) {
        tap(toolOnScreen(c));
        advance(1.0);
    }

    Vec2 toolOnScreen(int c) const { return findSprite(tool(c))->getWorldBoundingBox().center(); }
    ScrollView* toolBar() const { return scrollViewOf(tool(1)); }
    ScrollView* row(int c) const { return scrollViewOf(thumb(c, 1)); }
    static ScrollView* scrollViewOf(Sprite* s) { return dynamic_cast<ScrollView*>(s->getParent()->getParent()); }
    ScrollView* scrollViewOf(const std::string& picture) const { return scrollViewOf(findSprite(picture)); }

    // A finger drags from `from` to `to` in ten moves, holds still until the content has lost
    // its speed, and lifts: the content stays where the finger left it.
    void drag(Vec2 from, Vec2 to) {
        touchDown(from);
        for (int i = 1; i <= 10; ++i) touchMove(from + (to - from) * (i / 10.0f));
        frames(20);
        touchUp(to);
        advance(1.0);
    }

    ParticleSystem* sparkle() const {
        ParticleSystem* last = nullptr;  // the shine comes first, the sparkle after the character
        for (const auto& child : screen()->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(child.get())) last = p;
        return last;
    }

    // Position of `picture` in this frame's draw order (−1 when not drawn).
    int drawIndex(const std::string& picture) const {
        const auto& commands = Director::getInstance()->drawList().commands();
        for (std::size_t i = 0; i < commands.size(); ++i)
            if (auto* s = dynamic_cast<const Sprite*>(commands[i].node); s && s->getPictureFile() == picture)
                return static_cast<int>(i);
        return -1;
    }

    int touchLines() const {
        int n = 0;
        for (const auto& line : log.lines()) n += line.starts_with("Touch=");
        return n;
    }
};

TEST_F(MakeUpActivity, OpensWithTheHandBobbingOverTheToolBarAndTheSidePanelWaitingOutside) {
    open();
    frame();
    for (int c = 1; c <= 9; ++c) EXPECT_GE(drawIndex(use(c, 1)), 0) << use(c, 1);
    Sprite* hand = findSprite("Hand.png");
    EXPECT_EQ(hand->getRotation(), 180);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 120; ++i, frame()) {
        low = std::min(low, hand->getPosition().y);
        high = std::max(high, hand->getPosition().y);
    }
    EXPECT_FLOAT_EQ(low, 210);
    EXPECT_FLOAT_EQ(high, 230);
    EXPECT_EQ(findSprite("makeup_character_side-panel.png")->getPosition(), Vec2(1680, 525));
    EXPECT_EQ(findSprite("setting_1.png")->getWorldBoundingBox().center(), Vec2(64, 952));

    // Bottom to top: eye whites and irises under the face, the makeup over it, the panels over
    // the character, the hand over the panels, the settings button over everything.
    const int order[] = {drawIndex("makeup_character_white-party.png"), drawIndex(use(2, 1)),
                         drawIndex("makeup_character.png"), drawIndex("makeup_Eye-Brow.png"),
                         drawIndex(use(6, 1)), drawIndex(use(9, 1)),
                         drawIndex("makeup_character_side-panel.png"), drawIndex("makeup_character_down-panel.png"),
                         drawIndex(tool(1)), drawIndex("Hand.png"), drawIndex("setting_1.png")};
    for (std::size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
}

TEST_F(MakeUpActivity, ATouchIsATapOnlyWhenItEndsLessThanTenUnitsFromItsStart) {
    open();
    const Vec2 onTool1 = toolOnScreen(1);
    struct Case {
        Vec2 moved;
        bool tap;
    };
    for (const Case& c : {Case{{10, 0}, false}, Case{{6, 8}, false}, Case{{9.9f, 0}, true}, Case{{0, -9.9f}, true}}) {
        SCOPED_TRACE(testing::Message() << c.moved.x << "," << c.moved.y);
        clearTrace();
        log.clear();
        touchDown(onTool1);
        touchUp(onTool1 + c.moved);
        EXPECT_EQ(traced("effect play tap button.mp3").size(), c.tap ? 1u : 0u);
        char line[64];  // every ended batch is logged, tap or not
        std::snprintf(line, sizeof line, "Vec2(POSX*%2.0f,POSY*%2.0f)", onTool1.x + c.moved.x, onTool1.y + c.moved.y);
        EXPECT_EQ(log.lines().back(), line);
    }
}

TEST_F(MakeUpActivity, TheFirstToolTapBringsTheSidePanelInAndSwapsTheRow) {
    open();
    tap(toolOnScreen(3));
    EXPECT_FALSE(findSprite("Hand.png")->isVisible());
    EXPECT_EQ(traced("effect play tap button.mp3").size(), 1u);
    EXPECT_EQ(findSprite(tool(3))->getNumberOfRunningActions(), 1);  // pulsing

    advance(0.15);  // the row of category 3 is shown 0.1 s after the tap, under "1"
    EXPECT_EQ(traced("timer 1").size(), 1u);
    EXPECT_GT(row(3)->getScale(), 0);
    EXPECT_LT(row(1)->getScale(), 1);

    advance(1.0);
    EXPECT_EQ(findSprite("makeup_character_side-panel.png")->getPosition(), Vec2(705, 525));
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(row(c)->getScale(), c == 3 ? 1 : 0) << c;
    const float pulse = findSprite(tool(3))->getScale();
    EXPECT_TRUE(pulse >= 0.8f && pulse <= 1.0f) << pulse;
    EXPECT_EQ(traced("timer 1").size(), 1u);
}

TEST_F(MakeUpActivity, ATapOnTheOpenToolRestartsItsPulseAndRegrowsItsRow) {
    open();
    openCategory(3);
    Sprite* panel = findSprite("makeup_character_side-panel.png");
    clearTrace();
    tap(toolOnScreen(3));
    EXPECT_EQ(findSprite(tool(3))->getNumberOfRunningActions(), 1);
    EXPECT_EQ(panel->getNumberOfRunningActions(), 0);  // later taps leave the panel and the hand alone
    EXPECT_FALSE(findSprite("Hand.png")->isVisible());
    advance(0.2);
    EXPECT_LT(row(3)->getScale(), 1);  // shrinking and growing at once
    advance(0.5);
    EXPECT_FLOAT_EQ(row(3)->getScale(), 1);
    EXPECT_EQ(panel->getPosition(), Vec2(705, 525));
    EXPECT_EQ(traced("timer 1").size(), 1u);
}

TEST_F(MakeUpActivity, TwoToolTapsWithinATenthOfASecondShowOnlyTheLastRow) {
    open();
    tap(toolOnScreen(2));
    tap(toolOnScreen(3));  // two frames later: the show for tool 2 is still pending
    advance(1.0);
    EXPECT_EQ(traced("timer 1").size(), 1u);
    EXPECT_EQ(row(1)->getScale(), 0);
    EXPECT_EQ(row(2)->getScale(), 0);
    EXPECT_EQ(row(3)->getScale(), 1);
    Sprite* left = findSprite(tool(2));  // stopped mid-pulse, and stays there
    EXPECT_EQ(left->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(left->getScale() > 0.8f && left->getScale() < 1.0f) << left->getScale();
    EXPECT_EQ(findSprite(tool(3))->getNumberOfRunningActions(), 1);
}

TEST_F(MakeUpActivity, AThumbnailTapPutsTheItemOnTheCharacterAndRemembersIt) {
    open();
    openCategory(3);
    tap(thumbAt(8) + Vec2(0, 65));  // the gap between items 8 and 9: nothing
    EXPECT_EQ(touchLines(), 0);

    tap(thumbAt(8));
    EXPECT_EQ(log.count("Touch=8"), 1);
    EXPECT_EQ(Eyeshadow, 8);
    for (int c : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(*lookSelectionOf(c), 1) << c;
    EXPECT_EQ(traced("effect play particle_sparkle.mp3").size(), 1u);
    EXPECT_EQ(findSprite(thumb(3, 8))->getNumberOfRunningActions(), 1);  // its pulse
    EXPECT_EQ(sparkle()->getPosition(), Vec2(383, 561));  // moved from the hair to the eyeshadow
    EXPECT_TRUE(sparkle()->isActive());
    frame();
    EXPECT_GE(drawIndex(use(3, 8)), 0);
    EXPECT_EQ(drawIndex(use(3, 1)), -1);
}

TEST_F(MakeUpActivity, TheLipstickRowHoldsEightItems) {
    open();
    drag({700, 100}, {100, 100});  // the tool bar, twice to the left
    drag({700, 100}, {100, 100});
    const Vec2 lipstick = toolOnScreen(6);
    ASSERT_TRUE(lipstick.x > 0 && lipstick.x < 768) << lipstick.x;
    openCategory(6);
    EXPECT_EQ(row(6)->getContainer()->getChildren().size(), 8u);
    EXPECT_EQ(row(5)->getContainer()->getChildren().size(), 10u);

    tap(thumbAt(8, 8));  // the top of the content, at the top of the window
    EXPECT_EQ(log.count("Touch=8"), 1);
    EXPECT_EQ(Lipstic, 8);
    frame();
    EXPECT_GE(drawIndex(use(6, 8)), 0);
}

TEST_F(MakeUpActivity, AToolBarScrolledToItsFarEndPicksTheToolUnderTheFinger) {
    open();
    for (int i = 0; i < 3; ++i) drag({700, 100}, {100, 100});
    EXPECT_FLOAT_EQ(toolBar()->getContentOffset().x, 768 - 2250);  // sprung back to the end
    // Tool 9 now lies where tool 3 lies when the bar is not scrolled.
    tap({658, 100});
    advance(1.0);
    EXPECT_EQ(row(9)->getScale(), 1);
    EXPECT_EQ(row(3)->getScale(), 0);
    tap(thumbAt(10));
    EXPECT_EQ(Headwear, 10);
}

TEST_F(MakeUpActivity, DraggingAListScrollsItAndPicksNothing) {
    open();
    openCategory(3);
    clearTrace();
    drag(thumbAt(7), thumbAt(7) + Vec2(0, 300));  // starts and ends on thumbnails
    EXPECT_GT(row(3)->getContentOffset().y, -650);
    drag(toolOnScreen(2), toolOnScreen(2) - Vec2(300, 0));  // starts on a tool
    EXPECT_LT(toolBar()->getContentOffset().x, 0);
    EXPECT_EQ(touchLines(), 0);
    EXPECT_TRUE(traced("effect play").empty());
    EXPECT_EQ(Eyeshadow, 1);
    EXPECT_EQ(row(3)->getScale(), 1);
    EXPECT_GT(std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& l) { return l.starts_with("x="); }), 0);
}

// Thumbnails scrolled out of the row's window lie under the tool bar or above the side panel,
// where the player cannot see them: a tap there picks nothing.
TEST_F(MakeUpActivity, AThumbnailOutsideTheRowsWindowCannotBeTapped) {
    open();
    openCategory(3);
    tap({740, 143});  // beside tool 3, over item 5, which hides below the window
    tap({700, 150});  // on the open tool itself, over item 5 too
    EXPECT_EQ(touchLines(), 0);

    drag({kThumbX, 250}, {kThumbX, 1000});  // past the bottom of the content: it springs back there
    ASSERT_FLOAT_EQ(row(3)->getContentOffset().y, 0);
    tap({kThumbX, kRowTop + 50});  // where item 6 now lies, above the window
    EXPECT_EQ(touchLines(), 0);
    EXPECT_EQ(Eyeshadow, 1);
    tap(thumbAt(1, 10, 650));  // item 1 came into view and can be picked
    EXPECT_EQ(log.count("Touch=1"), 1);
}

TEST_F(MakeUpActivity, ASecondVisitShowsTheItemsChosenBefore) {
    Lipstic = 8;  // chosen on an earlier visit
    Headwear = 10;
    open();
    openCategory(1);
    tap(thumbAt(7));
    ASSERT_EQ(Hair, 7);
    backKey();  // the settings overlay's back key: level select
    frame();
    ASSERT_EQ(screenName(), "Level_Screen");
    open();
    frame();
    for (const std::string& shown : {use(1, 7), use(6, 8), use(9, 10), use(2, 1)}) EXPECT_GE(drawIndex(shown), 0) << shown;
    EXPECT_EQ(drawIndex(use(1, 1)), -1);
}

}  // namespace
}  // namespace gametest
