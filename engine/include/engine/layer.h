// Scenes and layers: full-window nodes positioned by their lower-left corner, scaling and
// rotating about their centre.
#pragma once

#include <vector>

#include "engine/event.h"
#include "engine/event_listeners.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "engine/touch.h"

namespace engine {

// The root of what is on screen. Its content size is the design size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // The class name of the scene's first child (the game's screen layer), or "Scene".
    std::string contentClassName() const;

protected:
    Scene() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // The touch switch: on registers an all-at-once touch listener of the layer's own that calls
    // the three touch handlers below; off removes it. Setting the value it has does nothing.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    // The keyboard switch: it governs the layer's stored keyboard listener. Switching on removes
    // the stored listener and registers a fresh one of the layer's own calling onKeyReleased;
    // switching off removes the stored listener. Setting the value it has does nothing (so a
    // listener stored while the switch is off stays registered when it is switched off).
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyboardEnabled_; }
    // Stores `listener` (already registered by the caller) as the layer's keyboard listener.
    void setKeyboardListener(EventListener* listener);
    EventListener* keyboardListener() const { return keyboardListener_.get(); }

    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

protected:
    Layer() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);

private:
    bool touchEnabled_ = false;
    bool keyboardEnabled_ = false;
    RefPtr<EventListener> touchListener_;
    RefPtr<EventListener> keyboardListener_;
};

}  // namespace engine
