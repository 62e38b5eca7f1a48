// Menus of image buttons.
//
// A menu is a full-window, layer-like node (positioned by its lower-left corner; by default at
// the window centre) holding image buttons. It claims and swallows a touch that begins on a
// visible, enabled button of a visible, enabled menu whose ancestors are visible too; the
// front-most button (the one added last, among equal z-orders) is tried first, each in its own
// rect: (0, 0, its normal picture's size) in the button's space, so its scale and rotation count
// and a button scaled to 0 is never hit. The pressed button shows its selected picture while the
// finger is on it and is activated (its callback called with it) when the touch ends on that
// same button. One finger at a time works a menu: another finger that lands on a button while
// one is pressed is swallowed and ignored.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/sprite.h"

namespace engine {

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(MenuItemImage* sender)>;

    // A button of the pictures `normal` and `selected` (an empty name: no selected picture);
    // its content size is the normal picture's. The anchor is the centre.
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);

    // Replaces the normal picture by `image`, a picture node without a parent (one that has a
    // parent is refused with a log line). The button's content size becomes the picture's size;
    // position, scale, tag, enable and visibility of the button stay.
    void setNormalImage(Sprite* image);
    Sprite* getNormalImage() const { return normal_; }
    // Replaces the selected picture (same rules; null removes it, the normal one then stays
    // shown while pressed).
    void setSelectedImage(Sprite* image);
    Sprite* getSelectedImage() const { return selected_; }

    // A disabled button takes no touches and its activate() does nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return isSelected_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }

    // Calls the callback with this button (when enabled). The callback may replace itself,
    // remove the button or its menu.
    void activate();
    // Shows the selected / the normal picture.
    void selected();
    void unselected();
    // The button's own rect in its parent's space, unscaled (for layout).
    Rect rect() const;

protected:
    MenuItemImage() { setAnchorPoint({0.5f, 0.5f}); }
    template <class T, class... Args>
    friend T* create(Args&&... args);

private:
    // Installs `image` in `slot` (removing the picture it held) and refreshes what is shown.
    bool replacePicture(Sprite*& slot, Sprite* image);
    void showState();

    Sprite* normal_ = nullptr;    // children of the button
    Sprite* selected_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool isSelected_ = false;
};

class Menu : public Layer {
public:
    // A menu holding `items` (null entries are skipped), added at z-order 0 in that order, so
    // later items lie on top.
    static Menu* create(const std::vector<MenuItemImage*>& items);
    bool init() override;

    // A disabled menu takes no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Leaving the running scene forgets the pressed button and its finger (that touch's end
    // never comes): the button shows its normal picture, and the next finger works the menu.
    void onExit() override;

protected:
    Menu() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);

private:
    // The front-most visible, enabled button under the touch, or null.
    MenuItemImage* itemAt(const Touch* touch) const;
    bool takesTouches() const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);

    RefPtr<MenuItemImage> pressed_;  // the button the tracked touch began on
    int pressedTouch_ = -1;          // that touch's id
    bool enabled_ = true;
};

}  // namespace engine
