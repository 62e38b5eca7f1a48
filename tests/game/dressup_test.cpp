// The dress-up activity as a player meets it: level select's second button opens it, the item
// panel and the selectors come in, the character wears the look selection, taps on items dress
// it, touches on selectors open other panels, and nothing chosen survives the visit.
#include <cmath>

#include "app/LookSelection.h"
#include "app/SceneIdioms.h"
#include "engine/particles.h"
#include "engine/scroll_view.h"
#include "game_test.h"

using namespace engine;

namespace gametest {
namespace {

std::string itemPicture(int panel, int item) { return numberedPicture("P3_panel_%d_%d.png", panel, item); }
std::string wornPicture(int panel, int item) { return numberedPicture("P3_char_item_%d_%d.png", panel, item); }
std::string selectorPicture(int panel) { return numberedPicture("P3_panel_thumb_%d.png", panel); }

constexpr Vec2 kSelectorAt[5] = {{}, {80, 750}, {80, 600}, {80, 450}, {80, 300}};
// Where the open row's window lies once the panel has arrived: x 668 to 778, y 213 to 863.
constexpr float kRowX = 718;
constexpr float kFullRowOffset = -390;  // eight items of 120 with gaps of 10, in a 650 window

class DressUp : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        launchToLevelSelect();
    }
    // From level select: its second button; returns in the activity's first frame.
    void open() {
        advance(2.0);
        clearTrace();
        tapPicture("Level_2.png");
        ASSERT_EQ(screenName(), "DressupView");
        sceneFrames = 1;
    }
    // Runs frames until the activity has run for `seconds`.
    void until(double seconds) {
        const int target = static_cast<int>(std::lround(seconds * 60));
        frames(target - sceneFrames);
        sceneFrames = target;
    }
    int sceneFrames = 0;
    // Opens the activity and waits until the panel and the selectors have come in.
    void openReady() {
        open();
        advance(3.0);
        clearTrace();
        log.clear();
    }

    // The character's outfit layer of `panel`, whatever item it shows.
    Sprite* worn(int panel) const {
        const std::string prefix = numberedPicture("P3_char_item_%d_", panel);
        for (const auto& child : character()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child.get()); s && s->getPictureFile().starts_with(prefix))
                return s;
        return nullptr;
    }
    Node* character() const { return findSprite("P3_char_body.png")->getParent(); }
    ScrollView* row(int panel) const {
        return dynamic_cast<ScrollView*>(findSprite(itemPicture(panel, 1))->getParent()->getParent());
    }
    Sprite* selector(int panel) const { return findSprite(selectorPicture(panel)); }
    ParticleSystem* sparkle() const {
        ParticleSystem* last = nullptr;  // the shine comes first, the sparkle last
        for (const auto& child : screen()->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(child.get())) last = p;
        return last;
    }
    void openPanel(int panel) {
        tap(kSelectorAt[panel]);
        advance(1.0);
    }
    // Drags the open row's content by `dy` (up is positive) and lets it settle.
    void scrollRow(float dy) {
        touchDown({kRowX, 450});
        for (int i = 1; i <= 10; ++i) touchMove({kRowX, 450 + dy * i / 10});
        touchUp({kRowX, 450 + dy});
        advance(2.0);
    }
    std::vector<std::string> wornPictures() const {
        std::vector<std::string> out;
        for (int p = 1; p <= 4; ++p) out.push_back(worn(p)->getPictureFile());
        return out;
    }
};

TEST_F(DressUp, LevelTwoSparklesThenOpensTheActivity) {
    open();
    EXPECT_EQ(traced("effect play"), (std::vector<std::string>{"effect play particle_sparkle.mp3 -> 2"}));
    EXPECT_EQ(traced("scene"), (std::vector<std::string>{"scene DressupView"}));
}

TEST_F(DressUp, SelectorsComeInOneAfterAnotherThenThePanelArrivesAtTwoPointSixSeconds) {
    open();
    const double arrival[5] = {0, 0.9, 1.1, 1.3, 1.5};
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        until(arrival[p] - 1.0 / 60);
        EXPECT_NE(selector(p)->getPosition().x, 80);
        until(arrival[p]);
        EXPECT_EQ(selector(p)->getPosition(), Vec2(80, 750 - 150 * (p - 1)));
    }
    // Selector 1 pulses from 1.5 s on; the others rest at the fit scale.
    EXPECT_EQ(selector(1)->getScale(), 1.0f);
    until(1.8);
    EXPECT_GT(selector(1)->getScale(), 1.0f);
    EXPECT_EQ(selector(2)->getScale(), 1.0f);
    EXPECT_EQ(row(1)->getScale(), 1.0f);
    for (int p = 2; p <= 4; ++p) EXPECT_EQ(row(p)->getScale(), 0) << p;

    Sprite* panel = findSprite("P3_panel.png");
    until(2.3);  // the ease's backward part falls inside the wait: the panel stays put
    EXPECT_EQ(panel->getPosition(), Vec2(1400, 515));
    until(2.6 - 1.0 / 60);
    EXPECT_GT(panel->getPosition().x, 705);
    until(2.6);
    EXPECT_EQ(panel->getPosition(), Vec2(705, 515));
}

struct Part {
    std::string picture;
    Vec2 at;
    float scale;
};

TEST_F(DressUp, CharacterWearsItemOneOfEverythingBeforeAnyChoice) {
    open();
    const float small = static_cast<float>(0.22);
    const std::vector<Part> expected = {
        {"P3_char_Eye-White.png", {358, 810}, 1},     {"makeup_use_item_2_1.png", {358, 809}, small},
        {"P3_char_body.png", {374, 414}, 1},          {"P3_char_Face.png", {358, 814}, 1},
        {"makeup_use_item_3_1.png", {359, 815}, small}, {"makeup_use_item_4_1.png", {359, 812}, small},
        {"P3_char_item_4_1.png", {366, 116}, 1},      {"P3_char_item_1_1.png", {348, 386}, 1},
        {"P3_char_item_2_1.png", {365, 496}, 1},      {"makeup_use_item_8_1.png", {360, 730}, small},
        {"makeup_use_item_6_1.png", {359, 773}, small}, {"makeup_use_item_5_1.png", {359, 789}, small},
        {"P3_char_hair_1.png", {358, 769}, 1},        {"makeup_use_item_7_1.png", {358, 773}, small},
        {"P3_char_titra_1.png", {359, 852}, 1},       {"P3_char_item_3_1.png", {209, 370}, 1},
    };
    const auto& children = character()->getChildren();
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {  // bottom to top
        SCOPED_TRACE(expected[i].picture);
        const auto* s = dynamic_cast<const Sprite*>(children[i].get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getPictureFile(), expected[i].picture);
        EXPECT_EQ(s->getPosition(), expected[i].at);
        EXPECT_EQ(s->getScale(), expected[i].scale);
        EXPECT_EQ(s->isVisible(), expected[i].picture != "P3_char_item_2_1.png");
    }
    // The panel, the selectors and the sparkle are drawn over it; the overlay over everything.
    EXPECT_EQ(drawnSprite("P3_panel_thumb_1.png")->getParent(), screen());
}

TEST_F(DressUp, CharacterWearsTheMakeupChosenBeforeTheVisit) {
    Eye_ball = 4;
    Lipstic = 5;
    Hair = 7;
    Headwear = 2;
    open();
    for (const char* picture : {"makeup_use_item_2_4.png", "makeup_use_item_6_5.png", "P3_char_hair_7.png",
                                "P3_char_titra_2.png"}) {
        SCOPED_TRACE(picture);
        ASSERT_NE(drawnSprite(picture), nullptr);
        EXPECT_EQ(drawnSprite(picture)->getParent(), character());
    }
    EXPECT_EQ(drawnSprite("makeup_use_item_2_4.png")->getScale(), static_cast<float>(0.22));
    EXPECT_EQ(findSprite("makeup_use_item_2_1.png"), nullptr);
    EXPECT_EQ(findSprite("P3_char_hair_1.png"), nullptr);
}

TEST_F(DressUp, MakeupChosenByTouchInTheMakeupActivityShowsOnTheFigure) {
    advance(2.0);
    tapPicture("Level_1.png");
    ASSERT_EQ(screenName(), "MakeUp");
    advance(1.0);
    const auto choose = [this](int category, int item) {
        SCOPED_TRACE(category);
        const std::string tool = numberedPicture("makeup_character_tool_%d.png", category);
        // The tool bar scrolls sideways: drag it left until the tool is well on the screen.
        for (int tries = 0; findSprite(tool)->getWorldBoundingBox().center().x > 700 && tries < 5; ++tries) {
            touchDown({700, 100});
            for (int i = 1; i <= 10; ++i) touchMove({700 - 50.0f * i, 100});
            frames(20);
            touchUp({200, 100});
            advance(1.0);
        }
        tapPicture(tool);
        advance(1.5);
        tapPicture(numberedPicture("makeup_thumb_item_%d_%d.png", category, item));
        advance(0.5);
    };
    choose(1, 9);   // hair
    choose(2, 7);   // eyes
    choose(6, 5);   // lipstick
    choose(9, 10);  // head ornament
    backKey();
    frame();
    ASSERT_EQ(screenName(), "Level_Screen");

    open();
    for (const char* picture :
         {"P3_char_hair_9.png", "makeup_use_item_2_7.png", "makeup_use_item_6_5.png", "P3_char_titra_10.png"}) {
        SCOPED_TRACE(picture);
        ASSERT_NE(drawnSprite(picture), nullptr);
        EXPECT_EQ(drawnSprite(picture)->getParent(), character());
    }
    EXPECT_EQ(drawnSprite("makeup_use_item_6_5.png")->getScale(), static_cast<float>(0.22));
    EXPECT_EQ(findSprite("makeup_use_item_9_10.png"), nullptr) << "the figure has a head ornament of its own";
}

TEST_F(DressUp, ItemTapsDressTheCharacterAndOneDressSetShowsAtATime) {
    openReady();
    openPanel(2);
    tapPicture(itemPicture(2, 5));
    EXPECT_EQ(worn(2)->getPictureFile(), wornPicture(2, 5));
    EXPECT_TRUE(worn(2)->isVisible());
    EXPECT_FALSE(worn(1)->isVisible());
    EXPECT_EQ(traced("effect play").size(), 1u);
    EXPECT_TRUE(traced("effect play")[0].starts_with("effect play particle_sparkle.mp3"));
    EXPECT_EQ(log.count("Touch=5"), 1);
    EXPECT_EQ(findSprite(itemPicture(2, 5))->getNumberOfRunningActions(), 1);  // its pulse
    EXPECT_EQ(sparkle()->getPosition(), worn(2)->getPosition());
    EXPECT_TRUE(sparkle()->isActive());

    openPanel(1);
    tapPicture(itemPicture(1, 6));
    EXPECT_EQ(worn(1)->getPictureFile(), wornPicture(1, 6));
    EXPECT_TRUE(worn(1)->isVisible());
    EXPECT_FALSE(worn(2)->isVisible());
    EXPECT_EQ(worn(2)->getPictureFile(), wornPicture(2, 5));

    // Purse and shoes change their picture and leave the dress sets as they are.
    for (const auto& [panel, item] : {std::pair{3, 7}, std::pair{4, 8}}) {
        SCOPED_TRACE(panel);
        openPanel(panel);
        tapPicture(itemPicture(panel, item));
        EXPECT_EQ(worn(panel)->getPictureFile(), wornPicture(panel, item));
        EXPECT_EQ(sparkle()->getPosition(), worn(panel)->getPosition());
        EXPECT_TRUE(worn(1)->isVisible());
        EXPECT_FALSE(worn(2)->isVisible());
    }
    EXPECT_EQ(traced("effect play").size(), 4u);
    EXPECT_EQ(DressSelected + DressSelected1 + purse + Shouse, 4) << "dress-up choices are not recorded";
}

TEST_F(DressUp, TheLastChosenNumberIsSkippedInEveryPanelUntilAnotherIsChosen) {
    openReady();
    tapPicture(itemPicture(1, 5));
    clearTrace();
    tapPicture(itemPicture(1, 5));  // again: nothing
    EXPECT_TRUE(traced("effect play").empty());
    EXPECT_EQ(findSprite(itemPicture(1, 5))->getNumberOfRunningActions(), 1) << "only the first pulse";

    openPanel(3);
    tapPicture(itemPicture(3, 5));  // the same number in another panel: nothing either
    EXPECT_EQ(worn(3)->getPictureFile(), wornPicture(3, 1));
    EXPECT_TRUE(traced("effect play").empty());

    tapPicture(itemPicture(3, 6));
    tapPicture(itemPicture(3, 5));
    EXPECT_EQ(worn(3)->getPictureFile(), wornPicture(3, 5));
    EXPECT_EQ(traced("effect play").size(), 2u);
}

TEST_F(DressUp, TouchesEndingOnAnotherSelectorOpenItsPanel) {
    openReady();
    tap(kSelectorAt[1]);  // the open panel's own selector: nothing changes
    advance(1.0);
    EXPECT_EQ(row(1)->getScale(), 1.0f);
    EXPECT_GT(selector(1)->getNumberOfRunningActions(), 0);

    // A slide from selector 1 that lifts on selector 2, well beyond the tap distance.
    touchDown(kSelectorAt[1]);
    touchMove({80, 680});
    touchUp(kSelectorAt[2]);
    EXPECT_EQ(selector(1)->getNumberOfRunningActions(), 0) << "its pulse stops where it is";
    EXPECT_EQ(selector(2)->getNumberOfRunningActions(), 1);
    advance(0.1);
    EXPECT_EQ(row(2)->getScale(), 0) << "the new row waits 0.2 s";
    advance(0.6);
    EXPECT_EQ(row(1)->getScale(), 0);
    EXPECT_EQ(row(2)->getScale(), 1.0f);
    EXPECT_TRUE(traced("effect play").empty()) << "a panel switch is silent";

    // A slide inside the row that ends on an item chooses nothing and switches nothing.
    const Vec2 item6 = findSprite(itemPicture(2, 6))->getWorldBoundingBox().center();
    touchDown(item6 - Vec2(0, 40));
    touchMove(item6 - Vec2(0, 20));
    touchUp(item6);
    advance(1.0);
    EXPECT_EQ(worn(2)->getPictureFile(), wornPicture(2, 1));
    EXPECT_EQ(row(2)->getScale(), 1.0f);
}

TEST_F(DressUp, QuickSwitchesLeaveOnlyTheLastOpenedRowShowing) {
    struct Case {
        const char* what;
        std::vector<int> selectors;  // touched in this order
        int gap;                     // frames between one lift and the next
        bool fingers;                // all down first, one finger each, then lifted in order
    };
    const Case cases[] = {
        {"back to the first 0.1 s later", {2, 1}, 4, false},
        {"on to a third 0.1 s later", {2, 3}, 4, false},
        {"three taps in a row", {2, 3, 4}, 2, false},
        {"there and back twice", {2, 1, 2, 1}, 6, false},
        {"two fingers lifted a frame apart", {3, 4}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openReady();
        if (c.fingers) {
            for (std::size_t i = 0; i < c.selectors.size(); ++i) touchDown(kSelectorAt[c.selectors[i]], int(i));
            for (std::size_t i = 0; i < c.selectors.size(); ++i) {
                touchUp(kSelectorAt[c.selectors[i]], int(i));
                frames(c.gap);
            }
        } else {
            for (int p : c.selectors) {
                tap(kSelectorAt[p]);
                frames(c.gap);
            }
        }
        // Each frame from here on: never a row but the open one's at full scale.
        const int open = c.selectors.back();
        int wrong = 0;
        for (int f = 0; f < 90; ++f) {
            for (int p = 1; p <= 4; ++p) wrong += p != open && row(p)->getScale() >= 1.0f;
            frame();
        }
        EXPECT_EQ(wrong, 0) << "frames with another row at full scale";
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(row(p)->getScale(), p == open ? 1.0f : 0.0f) << "row " << p;
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(selector(p)->getNumberOfRunningActions(), p == open) << p;
        launchToLevelSelect();
    }
}

TEST_F(DressUp, ASwitchWhileTheSelectorsComeInStopsOnlyThePulse) {
    struct Switch {
        double at;  // seconds into the visit
        int selector;
    };
    struct Case {
        const char* what;
        std::vector<Switch> switches;
    };
    const Case cases[] = {
        {"to panel 2 while selector 1 slides in", {{0.5, 2}}},
        {"to 2, then to 3 while selector 2 slides in", {{0.5, 2}, {0.8, 3}}},
        {"to 4, then back to 1 while selector 4 slides in", {{1.2, 4}, {1.4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        for (const Switch& s : c.switches) {
            until(s.at);
            tap(kSelectorAt[s.selector]);
            sceneFrames += 2;
        }
        until(3.0);
        const int open = c.switches.back().selector;
        for (int p = 1; p <= 4; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(selector(p)->getPosition(), kSelectorAt[p]);
            EXPECT_EQ(selector(p)->getNumberOfRunningActions(), p == open);  // the open one's pulse
        }
        EXPECT_EQ(row(open)->getScale(), 1.0f);
        launchToLevelSelect();
    }
}

TEST_F(DressUp, ATapInsideTheOpenRowBetweenItemsDoesNothing) {
    openReady();
    const Rect item5 = findSprite(itemPicture(1, 5))->getWorldBoundingBox();
    tap({kRowX, item5.maxY() + 5});  // in the 10-unit gap above item 5
    advance(1.0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Vec2(POSX*718,POSY*" +
                                                     std::to_string(static_cast<int>(std::lround(item5.maxY() + 5))) +
                                                     ")"}));
    EXPECT_TRUE(traced("effect play").empty());
    EXPECT_EQ(wornPictures(), (std::vector<std::string>{wornPicture(1, 1), wornPicture(2, 1), wornPicture(3, 1),
                                                        wornPicture(4, 1)}));
    EXPECT_EQ(row(1)->getScale(), 1.0f);
}

TEST_F(DressUp, ARowScrolledDownReopensAtTheTopAndItsLowItemsCanBeChosen) {
    openReady();
    EXPECT_EQ(row(1)->getContentOffset(), Vec2(0, kFullRowOffset));
    scrollRow(400);  // the content follows the finger up: the bottom items come into view
    EXPECT_EQ(row(1)->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(wornPictures()[0] == wornPicture(1, 1)) << "a scroll is no tap";

    tapPicture(itemPicture(1, 2));
    EXPECT_EQ(worn(1)->getPictureFile(), wornPicture(1, 2));

    openPanel(2);
    scrollRow(200);
    openPanel(1);
    EXPECT_EQ(row(1)->getContentOffset(), Vec2(0, kFullRowOffset));
    openPanel(2);
    EXPECT_EQ(row(2)->getContentOffset(), Vec2(0, kFullRowOffset));
}

TEST_F(DressUp, ANewVisitStartsFromItemOneOfEveryPanel) {
    openReady();
    for (int panel = 1; panel <= 4; ++panel) {
        openPanel(panel);
        tapPicture(itemPicture(panel, 4 + panel));
    }
    EXPECT_EQ(wornPictures(), (std::vector<std::string>{wornPicture(1, 5), wornPicture(2, 6), wornPicture(3, 7),
                                                        wornPicture(4, 8)}));

    // The overlay's settings button sits at the top left; its level button leads back.
    EXPECT_EQ(drawnSprite("setting_1.png")->getWorldBoundingBox().center(), Vec2(64, 952));
    tapPicture("setting_1.png");
    advance(0.6);
    tapPicture("setting_2.png");
    advance(0.5);
    frame();
    ASSERT_EQ(screenName(), "Level_Screen");

    open();
    EXPECT_EQ(wornPictures(), (std::vector<std::string>{wornPicture(1, 1), wornPicture(2, 1), wornPicture(3, 1),
                                                        wornPicture(4, 1)}));
    EXPECT_TRUE(worn(1)->isVisible());
    EXPECT_FALSE(worn(2)->isVisible());
}

}  // namespace
}  // namespace gametest
