/*
 * Supplies the building blocks screens share: scaling design positions to the screen, placing
 * pictures, forwarding input to a layer, pulses, sounds, emitters and the camera button. Nearly
 * everything placed here goes through the fit factors, which read screenSize at each call, so that
 * global must be set before a screen is built. The camera button combines the other helpers: a
 * press takes the photo first, then shows the flash and the sign, whose nodes are kept and reused
 * by later presses.
 */
#include "app/SceneIdioms.h"

#include <initializer_list>
#include <string_view>

#include "app/Globals.h"
#include "bridge/CommanBridge.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/photo.h"

using namespace engine;

namespace {
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
constexpr float kPulseSeconds = 0.2f;
constexpr double kPulseFactor = 0.9;
constexpr const char* kBackgroundShine = "bgshine.plist";
constexpr const char* kEventParticle = "New_Event_Complete.plist";

constexpr float kFlashSeconds = 0.3f;
constexpr Vec2 kSignBesideButton{-120, 0};  // design units from the button's centre
constexpr float kSignShowsSeconds = 1.2f;
constexpr float kSignFadesSeconds = 0.4f;
}  // namespace

// Picks the design side that matches the orientation: 768 x 1024 gives 768/768 = 1, and 1024 x 768
// gives 1024/1024 = 1. A square screen takes the second branch, and a screenSize still at (0, 0)
// gives 0.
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

// Multiplies in double and rounds to float once, at the end; a float 0.9 would already carry its
// own rounding.
float timesFit(double k, float fit) { return static_cast<float>(k * fit); }

namespace {
// `pattern` with each "%d" in turn replaced by the next of `numbers`, in plain decimal.
std::string withNumbers(std::string_view pattern, std::initializer_list<int> numbers) {
    std::string name;
    auto next = numbers.begin();
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // At the last character substr returns just that one, so a trailing "%" is copied as it
        // is. Once the numbers run out, a further "%d" stays in the name too: "P3_panel_%d_%d.png"
        // with 3 and 12 gives "P3_panel_3_12.png".
        if (pattern.substr(at, 2) == "%d" && next != numbers.end()) {
            name += std::to_string(*next++);
            // Steps over the "d"; the loop's own increment steps over the "%".
            ++at;
        } else {
            name += pattern[at];
        }
    }
    return name;
}
}  // namespace

std::string numberedPicture(const char* pattern, int a) { return withNumbers(pattern, {a}); }

std::string numberedPicture(const char* pattern, int a, int b) { return withNumbers(pattern, {a, b}); }

Sprite* addFittedPicture(Node* parent, const std::string& file, Vec2 at, float scaleX, float scaleY, int z) {
    Sprite* picture = Sprite::create(file);
    picture->setPosition(fitPoint(at));
    picture->setScale(scaleX, scaleY);
    parent->addChild(picture, z);
    return picture;
}

// With height 0 and gap 10, a 100 x 80 picture is centred at (50, 40) and height becomes 90; a 60
// high picture after it is centred at y 120 and height becomes 160.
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
    // The handlers hold a bare pointer to the layer, so the listener must not outlive it;
    // registering it against the layer below ensures that.
    listener->onTouchesBegan = [layer](const auto& t, Event* e) { layer->onTouchesBegan(t, e); };
    listener->onTouchesMoved = [layer](const auto& t, Event* e) { layer->onTouchesMoved(t, e); };
    listener->onTouchesEnded = [layer](const auto& t, Event* e) { layer->onTouchesEnded(t, e); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
}

Vec2 toLayerPoint(const Layer* layer, const std::vector<Touch*>& touches) {
    // The batch must not be empty: back() on an empty vector is undefined.
    const Touch* last = touches.back();
    const Vec2 gl = Director::getInstance()->convertToGL(last->getLocationInView());
    return layer->convertToNodeSpace(gl);
}

void logTouchMoved(Vec2 p) { log("x=%3.0f,y=%3.0f", p.x, p.y); }

// Both targets are absolute, so the node ends at the fit scale whatever its scale was when
// pressed. Use it only on nodes that rest at (fitScaleX, fitScaleY), or they would change size for
// good.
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

void addCameraButton(Layer* screen, Vec2 at, int z, PhotoFrame frame) {
    MenuItemImage* button = MenuItemImage::create(kCameraButton, kCameraButton, nullptr);
    button->setPosition(fitPoint(at));
    button->setScale(fitScaleX(), fitScaleY());
    Menu* menu = Menu::create({button});
    // The button's position is relative to its menu, so the menu sits at the origin to keep the
    // fitted position true on the screen.
    menu->setPosition(0, 0);
    screen->addChild(menu, z);

    // The flash and the sign are made at the first press, over everything the screen shows
    // (the settings overlay included); until then the screen holds the button alone.
    struct Camera {
        PhotoFrame frame;
        Sprite* flash = nullptr;
        Sprite* sign = nullptr;
    };
    // Shared ownership lets the state survive this function and carry the flash and sign from one
    // press to the next, for as long as the callback exists. The two sprites themselves are
    // children of the screen; the pointers here do not own them.
    auto camera = std::make_shared<Camera>(Camera{std::move(frame)});
    button->setCallback([camera, screen, menu, at, z](MenuItemImage* pressed) {
        playEffect(kTapSound);
        pressed->runAction(pressPulse());
        Camera& c = *camera;
        std::vector<const Node*> leftOut = c.frame.leftOut ? c.frame.leftOut() : std::vector<const Node*>{};
        // On the first press the flash and sign are still null and go into the list as such. On
        // later ones they may still be fading, and listing them keeps them out of the new photo.
        leftOut.insert(leftOut.end(), {menu, c.flash, c.sign});
        const std::optional<std::string> kept = photo::take(leftOut, c.frame.area);

        if (!c.flash) {
            c.flash = Sprite::create(kCameraFlash);
            // Anchored at its lower left corner and left at the origin, the picture covers the
            // whole screen once stretched: 64 x 64 on 768 x 1024 is scaled by 12 and 16.
            c.flash->setAnchorPoint({0, 0});
            const Size size = c.flash->getContentSize();
            // An empty picture would otherwise mean a division by zero.
            if (size.width > 0 && size.height > 0)
                c.flash->setScale(screenSize.width / size.width, screenSize.height / size.height);
            screen->addChild(c.flash, z + 1);
            // The offset is added in design units, before fitting: a button at (700, 900) puts the
            // sign at (580, 900).
            c.sign = addFittedPicture(screen, kPhotoKept, at + kSignBesideButton, fitScaleMean(), fitScaleMean(), z + 1);
        }
        // A press within 0.3 s of the last finds the old fade still running; unless stopped, it
        // would go on dimming the flash and hide it early.
        c.flash->stopAllActions();
        c.flash->setOpacity(255);
        c.flash->setVisible(true);
        c.flash->runAction(Sequence::create(FadeTo::create(kFlashSeconds, 0), Hide::create()));
        playEffect(kShutterSound);
        // The share sheet opens only for a kept photo; a failed one shows just the sign.
        if (kept) CommanBridge::openShareSheet(kept->c_str());

        // The sign's sequence lasts 1.2 + 0.4 = 1.6 s, so a quick second press must cancel it
        // before showing the sign again.
        c.sign->stopAllActions();
        // Chosen at each press, since the reused sign may still show the previous result.
        c.sign->setTexture(kept ? kPhotoKept : kPhotoNotKept);
        c.sign->setOpacity(255);
        c.sign->setVisible(true);
        c.sign->runAction(Sequence::create(DelayTime::create(kSignShowsSeconds),
                                           FadeTo::create(kSignFadesSeconds, 0), Hide::create()));
    });
}
