#include "app/SceneIdioms.h"

#include <cstdio>

#include "app/Globals.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"

using namespace engine;

namespace {
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
constexpr float kPulseSeconds = 0.2f;
constexpr double kPulseFactor = 0.9;
constexpr const char* kBackgroundShine = "bgshine.plist";
constexpr const char* kEventParticle = "New_Event_Complete.plist";
}  // namespace

float fitScaleX() {
    return screenSize.width < screenSize.height ? screenSize.width / kDesignWidth
                                                : screenSize.width / kDesignHeight;
}

float fitScaleY() {
    return screenSize.width < screenSize.height ? screenSize.height / kDesignHeight
                                                : screenSize.height / kDesignWidth;
}

float fitScaleMean() { return (fitScaleX() + fitScaleY()) / 2; }

Vec2 fitPoint(float x, float y) { return {fitScaleX() * x, fitScaleY() * y}; }

Vec2 fitPoint(Vec2 p) { return fitPoint(p.x, p.y); }

float timesFit(double k, float fit) { return static_cast<float>(k * fit); }

std::string numberedPicture(const char* pattern, int a) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a);
    return name;
}

std::string numberedPicture(const char* pattern, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

Sprite* addFittedPicture(Node* parent, const std::string& file, Vec2 at, float scaleX, float scaleY, int z) {
    Sprite* picture = Sprite::create(file);
    picture->setPosition(fitPoint(at));
    picture->setScale(scaleX, scaleY);
    parent->addChild(picture, z);
    return picture;
}

Sprite* stackInRow(ScrollView* row, const std::string& file, float& height, float gap) {
    Sprite* picture = Sprite::create(file);
    const Size size = picture->getContentSize();
    picture->setPosition(size.width / 2, height + size.height / 2);
    row->addChild(picture, 0);
    height += size.height + gap;
    return picture;
}

void registerScreenTouchListener(Layer* layer) {
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [layer](const auto& t, Event* e) { layer->onTouchesBegan(t, e); };
    listener->onTouchesMoved = [layer](const auto& t, Event* e) { layer->onTouchesMoved(t, e); };
    listener->onTouchesEnded = [layer](const auto& t, Event* e) { layer->onTouchesEnded(t, e); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
}

Vec2 toLayerPoint(const Layer* layer, const std::vector<Touch*>& touches) {
    const Touch* last = touches.back();
    const Vec2 gl = Director::getInstance()->convertToGL(last->getLocationInView());
    return layer->convertToNodeSpace(gl);
}

void logTouchMoved(Vec2 p) { log("x=%3.0f,y=%3.0f", p.x, p.y); }

std::unique_ptr<Sequence> pressPulse() {
    return Sequence::create(
        ScaleTo::create(kPulseSeconds, timesFit(kPulseFactor, fitScaleX()), timesFit(kPulseFactor, fitScaleY())),
        ScaleTo::create(kPulseSeconds, fitScaleX(), fitScaleY()));
}

std::unique_ptr<Sequence> pressPulseMean() {
    return Sequence::create(ScaleTo::create(kPulseSeconds, timesFit(kPulseFactor, fitScaleMean())),
                            ScaleTo::create(kPulseSeconds, fitScaleMean()));
}

unsigned playEffect(const char* file) {
    return AudioEngine::shared().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void addBackgroundShine(Layer* layer) {
    ParticleSystem* shine = ParticleSystem::create(kBackgroundShine);
    shine->setPosition(fitPoint(384, 512));
    shine->setScale(fitScaleMean());
    layer->addChild(shine, 0);
}

ParticleSystem* addEventParticle(Layer* layer, Vec2 position) {
    ParticleSystem* particle = ParticleSystem::create(kEventParticle);
    particle->setPosition(position);
    particle->setScale(fitScaleMean());
    layer->addChild(particle, 0);
    particle->stopSystem();
    return particle;
}

void registerKeypadListener(Layer* layer) {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [layer](KeyCode key, Event* e) { layer->onKeyReleased(key, e); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
    layer->setKeyboardListener(listener);
}

bool isBackKey(KeyCode key) { return key == KeyCode::Back; }
