/*
 * Drives three menu buttons that are stacked on one spot, spread out and gather again. Their
 * callbacks all enter settingAction, which picks a branch by tag, and _Panel_Open tells it whether
 * a settings press folds or unfolds. While buttons move or show a press, disablePanel holds back
 * the level and sound buttons until the kEnablePanelKey timer calls enablePanel. That timer is
 * cancelled before it is set anew, so the wait counts from the latest press.
 */
#include "menus/SettingPanel.h"

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/SceneIdioms.h"
#include "engine/log.h"
#include "menus/Level_Screen.h"

using namespace engine;

namespace {

constexpr const char* kButtonPattern = "setting_%d.png";
// Counted in the panel's own space, so the panel's position shifts it: kOverActivity's (-320, 440)
// brings the buttons to 384 - 320 = 64 and 512 + 440 = 952.
constexpr Vec2 kButtonsAt{384, 512};
constexpr int kSettingTag = 101;
constexpr int kLevelTag = 102;
constexpr int kSoundTag = 103;

constexpr const char* kEnablePanelKey = "enablePanel";
// The slower button travels for 0.2 s, so both have stopped before they take presses.
constexpr float kEnableAfterUnfold = 0.5f;
// Matches the length of the press effect, three steps of kJellySeconds.
constexpr float kEnableAfterPress = 0.3f;
constexpr const char* kNavigationKey = "navigationLevel";
// Leaves the 0.3 s press effect time to finish before the scene changes.
constexpr float kNavigationDelay = 0.5f;
constexpr double kMoveSecondsPerStep = 0.1;  // button i moves for i × 0.1 s
constexpr float kJellySeconds = 0.1f;
constexpr double kJellySquash = 0.9;

}  // namespace

SettingPanel* SettingPanel::create() { return createScreen<SettingPanel>(); }
Scene* SettingPanel::createScene() { return createScreenScene<SettingPanel>(); }

SettingPanel* SettingPanel::addTo(Layer* screen, const Placement& placement) {
    SettingPanel* panel = create();
    if (!panel) return nullptr;
    screen->addChild(panel, placement.z);
    if (placement.globalZ) panel->setGlobalZOrder(*placement.globalZ);
    panel->setPosition(fitPoint(placement.at));
    // Must come after create, because init sets kRightward itself and would overwrite an earlier
    // value.
    panel->_Open_Direction = placement.openDirection;
    return panel;
}

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    scheduleOnce([this] { enableKeypad(); }, kKeypadRestSeconds, kEnableKeypadKey);
    registerKeypadListener(this);
    _Open_Direction = kRightward;
    _Panel_Open = 0;

    // The index fixes picture, tag and role together: i = 2 gives setting_3.png, tag 103 and the
    // sound button. The three tags must therefore stay consecutive and in this order.
    for (int i = 0; i < 3; ++i) {
        const std::string picture = numberedPicture(kButtonPattern, i + 1);
        _Setting_Item[i] = MenuItemImage::create(picture, picture, [this](MenuItemImage* b) { settingAction(b); });
        _Setting_Item[i]->setScale(fitScaleMean());
        _Setting_Item[i]->setTag(kSettingTag + i);
        _Setting_Item[i]->setPosition(fitPoint(kButtonsAt));
        if (i > 0) {
            _Setting_Item[i]->setVisible(false);
            _Setting_Item[i]->setEnabled(false);
        }
    }
    // Added last on top: the settings button hides the other two while they lie under it.
    _Setting_Menu = Menu::create({_Setting_Item[2], _Setting_Item[1], _Setting_Item[0]});
    // With the menu at the panel's origin, the items' positions read as positions in the panel.
    _Setting_Menu->setPosition(0, 0);
    addChild(_Setting_Menu, 0);
    _Setting_Item[2]->setNormalImage(Sprite::create(isMusicOn ? kSoundOn : kSoundOff));
    disablePanel();
    return true;
}

void SettingPanel::settingAction(MenuItemImage* sender) {
    switch (sender->getTag()) {
        case kSettingTag:
            playEffect(kTapSound);
            log("setting");
            jellyEffect(_Setting_Item[0]);
            if (_Panel_Open == 1) fold();
            else unfold();
            break;
        case kLevelTag:
            playEffect(kTapSound);
            log("level");
            disablePanel();
            unschedule(kEnablePanelKey);
            scheduleOnce([this] { enablePanel(); }, kEnableAfterPress, kEnablePanelKey);
            jellyEffect(_Setting_Item[1]);
            scheduleOnce([this] { navigationLevel(); }, kNavigationDelay, kNavigationKey);
            break;
        case kSoundTag:
            log("sound");
            jellyEffect(_Setting_Item[2]);
            if (!isMusicOn) {
                _Setting_Item[2]->setNormalImage(Sprite::create(kSoundOn));
                GameApplication::setMusicStatus(1.0f);
            } else {
                playEffect(kTapSound);  // heard before the volumes drop
                _Setting_Item[2]->setNormalImage(Sprite::create(kSoundOff));
                GameApplication::setMusicStatus(0.0f);
            }
            disablePanel();
            unschedule(kEnablePanelKey);
            scheduleOnce([this] { enablePanel(); }, kEnableAfterPress, kEnablePanelKey);
            break;
        default:
            break;
    }
}

void SettingPanel::fold() {
    _Panel_Open = 0;
    disablePanel();
    // The settings button marks the folded place, and neither fold nor unfold moves it. Hide runs
    // last below, so each button is seen sliding back before it vanishes.
    const Vec2 home = _Setting_Item[0]->getPosition();
    for (int i = 1; i <= 2; ++i) {
        _Setting_Item[i]->stopAllActions();
        _Setting_Item[i]->runAction(Sequence::create(
            MoveTo::create(static_cast<float>(i * kMoveSecondsPerStep), home), Hide::create()));
    }
}

void SettingPanel::unfold() {
    playEffect(kTapSound);
    _Panel_Open = 1;
    disablePanel();
    // Without this an older timer could enable the buttons too early: unfolded at 0 s, folded at
    // 0.2 s and unfolded again at 0.3 s, they would take presses at 0.5 s instead of 0.8 s.
    unschedule(kEnablePanelKey);
    scheduleOnce([this] { enablePanel(); }, kEnableAfterUnfold, kEnablePanelKey);
    const Vec2 home = _Setting_Item[0]->getPosition();
    for (int i = 1; i <= 2; ++i) {
        const Size size = _Setting_Item[i]->getContentSize();  // the picture's, before any scale
        // Button i lands i picture sizes from home, so the buttons line up without gaps if their
        // pictures are equal. With a width of 100 and a fit of 1, they stand 100 and 200 to the
        // right.
        const Vec2 target = _Open_Direction == kDownward
                                ? Vec2{home.x, home.y - size.height * i * fitScaleY()}
                                : Vec2{home.x + size.width * i * fitScaleX(), home.y};
        // A fold still running would end in Hide and take the button away again after Show.
        _Setting_Item[i]->stopAllActions();
        _Setting_Item[i]->runAction(Sequence::create(
            Show::create(), MoveTo::create(static_cast<float>(i * kMoveSecondsPerStep), target)));
    }
}

// The targets are absolute scales, so repeated presses do not add up. With a fit of 1 the node
// goes to (0.9, 1), then (1, 0.9), then back to 1, the scale init gave it.
void SettingPanel::jellyEffect(Node* node) {
    node->runAction(Sequence::create(
        ScaleTo::create(kJellySeconds, timesFit(kJellySquash, fitScaleX()), fitScaleY()),
        ScaleTo::create(kJellySeconds, fitScaleX(), timesFit(kJellySquash, fitScaleY())),
        ScaleTo::create(kJellySeconds, fitScaleMean())));
}

void SettingPanel::enablePanel() {
    _Setting_Item[1]->setEnabled(true);
    _Setting_Item[2]->setEnabled(true);
}

void SettingPanel::disablePanel() {
    _Setting_Item[1]->setEnabled(false);
    _Setting_Item[2]->setEnabled(false);
}

void SettingPanel::navigationLevel() { goToScreen<Level_Screen>(); }

void SettingPanel::enableKeypad() { setKeyboardEnabled(true); }

void SettingPanel::enableAll() {
    for (MenuItemImage* item : _Setting_Item) item->setEnabled(true);
}

// Takes in the settings button too, unlike disablePanel, so the panel can be neither folded nor
// unfolded by a press until enableAll.
void SettingPanel::disableAll() {
    for (MenuItemImage* item : _Setting_Item) item->setEnabled(false);
}

void SettingPanel::hidePanel() {
    for (MenuItemImage* item : _Setting_Item) item->setVisible(false);
}

// Shows all three whatever _Panel_Open says, and leaves that flag and the enabled states as they
// are.
void SettingPanel::showPanel() {
    for (MenuItemImage* item : _Setting_Item) item->setVisible(true);
}

void SettingPanel::onKeyReleased(KeyCode key, Event*) {
    if (!isBackKey(key)) return;
    setKeyboardEnabled(false);
    goToScreen<Level_Screen>();
}
