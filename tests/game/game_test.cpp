/*
 * Plays the game from a test by building the application against a temporary settings folder,
 * stepping the director by hand and feeding it touches and keys. Time passes only as frames are
 * run, each a sixtieth of a second, so waits are counted in frames and not by the wall clock.
 * Tests then read the result from the running scene, the last draw list or the recorded trace.
 * Call storeBefore ahead of launch, and send input after it, since touches and keys go through the
 * view that launch creates.
 */
#include "game_test.h"


#include <cmath>

#include "app/Globals.h"
#include "engine/application.h"
#include "engine/event.h"
#include "engine/files.h"
#include "engine/glview.h"
#include "engine/layer.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/touch.h"
#include "engine/trace.h"

using namespace engine;

namespace gametest {

namespace {

// Walks the tree depth first, a parent before its children, and keeps the first match in found;
// once that is set, the remaining calls return at once.
void collect(const Node* node, const std::string& picture, Sprite*& found) {
    if (found) return;
    if (auto* s = dynamic_cast<const Sprite*>(node); s && s->getPictureFile() == picture) {
        found = const_cast<Sprite*>(s);
        return;
    }
    for (const auto& c : node->getChildren()) collect(c.get(), picture, found);
}
}  // namespace

void GameTest::SetUp() {
    // The game and the engine as a new process has them.
    resetGameState();
    log.listen();
    files::setSearchPaths({GLIMMER_TEST_ASSET_DIR});
    random::setSeed(1234);
    Application::setUrlOpener([](const std::string&) { return true; });  // record, never open

    // The folder has to exist before the store is pointed at it; dataDir keeps the path so that
    // storeBefore can point the store there again.
    scratch = std::make_unique<testsupport::ScratchFolder>("game-test");
    dataDir = scratch->path();
    Store::shared().setFolder(dataDir.string());

    trace::setSink([this](std::string_view line) {
        trace_.push_back({Director::getInstance()->frameCount(), std::string(line)});
    });
}

void GameTest::TearDown() {
    resetGameState();
    app.reset();
    scratch.reset();
}

void GameTest::storeBefore(const std::map<std::string, bool>& flags) {
    for (const auto& [key, value] : flags) Store::shared().setBool(key, value);
    Store::shared().flush();
    Store::shared().setFolder(dataDir.string());  // as a new process reads it
    // Drops the store lines made by this preparation, so a test that reads the first store line
    // sees the game's own write.
    clearTrace();
}

void GameTest::launch() {
    // What the host does: start hook, context attributes, the view, then the launch hook.
    app = std::make_unique<GameApplication>();
    app->initGLContextAttrs();
    Director::getInstance()->setOpenGLView(GLView::createWithFrame("glimmerparlor", {768, 1024}));
    ASSERT_TRUE(app->applicationDidFinishLaunching());
}

// 2.5 s is 150 frames. The splash timer fires in the 150th, and the scene switch waits for the
// start of the 151st.
void GameTest::launchToTitle() {
    launch();
    advance(2.5);
    frame();  // the title scene starts at the start of this frame
    ASSERT_EQ(screenName(), "Main_Screen");
}

void GameTest::launchToLevelSelect() {
    launchToTitle();
    advance(2.0);
    tapPicture("mainscreen_Play-Button.png");
    ASSERT_EQ(screenName(), "Level_Screen");
}

void GameTest::frame() { Director::getInstance()->mainLoop(1.0 / 60.0); }

void GameTest::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Rounds to the nearest frame: 0.15 s gives 9, and less than 1/120 s gives none.
void GameTest::advance(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }

namespace {
void touch(TouchPhase phase, Vec2 design, int finger) {
    GLView* view = Director::getInstance()->getOpenGLView();
    view->handleTouches(phase, {{finger, view->designToView(design)}});
}
}  // namespace

void GameTest::touchDown(Vec2 at, int finger) {
    touch(TouchPhase::Began, at, finger);
    frame();
}
void GameTest::touchMove(Vec2 at, int finger) {
    touch(TouchPhase::Moved, at, finger);
    frame();
}
void GameTest::touchUp(Vec2 at, int finger) {
    touch(TouchPhase::Ended, at, finger);
    frame();
}

void GameTest::tap(Vec2 at) {
    touchDown(at);
    touchUp(at);
}

void GameTest::tapPicture(const std::string& picture) {
    // The sprite must be in the last draw list, so a frame has to have run since it appeared;
    // otherwise the ASSERT leaves before any touch is sent.
    Sprite* s = drawnSprite(picture);
    ASSERT_NE(s, nullptr) << "nothing shows " << picture;
    tap(s->getWorldBoundingBox().center());
}

void GameTest::backKey() {
    GLView* view = Director::getInstance()->getOpenGLView();
    view->handleKey(KeyCode::Back, true);
    view->handleKey(KeyCode::Back, false);
    frame();
}

Node* GameTest::screen() const {
    Scene* s = Director::getInstance()->getRunningScene();
    return s && !s->getChildren().empty() ? s->getChildren().front().get() : nullptr;
}

std::string GameTest::screenName() const {
    Scene* s = Director::getInstance()->getRunningScene();
    return s ? s->contentClassName() : "";
}

Sprite* GameTest::drawnSprite(const std::string& picture) const {
    const auto& commands = Director::getInstance()->drawList().commands();
    // Later commands paint over earlier ones, so the search runs backwards to meet the front-most
    // sprite first.
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
        if (auto* s = dynamic_cast<const Sprite*>(it->node); s && s->getPictureFile() == picture)
            return const_cast<Sprite*>(s);
    return nullptr;
}

Sprite* GameTest::findSprite(const std::string& picture) const {
    Sprite* found = nullptr;
    if (Scene* s = Director::getInstance()->getRunningScene()) collect(s, picture, found);
    return found;
}

std::vector<std::string> GameTest::traced(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : trace_)
        if (l.text.starts_with(prefix)) out.push_back(l.text);
    return out;
}

int GameTest::tracedCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : trace_) n += l.text == line;
    return n;
}

}  // namespace gametest
