// The spa as the player finds it, its settings overlay, the tray's pages, and picking, holding
// and putting back each tool, all through touches on the real event path with a fixed seed.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

#include "engine/glview.h"
#include "engine/menu.h"
#include "menus/SettingPanel.h"
#include "spa_fixture.h"

using namespace engine;

namespace gametest {
namespace {

using Spa = SpaTest;

void expectParked(const Node* node) {
    const Vec2 p = node->getPosition();
    EXPECT_TRUE(p.x >= 9000 && p.x <= 9999 && p.y >= 9000 && p.y <= 9999) << p.x << ", " << p.y;
}

void expectAt(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

// --- the scene as built ---------------------------------------------------------------------------

TEST_F(Spa, OpensOnPageOneWithTheFaceDirtyAndEveryToolInTheTray) {
    Spa_view* s = spa();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(s->_Tool_Tray->getPosition(), Vec2(0, 0));
    EXPECT_EQ(s->_Prev_Btn->getOpacity(), 150);
    EXPECT_TRUE(s->_Prev_Btn->isFlippedX());
    EXPECT_EQ(s->_Next_Btn->getOpacity(), 255);
    EXPECT_EQ(s->_Selected_Tool, 0);

    // Icons lie page by page, 768 units apart: icon 4 on page 2, icon 13 beyond page 4.
    EXPECT_EQ(s->_P_Tool[4]->getPosition(), Vec2(900, 105));
    EXPECT_EQ(s->_P_Tool[13]->getPosition(), Vec2(3140, 125));
    EXPECT_FALSE(s->_P_Tool[1]->isVisible());
    for (int towel : {3, 9, 12}) EXPECT_EQ(s->_P_Tool[towel]->getOpacity(), 150) << towel;
    for (int i : {2, 4, 5, 6, 7, 8, 10, 11}) EXPECT_EQ(s->_P_Tool[i]->getOpacity(), 255) << i;
    for (int i = 1; i <= 15; ++i) {
        SCOPED_TRACE(i);
        expectParked(s->_Use_Tool[i]);
        EXPECT_EQ(s->_Use_Tool[i]->getParent(), s->_Character);
    }

    // Dirty: both films, four pimples and sixteen hairs show; nothing else on the face does.
    for (Sprite* film : {s->_T1_Dirt_Face, s->_T4_Face_Dirt}) {
        EXPECT_EQ(film->getOpacity(), 255);
        EXPECT_EQ(film->getTag(), 1);
    }
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(s->_T5_Pimple[k]->getTag(), 1);
    EXPECT_EQ(s->_T5_Pimple[2]->getPosition(), Vec2(376, 676));
    for (int h = 1; h <= 16; ++h) EXPECT_EQ(s->_T6_Hairdirt[h]->getOpacity(), 255);
    EXPECT_EQ(s->_T6_Hairdirt[16]->getPosition(), Vec2(520, 598));
    for (int j = 1; j <= 26; ++j) EXPECT_EQ(s->_T1_Bubble[j]->getOpacity(), 0);
    EXPECT_EQ(s->_T1_Bubble[26]->getPosition(), Vec2(242, 482));
    for (int d = 1; d <= 52; ++d) {
        EXPECT_EQ(s->_WaterDrop[d]->getOpacity(), 0);
        EXPECT_EQ(s->_WaterDrop[d]->getScale(), 0);
    }
    EXPECT_EQ(s->_T7_Face_Mask->getOpacity(), 0);
    EXPECT_EQ(s->_T7_Face_Mask->getTag(), 0);

    // The counters of pops and plucks, and the pads on the eyes, start at 0 (none).
    EXPECT_EQ(s->_Use_Tool[5]->getTag(), 0);
    EXPECT_EQ(s->_Use_Tool[6]->getTag(), 0);
    for (Sprite* pad : {s->_Use_Tool_10L, s->_Use_Tool_10R}) {
        EXPECT_EQ(pad->getOpacity(), 0);
        EXPECT_EQ(pad->getTag(), 0);
        EXPECT_EQ(pad->getRotation(), 0);
    }
    EXPECT_EQ(s->_Drop_Count + s->_Bubble_Count + s->_Step_State, 0);
    EXPECT_FALSE(s->_Is_Drop_Animating);
    EXPECT_FALSE(s->_Sparkle->isActive());
}

TEST_F(Spa, TheScreenIsSqueezedTowardsTheBottomAndTheBackgroundStretchedOverIt) {
    Spa_view* s = spa();
    EXPECT_EQ(s->getScaleY(), 0.85f);
    const Rect bg = s->_Bg->getWorldBoundingBox();
    EXPECT_EQ(bg.minY(), 0);
    EXPECT_GE(bg.maxY(), 1024);
    // The character stands on the panel, 50 units up before the squeeze.
    EXPECT_NEAR(s->_Character->getWorldBoundingBox().minY(), 50 * 0.85, 1e-3);
}

TEST_F(Spa, SameSeedParksTheToolsAtTheSamePoints) {
    std::vector<Vec2> first;
    for (int i = 1; i <= 15; ++i) first.push_back(spa()->_Use_Tool[i]->getPosition());
    TearDown();
    SetUp();  // the fixture's seed again
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(spa()->_Use_Tool[i]->getPosition(), first[i - 1]) << i;
}

// --- the settings overlay ---------------------------------------------------------------------------

TEST_F(Spa, TheSettingsButtonLiesInsideTheScreenAndTheOverlayDrawsOverEverything) {
    frame();
    Sprite* settings = drawnSprite("setting_1.png");
    ASSERT_NE(settings, nullptr);
    const Vec2 centre = onScreen(settings);
    expectAt(centre, {64, 1112 * 0.85f});
    const Vec2 pixel = Director::getInstance()->getOpenGLView()->designToView(centre);
    EXPECT_NEAR(pixel.x, 64, 0.5);
    EXPECT_NEAR(pixel.y, 79, 0.5);

    // In the frame's draw list every node of the overlay comes after the tray and the character.
    const auto nodes = Director::getInstance()->drawList().nodesInOrder();
    auto inOverlay = [&](const Node* n) {
        for (; n; n = n->getParent())
            if (n == spa()->_Setting_Panel) return true;
        return false;
    };
    const auto firstOverlay = std::find_if(nodes.begin(), nodes.end(), inOverlay);
    ASSERT_NE(firstOverlay, nodes.end());
    for (const Node* under : {static_cast<const Node*>(spa()->_Character), static_cast<const Node*>(spa()->_Panel),
                              static_cast<const Node*>(spa()->_P_Tool_1B), static_cast<const Node*>(spa()->_P_Tool[2])})
        EXPECT_LT(std::find(nodes.begin(), nodes.end(), under), firstOverlay);
    EXPECT_TRUE(std::all_of(firstOverlay, nodes.end(), inOverlay));
}

TEST_F(Spa, TheOverlayUnfoldsDownwardAndItsLevelButtonLeadsBackToLevelSelect) {
    tapPicture("setting_1.png");
    advance(0.5);
    const Vec2 settings = onScreen(drawnSprite("setting_1.png"));
    const Vec2 level = onScreen(drawnSprite("setting_2.png"));
    EXPECT_EQ(level.x, settings.x);
    EXPECT_LT(level.y, settings.y);
    EXPECT_EQ(spa()->_Selected_Tool, 0);  // the menu took the touches

    tapPicture("setting_2.png");
    advance(0.5);
    frame();
    EXPECT_EQ(screenName(), "Level_Screen");
}

TEST_F(Spa, TheBackKeyLeadsToLevelSelect) {
    backKey();
    frame();
    EXPECT_EQ(screenName(), "Level_Screen");
}

// --- paging ----------------------------------------------------------------------------------------

TEST_F(Spa, TheArrowsPageTheTrayBetweenOneAndFour) {
    Spa_view* s = spa();
    press(onScreen(s->_Prev_Btn));  // dimmed on page 1
    lift();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(tapSounds(), 0);

    for (int to = 2; to <= 4; ++to) {
        SCOPED_TRACE(to);
        press(onScreen(s->_Next_Btn));
        EXPECT_EQ(page(), to);
        EXPECT_EQ(tapSounds(), to - 1);
        EXPECT_EQ(s->_Next_Btn->getNumberOfRunningActions(), 1);  // its pulse
        EXPECT_EQ(s->_Prev_Btn->getOpacity(), 255);
        lift();
        advance(0.5);
        expectAt(s->_Tool_Tray->getPosition(), {-768.0f * static_cast<float>(to - 1), 0});
    }
    EXPECT_EQ(s->_Next_Btn->getOpacity(), 150);
    press(onScreen(s->_Next_Btn));  // a fourth press does nothing
    lift();
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(tapSounds(), 3);

    turnTo(1);
    EXPECT_EQ(s->_Prev_Btn->getOpacity(), 150);
    EXPECT_EQ(s->_Next_Btn->getOpacity(), 255);
    expectAt(s->_Tool_Tray->getPosition(), {0, 0});
}

TEST_F(Spa, NoPagingWhileTheTraySlides) {
    Spa_view* s = spa();
    press(onScreen(s->_Next_Btn));
    lift();
    advance(0.2);
    press(onScreen(s->_Next_Btn));  // still bright, but the tray is moving
    lift();
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(tapSounds(), 1);
    advance(0.5);
    expectAt(s->_Tool_Tray->getPosition(), {-768, 0});
    press(onScreen(s->_Next_Btn));  // at rest again
    EXPECT_EQ(page(), 3);
}

TEST_F(Spa, APressOnADimmedArrowGoesOnToTheTray) {
    // The top of the dimmed previous arrow overlaps the invisible soap icon.
    press(spa()->convertToWorldSpace({65, 100}));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(spa()->_Selected_Tool, 1);
}

// --- picking, holding, putting back ---------------------------------------------------------------------

// A tool as the player takes it: the piece pressed, the id held, the held tool's place from the
// finger when picked and while moving, and the tray piece that empties meanwhile.
struct ToolCase {
    const char* name;
    int page;
    std::function<Sprite*(Spa_view&)> pressed;
    int id;
    int held;
    Vec2 atPick;
    Vec2 atMove;
    std::function<Sprite*(Spa_view&)> emptied;
};

Sprite* trayIcon(Spa_view& s, int i) { return s._P_Tool[i]; }

const ToolCase kTools[] = {
    {"soap", 1, [](Spa_view& s) { return s._P_Tool_1B; }, 1, 1, {0, 30}, {0, 30}, [](Spa_view& s) { return s._P_Tool_1B; }},
    {"soap through its invisible icon", 1, [](Spa_view& s) { return trayIcon(s, 1); }, 1, 1, {0, 30}, {0, 30},
     [](Spa_view& s) { return s._P_Tool_1B; }},
    {"shower of page 1", 1, [](Spa_view& s) { return trayIcon(s, 2); }, 2, 2, {-50, 0}, {-50, 0}, [](Spa_view& s) { return trayIcon(s, 2); }},
    {"steamer", 2, [](Spa_view& s) { return trayIcon(s, 4); }, 4, 4, {0, 0}, {0, 0}, [](Spa_view& s) { return trayIcon(s, 4); }},
    {"pimple tool", 2, [](Spa_view& s) { return trayIcon(s, 5); }, 5, 5, {-60, -25}, {-60, -25}, [](Spa_view& s) { return trayIcon(s, 5); }},
    {"tweezers", 2, [](Spa_view& s) { return trayIcon(s, 6); }, 6, 6, {-75, -25}, {75, -25}, [](Spa_view& s) { return trayIcon(s, 6); }},
    {"mask brush from the bowl", 3, [](Spa_view& s) { return trayIcon(s, 7); }, 7, 7, {0, 0}, {0, 0}, [](Spa_view& s) { return s._P_Tool_7_2; }},
    {"mask brush itself", 3, [](Spa_view& s) { return s._P_Tool_7_2; }, 7, 7, {0, 0}, {0, 0}, [](Spa_view& s) { return s._P_Tool_7_2; }},
    {"shower of page 3", 3, [](Spa_view& s) { return trayIcon(s, 8); }, 8, 8, {-50, 0}, {-50, 0}, [](Spa_view& s) { return trayIcon(s, 8); }},
    {"left eye pad", 4, [](Spa_view& s) { return s._P_Tool_10_2A; }, 101, 10, {0, 0}, {0, 0}, [](Spa_view& s) { return s._P_Tool_10_2A; }},
    {"right eye pad", 4, [](Spa_view& s) { return s._P_Tool_10_2B; }, 102, 10, {0, 0}, {0, 0}, [](Spa_view& s) { return s._P_Tool_10_2B; }},
    {"shower of page 4", 4, [](Spa_view& s) { return trayIcon(s, 11); }, 11, 11, {-50, 0}, {-50, 0}, [](Spa_view& s) { return trayIcon(s, 11); }},
};

class EveryTool : public SpaTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(EveryTool, IsPickedHeldOverTheFaceAndPutBack) {
    const ToolCase& tool = GetParam();
    turnTo(tool.page);
    clearTrace();
    Spa_view& s = *spa();
    Sprite* held = s._Use_Tool[tool.held];

    const Vec2 finger = onScreen(tool.pressed(s));
    press(finger);
    EXPECT_EQ(s._Selected_Tool, tool.id);
    EXPECT_EQ(tapSounds(), 1);
    EXPECT_EQ(tool.emptied(s)->getOpacity(), 0);
    expectAt(held->getPosition(), toCharacter(finger) + tool.atPick);
    if (tool.held == 7) {
        EXPECT_EQ(s._P_Tool[7]->getOpacity(), 255);  // the bowl stays
    }

    dragTo(faceCentre());
    ASSERT_EQ(s._Selected_Tool, tool.id);
    expectAt(held->getPosition(), toCharacter(faceCentre()) + tool.atMove);
    const bool shower = tool.id == 2 || tool.id == 8 || tool.id == 11;
    if (shower) {  // the spray sits 165 above the finger, in the layer's space
        const Vec2 onFace = s.convertToNodeSpace(faceCentre());
        expectAt(s._Shower_Particle->getPosition(), onFace + Vec2(-70, 165));
    }

    lift();
    EXPECT_EQ(s._Selected_Tool, 0);
    expectParked(held);
    EXPECT_EQ(tool.emptied(s)->getOpacity(), 255);
    EXPECT_EQ(s._Bg->getNumberOfRunningActions(), 1);  // the input pause
    if (shower) expectParked(s._Shower_Particle);
    if (tool.id == 5 || tool.id == 6) expectParked(s._Tool_Tip);
}

INSTANTIATE_TEST_SUITE_P(Spa, EveryTool, ::testing::ValuesIn(kTools), [](const auto& test) {
    std::string name;
    for (const char* c = test.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

TEST_F(Spa, AShowerPickedPutsItsSprayAboveTheFinger) {
    const Vec2 finger = onScreen(spa()->_P_Tool[2]);
    press(finger);
    expectAt(spa()->_Shower_Particle->getPosition(), spa()->convertToNodeSpace(finger) + Vec2(-70, 175));
}

TEST_F(Spa, ALockedTowelCannotBePickedAnUnlockedOneCan) {
    Spa_view* s = spa();
    for (int page : {1, 3, 4}) {
        SCOPED_TRACE(page);
        turnTo(page);
        clearTrace();
        const int towel = page == 1 ? 3 : page == 3 ? 9 : 12;
        press(onScreen(s->_P_Tool[towel]));
        EXPECT_EQ(s->_Selected_Tool, 0);
        EXPECT_EQ(tapSounds(), 0);
        lift();

        // A wet face unlocks it; here the icon is simply lit.
        s->_P_Tool[towel]->setOpacity(255);
        const Vec2 finger = onScreen(s->_P_Tool[towel]);
        press(finger);
        EXPECT_EQ(s->_Selected_Tool, towel);
        EXPECT_EQ(s->_P_Tool[towel]->getOpacity(), 0);
        expectAt(s->_Use_Tool[towel]->getPosition(), toCharacter(finger));
        dragTo(faceCentre());
        expectAt(s->_Use_Tool[towel]->getPosition(), toCharacter(faceCentre()));
        lift();
        EXPECT_EQ(s->_Selected_Tool, 0);
        EXPECT_EQ(s->_P_Tool[towel]->getOpacity(), 255);
        expectParked(s->_Use_Tool[towel]);
        pauseEnds();
    }
}

TEST_F(Spa, NothingIsPickedDuringThePauseAfterARelease) {
    Spa_view* s = spa();
    pickDragAndLift(s->_P_Tool_1B);
    clearTrace();
    log.clear();
    advance(0.2);
    press(onScreen(s->_P_Tool[2]));
    EXPECT_EQ(s->_Selected_Tool, 0);
    EXPECT_EQ(s->_P_Tool[2]->getOpacity(), 255);
    lift();  // an end in the pause: not even the diagnostic line
    EXPECT_EQ(tapSounds(), 0);
    EXPECT_TRUE(log.lines().empty());

    advance(0.1);
    press(onScreen(s->_P_Tool[2]));
    EXPECT_EQ(s->_Selected_Tool, 2);
}

TEST_F(Spa, ASecondFingerPicksWhileAToolIsHeld) {
    Spa_view* s = spa();
    press(onScreen(s->_P_Tool[2]), 0);
    dragTo(faceCentre(), 4, 0);

    // A second finger on an empty spot takes the held shower under it.
    press(fromCharacter({500, 400}), 1);
    EXPECT_EQ(s->_Selected_Tool, 2);
    expectAt(s->_Use_Tool[2]->getPosition(), Vec2(500, 400) + Vec2(-50, 0));

    // A third on the soap picks the soap, and the shower goes back to the tray first.
    press(onScreen(s->_P_Tool_1B), 2);
    EXPECT_EQ(s->_Selected_Tool, 1);
    expectParked(s->_Use_Tool[2]);
    EXPECT_EQ(s->_P_Tool[2]->getOpacity(), 255);
    lift(2);  // puts the soap back
    expectParked(s->_Use_Tool[1]);
    EXPECT_EQ(s->_P_Tool_1B->getOpacity(), 255);
}

TEST_F(Spa, EveryTouchEndOutsideAPauseLogsWhereItLiftedOnTheCharacter) {
    press(faceCentre());
    lift();
    press(fromCharacter({300, 600}));
    dragTo(fromCharacter({520, 598}));
    lift();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"_T6_Hairdirt[0]->setPosition(Vec2(409,507));",
                                                    "_T6_Hairdirt[0]->setPosition(Vec2(520,598));"}));

    pickDragAndLift(spa()->_P_Tool_1B);  // a release logs too
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
}  // namespace gametest
