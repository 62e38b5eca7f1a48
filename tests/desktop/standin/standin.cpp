// A tiny application standing in for the game in the runner's tests, built from the engine
// alone. It shows the generated splash picture (and a missing one, stretched to an infinite
// scale), and after 1 s (timer "next") a home layer
// that ticks every 0.5 s (timer "tick") and whose pictures answer taps in ways a trace shows:
//  - every touch batch that ends records where it ended (store "touchX", "touchY", design
//    units) and every moved batch counts itself (store "moves");
//  - a tap that ends on "Home.png" plays "tap button.mp3", sets "homeTapped" and opens a URL;
//  - the back key goes back to the splash.
// Its pictures are laid out so that `tap @PICTURE` meets the cases that matter: a picture half
// off the screen ("Level_1.png"), a picture shown twice where global z decides which is in
// front ("Level_2.png"), a hidden one ("Level_3.png"), a transparent one ("more1.png"), a moving
// one ("more2.png") and one cut by a clip window ("setting_1.png").
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/actions.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/engine_state.h"
#include "engine/event.h"
#include "engine/glview.h"
#include "engine/jni.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/touch.h"

namespace {

using namespace engine;

template <class L>
L* createLayer() {
    auto* layer = new L();
    layer->init();
    layer->autorelease();
    return layer;
}

template <class L>
Scene* sceneOf() {
    Scene* scene = Scene::create();
    scene->addChild(createLayer<L>());
    return scene;
}

Sprite* addPicture(Node* parent, const char* file, Vec2 position) {
    Sprite* s = Sprite::create(file);
    s->setPosition(position);
    parent->addChild(s);
    return s;
}

// A node that clips what its children draw to its own box on screen.
class ClipWindow : public Node {
public:
    void visit(DrawList& list, const AffineTransform& parentWorld, float parentGlobalZ) override {
        list.pushClip(getWorldBoundingBox());
        Node::visit(list, parentWorld, parentGlobalZ);
        list.popClip();
    }
};

class StandinHome : public Layer {
public:
    bool init() override {
        Layer::init();
        home_ = addPicture(this, "Home.png", {384, 512});
        addPicture(this, "Level_1.png", {768, 100});
        addPicture(this, "Level_2.png", {200, 800})->setGlobalZOrder(5);
        addPicture(this, "Level_2.png", {600, 800});
        addPicture(this, "Level_3.png", {384, 200})->setVisible(false);
        addPicture(this, "more1.png", {100, 300})->setOpacity(0);
        Sprite* moving = addPicture(this, "more2.png", {384, 950});
        moving->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {-100, 0}))));

        auto* clip = new ClipWindow();
        clip->autorelease();
        clip->setContentSize({300, 40});
        clip->setPosition(500, 0);
        addChild(clip);
        addPicture(clip, "setting_1.png", {150, 40});  // its upper half sticks out of the window

        schedule([] {}, 0.5f, kRepeatForever, 0.5f, "tick");
        setTouchEnabled(true);
        setKeyboardEnabled(true);
        return true;
    }

    void onTouchesMoved(const std::vector<Touch*>&, Event*) override {
        Store& store = Store::shared();
        store.setFloat("moves", store.getFloat("moves") + 1);
    }

    void onTouchesEnded(const std::vector<Touch*>& touches, Event*) override {
        const Vec2 p = convertTouchToNodeSpace(touches.back());
        Store& store = Store::shared();
        store.setFloat("touchX", p.x);
        store.setFloat("touchY", p.y);
        if (home_->getBoundingBox().containsPoint(p)) {
            AudioEngine::shared().playEffect("tap button.mp3");
            store.setBool("homeTapped", true);
            Application::getInstance()->openURL("https://example.com/more games");
        }
        store.flush();
    }

    void onKeyReleased(KeyCode key, Event*) override;

private:
    Sprite* home_ = nullptr;
};

class StandinSplash : public Layer {
public:
    bool init() override {
        Layer::init();
        addPicture(this, "Default1.png", {384, 512});
        // A picture that does not exist, stretched by its width of 0 as a splash would be.
        Sprite* missing = addPicture(this, "missing.png", {384, 512});
        missing->setScaleX(768.0f / missing->getContentSize().width);
        scheduleOnce([] { Director::getInstance()->replaceScene(sceneOf<StandinHome>()); }, 1.0f, "next");
        return true;
    }
};

void StandinHome::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::Back) Director::getInstance()->replaceScene(sceneOf<StandinSplash>());
}

class StandinApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        GLView* view = director->getOpenGLView();
        if (!view) {
            view = GLView::create("glimmerparlor");
            director->setOpenGLView(view);
        }
        director->setAnimationInterval(1.0 / 60.0);
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
        Store& store = Store::shared();
        store.setFloat("launches", store.getFloat("launches") + 1);
        store.flush();
        AudioEngine::shared().playBackgroundMusic("BackgroudMusic.mp3", true);
        director->runWithScene(sceneOf<StandinSplash>());
        return true;
    }
    void applicationDidEnterBackground() override {
        Director::getInstance()->stopAnimation();
        AudioEngine::shared().pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        Director::getInstance()->startAnimation();
        AudioEngine::shared().resumeBackgroundMusic();
    }
    void initGLContextAttrs() override { GLView::setGLContextAttrs(GLContextAttrs{}); }
};


// At exit, says on standard error which of the engine's worker threads are still running:
// every one must have been stopped and joined by then.
void reportWorkersLeftRunning() {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "load-ahead") std::fputs("a load-ahead worker runs at exit\n", stderr);
    }
}

}  // namespace

extern "C" void engine_app_init(JNIEnv*) {
    engine::platformLog(engine::LogPriority::Debug, "main", "engine_app_init");
    std::atexit(reportWorkersLeftRunning);
    new StandinApplication();  // registers itself; lives as long as the process
}

// The stand-in keeps no state of its own beside the engine's.
extern "C" void engine_app_reset() { engine::resetEngineState(); }

// The host's callbacks: the ratio squashes the running scene vertically and is stored; the
// share callback only logs.
extern "C" JNIEXPORT void JNICALL Java_org_glimmerparlor_app_AppActivity_resetViewScale(JNIEnv*, jobject,
                                                                                      jfloat ratio) {
    engine::Store::shared().setFloat("AdScaleRatio", ratio);
    engine::Store::shared().flush();
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->setScaleY(ratio);
}

extern "C" JNIEXPORT void JNICALL Java_org_glimmerparlor_app_AppActivity_saveShareCallback(JNIEnv*, jobject) {
    engine::log("saveShareCallback");
}
