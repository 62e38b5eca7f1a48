// Menus of image buttons.
//
// A menu is a full-window, layer-like node (positioned by its lower-left corner; by default at
// the window centre) holding image buttons. It claims and swallows a touch that begins on a
// visible, enabled button of a visible menu (front-most button first, each tested in its own
// rect: its normal picture's size); the button shows its selected picture while the finger is on
// it and is activated (its callback called with it) when the touch ends on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/sprite.h"

namespace engine {

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(MenuItemImage* sender)>;

    // A button of the pictures `normal` and `selected`; its content size is the normal picture's.
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);

    // Replaces the normal picture node (the button's content size becomes its size).
    void setNormalImage(Sprite* image);
    Sprite* getNormalImage() const { return normal_; }
    void setSelectedImage(Sprite* image);
    Sprite* getSelectedImage() const { return selected_; }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return isSelected_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }

    // Calls the callback (when enabled).
    void activate();
    // Shows the selected / the normal picture.
    void selected();
    void unselected();
    // The button's own rect in its parent's space, unscaled (for layout).
    Rect rect() const;

protected:
    MenuItemImage() { setAnchorPoint({0.5f, 0.5f}); }

private:
    Sprite* normal_ = nullptr;    // children of the button
    Sprite* selected_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool isSelected_ = false;
};

class Menu : public Layer {
public:
    // A menu holding `items`, added in that order (later items lie on top).
    static Menu* create(const std::vector<MenuItemImage*>& items);
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    Menu() = default;

private:
    MenuItemImage* itemAt(const Touch* touch) const;
    MenuItemImage* tracked_ = nullptr;  // the button under the finger of the claimed touch
    int trackedTouch_ = -1;
    bool enabled_ = true;
};

}  // namespace engine
