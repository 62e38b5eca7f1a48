/*
 * Runs the title screen on timers and sprite actions. init places the buttons, the title text and
 * the character off the screen and queues the timers that do the rest: Entery_Effect brings the
 * sprites in and starts endless loops on play and the title text. A touch goes down one chain of
 * bounding-box tests, where the first hit wins. For the sound and more buttons the count of
 * running actions serves as a busy flag, so a lasting action added to either one changes when it
 * can be pressed.
 */
#include "menus/Main_Screen.h"

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/SceneIdioms.h"
#include "bridge/CommanBridge.h"
#include "engine/audio.h"
#include "menus/Level_Screen.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

// Pictures and where they start, in the order the screen adds them (each over the last).
constexpr const char* kBackground = "mainscreen_Bg.png";
constexpr Vec2 kBackgroundAt{384, 512};
constexpr const char* kTitleText = "mainscreen_Text_1.png";
constexpr Vec2 kTitleTextFrom{365, 1815};  // above the design space
constexpr const char* kCharacter = "mainscreen_Charector.png";
constexpr Vec2 kCharacterFrom{-484, 212};  // left of it
constexpr const char* kPlayButton = "mainscreen_Play-Button.png";
constexpr Vec2 kPlayFrom{1545, 100};  // right of it
constexpr Vec2 kSoundFrom{184, -400};  // below it
constexpr const char* kMoreButton = "more1.png";
constexpr Vec2 kMoreFrom{584, -400};
constexpr Vec2 kParticleAt{545, 460};
constexpr float kMoreFrameSeconds = 1.0f;

// Where the entry animation brings them.
constexpr Vec2 kPlayAt{384, 100};
constexpr Vec2 kSoundAt{184, 80};
constexpr Vec2 kMoreAt{684, 950};
constexpr Vec2 kTitleTextAt{384, 885};
constexpr Vec2 kCharacterAt{384, 212};
constexpr float kGrowSeconds = 1.0f;
constexpr float kSlideSeconds = 0.5f;
// As long as the title text's slide (kSlideSeconds), so its first jump starts where it has just
// come to rest; with a shorter delay two actions would set its position at once.
constexpr float kBounceDelay = 0.5f;
constexpr double kPlaySwell = 1.1;
constexpr float kPlayJumpSeconds = 2.0f;
constexpr float kPlayJumpHeight = 70;
constexpr float kTitleJumpSeconds = 1.0f;
constexpr float kTitleJumpHeight = 30;
constexpr double kTitleBreath = 0.9;
constexpr int kJumps = 3;

// Timers.
constexpr const char* kEntryKey = "1";
constexpr float kEntryDelay = 0.1f;
constexpr const char* kTouchOnKey = "2";
// By then the entry animation is 0.9 s old, and play, sound and more are still growing at their
// start points.
constexpr float kTouchOnDelay = 1.0f;

constexpr const char* kTitleVoice = "title_voice.mp3";


Sprite* addSprite(Layer* layer, const char* picture, Vec2 position, float scale) {
    return addFittedPicture(layer, picture, position, scale, scale);
}

}  // namespace

Main_Screen* Main_Screen::create() { return createScreen<Main_Screen>(); }
Scene* Main_Screen::createScene() { return createScreenScene<Main_Screen>(); }

bool Main_Screen::init() {
    if (!Layer::init()) return false;
    scheduleOnce([this] { enableKeypad(); }, kKeypadRestSeconds, kEnableKeypadKey);
    AudioEngine::shared().playBackgroundMusic(kBackgroundMusic, true);
    registerKeypadListener(this);
    registerScreenTouchListener(this);

    const float fit = fitScaleMean();
    _Title_Bg = addSprite(this, kBackground, kBackgroundAt, fit);
    addBackgroundShine(this);
    _Title_Text = addSprite(this, kTitleText, kTitleTextFrom, fit);
    _Title_Character = addSprite(this, kCharacter, kCharacterFrom, fit);
    // The three buttons begin at scale 0: Entery_Effect grows them to full size before it moves
    // them.
    _Play_Button = addSprite(this, kPlayButton, kPlayFrom, 0 * fit);
    _Sound_Button = addSprite(this, SettingPanel::kSoundOn, kSoundFrom, 0 * fit);
    _More_Button = addSprite(this, kMoreButton, kMoreFrom, 0 * fit);
    _Title_Particle = addEventParticle(this, fitPoint(kParticleAt));
    // The sprite already shows more1, so the loop opens with more2 and comes back to more1 last.
    // It never ends, which is why this button counts one running action even at rest.
    _More_Button->runAction(RepeatForever::create(
        Animate::create({"more2.png", "more3.png", "more1.png"}, kMoreFrameSeconds)));
    // The button was made with the sound-on picture, so only the off state needs a swap.
    if (!isMusicOn) _Sound_Button->setTexture(SettingPanel::kSoundOff);

    scheduleOnce([this] { Set_TouchOn(); }, kTouchOnDelay, kTouchOnKey);
    scheduleOnce([this] { Entery_Effect(); }, kEntryDelay, kEntryKey);
    return true;
}

void Main_Screen::Entery_Effect() {
    const float fit = fitScaleMean();
    _Play_Button->runAction(Sequence::create(ScaleTo::create(kGrowSeconds, fit),
                                             MoveTo::create(kSlideSeconds, fitPoint(kPlayAt))));
    // Runs beside the entry sequence above. One round lasts 4.5 s: 0.5 s of waiting, 1.0 s
    // swelling to 1.1 times the fit, 1.0 s back, then three jumps in 2.0 s. The first jump begins
    // at 2.5 s, well after the slide has ended at 1.5 s, so the two do not compete for the
    // position. The jump's target is the resting place itself, so the button lands where it took
    // off.
    _Play_Button->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(kBounceDelay), ScaleTo::create(kGrowSeconds, timesFit(kPlaySwell, fit)),
        ScaleTo::create(kGrowSeconds, fit), JumpTo::create(kPlayJumpSeconds, fitPoint(kPlayAt), kPlayJumpHeight, kJumps))));
    _Sound_Button->runAction(Sequence::create(ScaleTo::create(kGrowSeconds, fit),
                                              MoveTo::create(kSlideSeconds, fitPoint(kSoundAt))));
    _More_Button->runAction(Sequence::create(ScaleTo::create(kGrowSeconds, fit),
                                             MoveTo::create(kSlideSeconds, fitPoint(kMoreAt))));
    _Title_Text->runAction(Sequence::create(MoveTo::create(kSlideSeconds, fitPoint(kTitleTextAt))));
    // A round takes 0.5 + 1.0 + 1.0 + 1.0 = 3.5 s, and like play's it jumps on the spot.
    _Title_Text->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(kBounceDelay), JumpTo::create(kTitleJumpSeconds, fitPoint(kTitleTextAt), kTitleJumpHeight, kJumps),
        ScaleTo::create(kGrowSeconds, timesFit(kTitleBreath, fit)), ScaleTo::create(kGrowSeconds, fit))));
    _Title_Character->runAction(Sequence::create(MoveTo::create(kSlideSeconds, fitPoint(kCharacterAt))));
}

void Main_Screen::Set_TouchOn() { setTouchEnabled(true); }

void Main_Screen::enableKeypad() { setKeyboardEnabled(true); }

void Main_Screen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    const Vec2 p = toLayerPoint(this, touches);
    // No idle test here: play's loop never ends, so once it has started the action count would not
    // fall to 0 again.
    if (_Play_Button->getBoundingBox().containsPoint(p)) {
        setTouchEnabled(false);
        _Title_Particle->resetSystem();
        playEffect(kSparkleSound);
        goToScreen<Level_Screen>();
    } else if (_Sound_Button->getBoundingBox().containsPoint(p) &&
               _Sound_Button->getNumberOfRunningActions() == 0) {
        if (isMusicOn) {
            GameApplication::setMusicStatus(0.0f);
            _Sound_Button->setTexture(SettingPanel::kSoundOff);
        } else {
            _Sound_Button->setTexture(SettingPanel::kSoundOn);
            // Raised before the tap sound is played, which would otherwise start while the volume
            // is still 0.
            GameApplication::setMusicStatus(1.0f);
            playEffect(kTapSound);
        }
        _Sound_Button->runAction(pressPulseMean());
    } else if (_More_Button->getBoundingBox().containsPoint(p) &&
               _More_Button->getNumberOfRunningActions() == 1) {  // only its frame animation: idle
        playEffect(kTapSound);
        _More_Button->runAction(pressPulseMean());
        CommanBridge::moreApp();
    } else if (_Title_Text->getBoundingBox().containsPoint(p)) {
        setTouchEnabled(false);
        playEffect(kTitleVoice);
        _Title_Text->runAction(pressPulse());
    }
}

void Main_Screen::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    logTouchMoved(toLayerPoint(this, touches));
}

void Main_Screen::onKeyReleased(KeyCode key, Event*) {
    if (!isBackKey(key)) return;
    CommanBridge::showExitDialog();
    // The key rests for a while so that quick repeated releases do not each ask for the dialog.
    // Unlike Level_Screen's back key this one does not leave the screen, so it must also switch
    // the handling on again.
    setKeyboardEnabled(false);
    scheduleOnce([this] { enableKeypad(); }, kKeypadRestSeconds, kEnableKeypadKey);
}
