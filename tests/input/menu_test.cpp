// Menus of image buttons over a screen that listens to all touches: which taps press which
// button, and which ones the screen still gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/menu.h"
#include "support/engine_test.h"
#include "support/pictures.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

std::string idsOf(const std::vector<Touch*>& touches) {
    std::string out;
    for (const Touch* t : touches) out += (out.empty() ? "" : ",") + std::to_string(t->getId());
    return out;
}

// A screen whose touch switch is on: it writes down every batch it gets.
class Activity : public Layer {
public:
    static Activity* create(Journal* journal) {
        auto* a = new Activity(journal);
        a->init();
        a->setTouchEnabled(true);
        a->autorelease();
        return a;
    }
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override { journal_->push_back("began " + idsOf(t)); }
    void onTouchesMoved(const std::vector<Touch*>& t, Event*) override { journal_->push_back("moved " + idsOf(t)); }
    void onTouchesEnded(const std::vector<Touch*>& t, Event*) override { journal_->push_back("ended " + idsOf(t)); }

private:
    explicit Activity(Journal* journal) : journal_(journal) {}
    Journal* journal_;
};

// Registers a w × h picture under `name` so that buttons can be made of it.
std::string picture(const std::string& name, int w, int h) {
    TextureCache::shared().add(name, enginetest::solidTexture(name, w, h));
    return name;
}

bool drawn(const Director* director, const Node* node) {
    const auto nodes = director->drawList().nodesInOrder();
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

class MenuTest : public enginetest::EngineTest {
protected:
    // A running scene holding the activity; returns it.
    Activity* runActivity() {
        activity = Activity::create(&journal);
        Scene* scene = Scene::create();
        scene->addChild(activity);
        run(scene);
        return activity;
    }
    // A button that writes its tag when it is activated.
    MenuItemImage* button(const std::string& normal, const std::string& selected, int tag) {
        MenuItemImage* item = MenuItemImage::create(normal, selected, [this](MenuItemImage* sender) {
            journal.push_back("pressed " + std::to_string(sender->getTag()));
        });
        item->setTag(tag);
        return item;
    }
    Journal journal;
    Activity* activity = nullptr;
};

// The settings overlay of an activity: three buttons at one point, the settings button (added
// last) on top, the other two hidden and disabled until the panel unfolds.
TEST_F(MenuTest, TheSettingsPanelsTopVisibleEnabledButtonTakesTheTap) {
    runActivity();
    MenuItemImage* items[3];
    for (int i = 0; i < 3; ++i) {
        const std::string file = picture("setting_" + std::to_string(i + 1) + ".png", 80, 80);
        items[i] = button(file, file, 101 + i);
        items[i]->setPosition(384, 512);
        if (i > 0) {
            items[i]->setVisible(false);
            items[i]->setEnabled(false);
        }
    }
    Menu* menu = Menu::create({items[2], items[1], items[0]});
    menu->setPosition(0, 0);
    Layer* panel = Layer::create();
    panel->addChild(menu);
    panel->setPosition(-320, 440);
    activity->addChild(panel, 100);
    frame();

    tap({64, 952});        // the settings button's centre on the screen
    tap({104, 992});       // its upper-right corner: edges count
    tap({105, 952});       // just beside it: the activity gets it
    EXPECT_EQ(journal, (Journal{"pressed 101", "pressed 101", "began 0", "ended 0"}));

    journal.clear();
    for (int i : {1, 2}) {
        items[i]->setVisible(true);
        items[i]->setEnabled(true);
    }
    tap({64, 952});  // all three there: the settings button is still on top
    items[0]->setVisible(false);
    tap({64, 952});  // then the level button (added after the sound button)
    items[1]->setEnabled(false);
    tap({64, 952});  // a disabled one is passed over
    items[2]->setVisible(false);
    tap({64, 952});  // nothing left: the activity gets it
    EXPECT_EQ(journal, (Journal{"pressed 101", "pressed 102", "pressed 103", "began 0", "ended 0"}));
}

TEST_F(MenuTest, ABatchWithASwallowedAndAFreeTouchReachesTheScreenWithTheFreeOneOnly) {
    runActivity();
    MenuItemImage* item = button(picture("button.png", 100, 100), "", 7);
    item->setPosition(-284, -412);  // the menu sits at the window centre: this is (100, 100)
    activity->addChild(Menu::create({item}));
    frame();

    touches(TouchPhase::Began, {{0, {100, 100}}, {1, {500, 500}}});
    touches(TouchPhase::Moved, {{0, {110, 110}}, {1, {510, 510}}});
    touches(TouchPhase::Moved, {{0, {120, 120}}});  // the button's finger alone: no empty batch
    touches(TouchPhase::Ended, {{0, {120, 120}}, {1, {510, 510}}});
    EXPECT_EQ(journal, (Journal{"began 1", "moved 1", "pressed 7", "ended 1"}));
}

TEST_F(MenuTest, AMenuTakenOffScreenDuringATouchTakesTheNextFinger) {
    runActivity();
    MenuItemImage* item = button(picture("button.png", 100, 100), "", 7);
    item->setPosition(-284, -412);  // (100, 100) on the screen
    Menu* menu = Menu::create({item});
    activity->addChild(menu);
    frame();

    touches(TouchPhase::Began, {{0, {100, 100}}});
    RefPtr<Menu> kept = menu;
    menu->removeFromParent(false);  // the panel folds away while the finger is down
    touches(TouchPhase::Ended, {{0, {100, 100}}});  // the menu never sees this end
    EXPECT_FALSE(item->isSelected());
    activity->addChild(menu);
    frame();

    touches(TouchPhase::Began, {{1, {100, 100}}});
    touches(TouchPhase::Ended, {{1, {100, 100}}});
    EXPECT_EQ(journal, (Journal{"pressed 7"}));
}

TEST_F(MenuTest, AButtonShowsItsSelectedPictureAndActsOnlyWhenReleasedOverIt) {
    runActivity();
    MenuItemImage* left = button(picture("left.png", 100, 100), picture("left_down.png", 100, 100), 1);
    MenuItemImage* right = button(picture("right.png", 100, 100), picture("right_down.png", 100, 100), 2);
    Menu* menu = Menu::create({left, right});
    menu->setPosition(0, 0);
    left->setPosition(200, 200);
    right->setPosition(400, 200);
    activity->addChild(menu);
    frame();

    touches(TouchPhase::Began, {{0, {200, 200}}});
    EXPECT_TRUE(left->isSelected());
    EXPECT_TRUE(drawn(director, left->getSelectedImage()));
    EXPECT_FALSE(drawn(director, left->getNormalImage()));
    touches(TouchPhase::Moved, {{0, {400, 200}}});  // onto the other button: neither is pressed
    EXPECT_FALSE(left->isSelected());
    EXPECT_FALSE(right->isSelected());
    EXPECT_TRUE(drawn(director, left->getNormalImage()));
    touches(TouchPhase::Moved, {{0, {210, 190}}});  // back again
    EXPECT_TRUE(left->isSelected());
    touches(TouchPhase::Ended, {{0, {210, 190}}});
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(journal, Journal{"pressed 1"});

    journal.clear();
    touches(TouchPhase::Began, {{0, {200, 200}}});
    touches(TouchPhase::Ended, {{0, {400, 200}}});  // released over the other one
    touches(TouchPhase::Began, {{0, {200, 200}}});
    touches(TouchPhase::Cancelled, {{0, {200, 200}}});
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(left->isSelected());
    EXPECT_FALSE(right->isSelected());
}

TEST_F(MenuTest, HiddenDisabledOrShrunkButtonsLetTheTouchThrough) {
    struct Case {
        const char* what;
        std::function<void(Layer* holder, Menu*, MenuItemImage*)> change;
    };
    const Case cases[] = {
        {"button hidden", [](Layer*, Menu*, MenuItemImage* b) { b->setVisible(false); }},
        {"button disabled", [](Layer*, Menu*, MenuItemImage* b) { b->setEnabled(false); }},
        {"button scaled to 0", [](Layer*, Menu*, MenuItemImage* b) { b->setScale(0); }},
        {"menu hidden", [](Layer*, Menu* m, MenuItemImage*) { m->setVisible(false); }},
        {"menu disabled", [](Layer*, Menu* m, MenuItemImage*) { m->setEnabled(false); }},
        {"menu's parent hidden", [](Layer* h, Menu*, MenuItemImage*) { h->setVisible(false); }},
    };
    const std::string file = picture("button.png", 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runActivity();
        MenuItemImage* item = button(file, "", 7);
        Menu* menu = Menu::create({item});  // at the window centre, so the button is at (384, 512)
        Layer* holder = Layer::create();
        holder->addChild(menu);
        activity->addChild(holder);
        frame();
        tap({384, 512});
        EXPECT_EQ(journal, Journal{"pressed 7"});

        journal.clear();
        c.change(holder, menu, item);
        tap({384, 512});
        EXPECT_EQ(journal, (Journal{"began 0", "ended 0"}));
        journal.clear();
    }
}

TEST_F(MenuTest, AButtonIsHitInsideItsOwnScaledAndTurnedRect) {
    runActivity();
    MenuItemImage* item = button(picture("wide.png", 100, 50), "", 3);
    item->setPosition(-84, -112);  // (300, 400) on the screen
    item->setScale(2);
    item->setRotation(90);  // 200 x 100 turned upright: x 250..350, y 300..500
    activity->addChild(Menu::create({item}));
    frame();

    struct Probe {
        Vec2 at;
        bool hit;
    };
    for (const Probe& p : {Probe{{300, 400}, true}, Probe{{349, 499}, true}, Probe{{251, 301}, true},
                           Probe{{351, 400}, false}, Probe{{300, 501}, false}, Probe{{390, 400}, false}}) {
        journal.clear();
        tap(p.at);
        EXPECT_EQ(journal.size() == 1 && journal[0] == "pressed 3", p.hit) << p.at.x << "," << p.at.y;
    }
}

TEST_F(MenuTest, ANewNormalPictureGivesTheButtonItsSize) {
    runActivity();
    MenuItemImage* sound = button(picture("setting_3.png", 80, 80), "setting_3.png", 103);
    Menu* menu = Menu::create({sound});
    menu->setPosition(0, 0);
    sound->setPosition(384, 512);
    activity->addChild(menu);
    const RefPtr<Sprite> old = sound->getNormalImage();  // kept to look at after it leaves
    Sprite* selected = sound->getSelectedImage();

    sound->setNormalImage(Sprite::create(picture("Setting_3_off.png", 160, 40)));
    frame();
    EXPECT_EQ(sound->getContentSize(), Size(160, 40));
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(sound->getNormalImage()->getParent(), sound);
    EXPECT_EQ(sound->getNormalImage()->getPictureFile(), "Setting_3_off.png");
    EXPECT_EQ(sound->getSelectedImage(), selected);
    EXPECT_EQ(sound->getNormalImage()->getWorldBoundingBox(), Rect(304, 492, 160, 40));
    tap({460, 512});  // inside the new picture, outside the old one
    tap({384, 540});  // inside the old one only
    EXPECT_EQ(journal, (Journal{"pressed 103", "began 0", "ended 0"}));

    // A picture that already lives elsewhere is refused.
    Sprite* elsewhere = Sprite::create("setting_3.png");
    activity->addChild(elsewhere);
    log.clear();
    sound->setNormalImage(elsewhere);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(sound->getContentSize(), Size(160, 40));
    EXPECT_EQ(elsewhere->getParent(), activity);
}

}  // namespace
