// What every screen is built from: the fit factors and position notation, the screen
// factories, touch points in the layer's space, press pulses, the one way of playing a sound
// effect, the shared emitters, the back key that rests for a second after use, and the camera
// button of the activities that make a look.
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/particles.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/touch.h"

// --- fit factors (recomputed from screenSize at every use) -------------------------------------

float fitScaleX();
float fitScaleY();
float fitScaleMean();
// A design position (x, y) as the screens write it: (fitScaleX · x, fitScaleY · y).
engine::Vec2 fitPoint(float x, float y);
engine::Vec2 fitPoint(engine::Vec2 p);
// k × a fit factor, with k applied in double precision ("0.9 × fit").
float timesFit(double k, float fit);

// A picture of `file` added to `parent` at z `z`, centred on the design position `at` (fitted
// as fitPoint does) and scaled by (scaleX, scaleY): how the screens place their pictures.
engine::Sprite* addFittedPicture(engine::Node* parent, const std::string& file, engine::Vec2 at, float scaleX,
                                 float scaleY, int z = 0);

// A numbered picture's file name: a pattern ("P3_panel_%d_%d.png") whose each "%d" in turn
// takes the next number, in plain decimal (no other printf conversion is understood).
std::string numberedPicture(const char* pattern, int a);
std::string numberedPicture(const char* pattern, int a, int b);

// Adds a picture of `file` to the content of `row`, on top of what is stacked there: its centre
// at (its width / 2, height + its height / 2). `height` then grows by its height and `gap`, so
// after the last one it is the content's height (plus one gap).
engine::Sprite* stackInRow(engine::ScrollView* row, const std::string& file, float& height, float gap);

// --- factories ----------------------------------------------------------------------------------

// The static factory of a screen class: the engine's node factory (construct without throwing,
// run the set-up, hand the object to the autorelease pool; null and the object destroyed if the
// set-up fails).
template <class Screen>
Screen* createScreen() {
    return engine::create<Screen>();
}

// The static scene factory: an empty scene holding the screen as its only child (z 0).
template <class Screen>
engine::Scene* createScreenScene() {
    engine::Scene* scene = engine::Scene::create();
    if (Screen* layer = Screen::create()) scene->addChild(layer, 0);
    return scene;
}

// Replaces the running scene with a new scene of `Screen`, without a transition.
template <class Screen>
void goToScreen() {
    engine::Director::getInstance()->replaceScene(Screen::createScene());
}

// --- touches ------------------------------------------------------------------------------------

// Registers the screen's own all-at-once touch listener (began, moved, ended to the layer's
// three handlers) at scene-graph priority. It lives as long as the layer.
void registerScreenTouchListener(engine::Layer* layer);
// The last touch of the batch in the layer's own space (undoing any scale of the scene).
engine::Vec2 toLayerPoint(const engine::Layer* layer, const std::vector<engine::Touch*>& touches);
// Logs the point of a touch-moved batch as the screens do.
void logTouchMoved(engine::Vec2 point);

// --- press feedback -----------------------------------------------------------------------------

// 0.2 s down to 0.9 of the fit scale per axis, then 0.2 s back.
std::unique_ptr<engine::Sequence> pressPulse();
// The same with the uniform fitScaleMean.
std::unique_ptr<engine::Sequence> pressPulseMean();

// --- sound --------------------------------------------------------------------------------------

inline constexpr const char* kTapSound = "tap button.mp3";
inline constexpr const char* kSparkleSound = "particle_sparkle.mp3";
inline constexpr const char* kBackgroundMusic = "BackgroudMusic.mp3";

// Plays an effect the one way the game does: no looping, pitch 1, pan 0, gain 1.
unsigned playEffect(const char* file);

// --- shared emitters ----------------------------------------------------------------------------

// The background glow: at (384, 512), scale fit, z 0, running for the life of the screen.
void addBackgroundShine(engine::Layer* layer);
// The celebration burst at `position`, scale fit, stopped until the screen resets it.
engine::ParticleSystem* addEventParticle(engine::Layer* layer, engine::Vec2 position);

// --- back key -----------------------------------------------------------------------------------

inline constexpr const char* kEnableKeypadKey = "enableKeypad";
inline constexpr float kKeypadRestSeconds = 1.0f;

// Set-up steps of the back key: registers a keyboard listener (key releases to the layer's
// onKeyReleased) as the layer's own, so that its keyboard switch governs it.
void registerKeypadListener(engine::Layer* layer);
// True for the back key, the only key the screens answer.
bool isBackKey(engine::KeyCode key);

// --- camera -------------------------------------------------------------------------------------

inline constexpr const char* kCameraButton = "camera_button.png";
inline constexpr const char* kCameraFlash = "camera_flash.png";  // white, stretched over the screen
inline constexpr const char* kPhotoKept = "photo_kept.png";
inline constexpr const char* kPhotoNotKept = "photo_not_kept.png";
inline constexpr const char* kShutterSound = "camera_shutter.mp3";

// What a photo of a screen shows: `area` of the design space, less the subtrees `leftOut`
// gives at the moment of the photo (the screen's controls: bars, panels, the settings overlay).
struct PhotoFrame {
    engine::Rect area;
    std::function<std::vector<const engine::Node*>()> leftOut;
};

// Adds the camera button to `screen` at the design position `at`, at z `z` (its flash and sign
// at z + 1): a menu of its own, so the screen's touch handlers never see its touches. A press
// pulses it, plays the tap sound and takes a photo of `frame` as the player sees the screen
// (without the button, its flash and its sign); then the screen flashes white (opacity 255 to 0
// over 0.3 s), the shutter sounds, a kept photo goes to the host's share sheet
// (CommanBridge::openShareSheet), and a small sign beside the button tells for a moment whether
// the photo was kept.
void addCameraButton(engine::Layer* screen, engine::Vec2 at, int z, PhotoFrame frame);
