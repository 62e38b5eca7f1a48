/*
 * Gives scenes and layers a window-sized content area and lets a layer switch touch and keyboard
 * input on or off. Each switch builds a listener that forwards to the layer's own handlers,
 * registers it with the director's dispatcher and keeps a reference, so that switching off can
 * remove it again. The handler bodies here are empty.
 */
#include "engine/layer.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"

namespace engine {

namespace {
void makeFullWindow(Node& n) {
    // Position (0, 0) then puts the node's origin corner, not its centre, on the parent's origin;
    // the centred anchor still serves as the pivot for rotation and scale.
    n.setIgnoreAnchorPointForPosition(true);
    n.setAnchorPoint({0.5f, 0.5f});
    n.setContentSize(Director::getInstance()->getWinSize());
}
}  // namespace

Scene* Scene::create() { return engine::create<Scene>(); }

bool Scene::init() {
    makeFullWindow(*this);
    return true;
}

std::string Scene::contentClassName() const {
    // Children are kept sorted by local z, so front() is the lowest one; an empty scene reports
    // its own type.
    const auto& children = getChildren();
    return children.empty() ? typeName() : children.front()->typeName();
}

Layer* Layer::create() { return engine::create<Layer>(); }

bool Layer::init() {
    makeFullWindow(*this);
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    if (touchListener_) {
        dispatcher.removeEventListener(touchListener_.get());
        touchListener_.reset();
    }
    if (!enabled) return;
    auto* listener = EventListenerTouchAllAtOnce::create();
    // The lambdas hold a bare `this`, which relies on ~Node() removing the node's listeners from
    // the dispatcher.
    listener->onTouchesBegan = [this](const auto& t, Event* e) { onTouchesBegan(t, e); };
    listener->onTouchesMoved = [this](const auto& t, Event* e) { onTouchesMoved(t, e); };
    listener->onTouchesEnded = [this](const auto& t, Event* e) { onTouchesEnded(t, e); };
    listener->onTouchesCancelled = [this](const auto& t, Event* e) { onTouchesCancelled(t, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
    touchListener_ = listener;
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == keyboardEnabled_) return;
    keyboardEnabled_ = enabled;
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    // A listener can be here even when switching on, because setKeyboardListener() stores one
    // without touching keyboardEnabled_.
    if (keyboardListener_) {
        dispatcher.removeEventListener(keyboardListener_.get());
        keyboardListener_.reset();
    }
    if (!enabled) return;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
    listener->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
    keyboardListener_ = listener;
}

void Layer::setKeyboardListener(EventListener* listener) { keyboardListener_ = listener; }

void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

}  // namespace engine
