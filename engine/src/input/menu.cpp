/*
 * Provides picture buttons and the menu layer that turns touches into presses on them. A button
 * holds a normal picture and an optional selected one as child sprites and shows the one that fits
 * its state. The menu tracks one finger at a time in pressed_ and pressedTouch_: a touch that
 * begins on a button selects it, moving off and back toggles the look, and lifting over the same
 * button runs its callback.
 */
#include "engine/menu.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "hit_test.h"

namespace engine {

// --- MenuItemImage ----------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    auto* item = engine::create<MenuItemImage>();
    if (!item) return nullptr;
    item->setNormalImage(Sprite::create(normal));
    if (!selected.empty()) item->setSelectedImage(Sprite::create(selected));
    item->callback_ = std::move(callback);
    return item;
}

void MenuItemImage::setNormalImage(Sprite* image) {
    if (!image) {
        log("MenuItemImage: a button cannot lose its normal picture; kept the old one");
        return;
    }
    replacePicture(normal_, image);
}

// Null is allowed here: it removes the picture, and the normal one then stays visible while
// pressed.
void MenuItemImage::setSelectedImage(Sprite* image) { replacePicture(selected_, image); }

// Swaps the sprite in `slot`, which refers to normal_ or selected_. The parent check also stops
// one sprite from filling both slots, since the first use already made it a child.
bool MenuItemImage::replacePicture(Sprite*& slot, Sprite* image) {
    if (image == slot) return false;
    if (image && image->getParent()) {
        log("MenuItemImage: picture \"%s\" already has a parent; not used", image->getPictureFile().c_str());
        return false;
    }
    if (slot) removeChild(slot);
    slot = image;
    if (image) addChild(image);
    // The button is exactly as large as its normal picture; every picture sits at its centre.
    if (normal_) setContentSize(normal_->getContentSize());
    const Size size = getContentSize();
    for (Sprite* picture : {normal_, selected_})
        if (picture) {
            picture->setAnchorPoint({0.5f, 0.5f});
            picture->setPosition(size.width / 2, size.height / 2);
        }
    // A picture swapped in during a press takes on the pressed look at once.
    showState();
    return true;
}

void MenuItemImage::showState() {
    if (selected_) selected_->setVisible(isSelected_);
    if (normal_) normal_->setVisible(!isSelected_ || !selected_);
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    const Callback callback = callback_;  // the call-back may replace itself
    callback(this);
}

void MenuItemImage::selected() {
    isSelected_ = true;
    showState();
}

void MenuItemImage::unselected() {
    isSelected_ = false;
    showState();
}

// In the parent's coordinates, without scale or rotation: position (200, 100), anchor (50, 20) and
// size 100x40 give an origin of (150, 80).
Rect MenuItemImage::rect() const {
    const Vec2 anchor = getAnchorPointInPoints();
    return {getPosition() - anchor, getContentSize()};
}

// --- Menu -------------------------------------------------------------------------------------

Menu* Menu::create(const std::vector<MenuItemImage*>& items) {
    auto* menu = engine::create<Menu>();
    if (!menu) return nullptr;
    for (MenuItemImage* item : items)
        if (item) menu->addChild(item, 0);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t, false); };
    // A cancelled touch shares the clean-up of an ended one, but the flag keeps it from activating
    // the button.
    listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t, true); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::onExit() {
    // Forgets the press, so a touch that ends after the menu has left the scene no longer matches
    // pressedTouch_ and activates nothing.
    if (pressed_ && pressed_->isSelected()) pressed_->unselected();
    pressed_.reset();
    pressedTouch_ = -1;
    Layer::onExit();
}

bool Menu::takesTouches() const { return enabled_ && input::shownWithAncestors(*this); }

// Hidden and disabled buttons are passed over, so a button underneath one can take the touch.
MenuItemImage* Menu::itemAt(const Touch* touch) const {
    const auto& children = getChildren();  // in draw order: the last one is on top
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (item && item->isVisible() && item->isEnabled() &&
            input::touchInside(*item, *touch, item->getContentSize()))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!takesTouches()) return false;
    MenuItemImage* item = itemAt(touch);
    if (!item) return false;
    // A touch on a button is always swallowed; only the first finger presses it.
    if (pressedTouch_ < 0 || pressedTouch_ == touch->getId()) {
        if (pressed_ && pressed_ != item) pressed_->unselected();
        pressed_ = item;
        pressedTouch_ = touch->getId();
        item->selected();
    }
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch->getId() != pressedTouch_ || !pressed_) return;
    // Sliding onto another button does not press that one; it only releases the look of the first.
    const bool over = takesTouches() && itemAt(touch) == pressed_.get();
    if (over == pressed_->isSelected()) return;
    if (over) pressed_->selected();
    else pressed_->unselected();
}

void Menu::onTouchEnded(Touch* touch, bool cancelled) {
    if (touch->getId() != pressedTouch_) return;
    // The press is cleared before activate because the callback may change or leave this menu; the
    // local reference keeps the button alive meanwhile.
    const RefPtr<MenuItemImage> item = std::move(pressed_);
    pressed_.reset();
    pressedTouch_ = -1;
    if (!item) return;
    if (item->isSelected()) item->unselected();
    // Tests the release point afresh, so a button hidden or disabled during the press does not
    // fire.
    if (!cancelled && takesTouches() && itemAt(touch) == item.get()) item->activate();
}

}  // namespace engine
