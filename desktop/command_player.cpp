/*
 * Turns script commands into touches, keys, host calls and frames. playCommands walks the list and
 * hands each command to playCommand, which settles the start point first. Waits, taps and drags
 * then run frames of their own, while the other commands deliver one input or output and leave the
 * frame to runFrame. Input passes through the virtual functions at the end, so a host can override
 * them. No state is kept between commands, and a failure travels back as text, to which
 * playCommands adds the script line.
 */
#include "command_player.h"

#include <jni.h>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/glview.h"
#include "scene_query.h"

// The host's two callbacks into the game library, exported by it under their JNI names. The
// game ignores the environment and the object, so the player passes null for both.
extern "C" {
JNIEXPORT void JNICALL Java_org_glimmerparlor_app_AppActivity_resetViewScale(JNIEnv* env, jobject self,
                                                                           jfloat ratio);
JNIEXPORT void JNICALL Java_org_glimmerparlor_app_AppActivity_saveShareCallback(JNIEnv* env, jobject self);
}

namespace desktop {

namespace {

using engine::TouchPhase;
using engine::Vec2;

// Asked for anew on each use; the callers below check for null, since there may be no view.
engine::GLView* view() { return engine::Director::getInstance()->getOpenGLView(); }

// The view point `tap @PICTURE` and `drag @PICTURE` aim at: the centre of the picture's
// on-screen box in the last frame drawn.
std::optional<Vec2> pictureCentre(const std::string& picture) {
    engine::Director* director = engine::Director::getInstance();
    // The box comes from the last draw list in design coordinates, while touches are in view
    // pixels, hence the conversion below.
    const auto box = pictureBox(director->drawList(), director->getRunningScene(), picture, director->getWinSize());
    if (!box || !view()) return std::nullopt;
    return view()->designToView(box->center());
}

}  // namespace

std::optional<std::string> CommandPlayer::playCommands(const std::vector<Command>& commands) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (stopped()) break;
        const Command& command = commands[i];
        // Looks one command ahead: in A, +B, +C, D the frame after A and B is held back, and C
        // runs the one frame that takes all three inputs. The last command has nothing after it to
        // join, so it gets its frame.
        const bool runFrame = i + 1 == commands.size() || !commands[i + 1].sameFrame;
        if (const auto failure = playCommand(command, runFrame)) return lineMessage(command, *failure);
    }
    return std::nullopt;
}

std::optional<std::string> CommandPlayer::playCommand(const Command& c, bool runFrame) {
    using Kind = Command::Kind;
    Vec2 start(static_cast<float>(c.x1), static_cast<float>(c.y1));
    // A named picture replaces x1 and y1. It is looked up before any input goes out, so a failed
    // command has touched nothing.
    if (!c.picture.empty()) {
        const auto centre = pictureCentre(c.picture);
        if (!centre) return "nothing shows " + c.picture;
        start = *centre;
    }
    switch (c.kind) {
        case Kind::Wait:
            frames(c.frames);
            return std::nullopt;
        // Takes two frames whatever runFrame says, so that the press and the release fall in
        // different frames.
        case Kind::Tap:
            touchAndFrame(TouchPhase::Began, 0, start);
            touchAndFrame(TouchPhase::Ended, 0, start);
            return std::nullopt;
        case Kind::Drag: {
            const Vec2 end(static_cast<float>(c.x2), static_cast<float>(c.y2));
            touchAndFrame(TouchPhase::Began, 0, start);
            for (std::int64_t k = 1; k <= c.frames && !closed(); ++k) {
                // The fraction of the line covered after move k. From x 100 to 300 in 4 frames the
                // moves go to 150, 200, 250 and 300, so the last one is already at the end point
                // before the release.
                const double f = static_cast<double>(k) / static_cast<double>(c.frames);
                touchAndFrame(TouchPhase::Moved, 0,
                              {static_cast<float>(start.x + (end.x - start.x) * f),
                               static_cast<float>(start.y + (end.y - start.y) * f)});
            }
            if (!closed()) touchAndFrame(TouchPhase::Ended, 0, end);
            return std::nullopt;
        }
        case Kind::Down: touch(TouchPhase::Began, c.touchId, start); break;
        case Kind::Move: touch(TouchPhase::Moved, c.touchId, start); break;
        case Kind::Up: touch(TouchPhase::Ended, c.touchId, start); break;
        case Kind::KeyBack: backKey(); break;
        case Kind::Background: background(); break;
        case Kind::Foreground: foreground(); break;
        case Kind::HostResetViewScale: resetViewScale(c.ratio); break;
        case Kind::HostSaveShareCallback: saveShareCallback(); break;
        case Kind::Screenshot:
            // A failed output returns before the command's frame runs.
            if (auto failure = screenshot(c.file)) return failure;
            break;
        case Kind::Dump:
            if (auto failure = dump(c.file)) return failure;
            break;
    }
    // Every other command runs exactly one frame.
    if (runFrame) frame();
    return std::nullopt;
}

void CommandPlayer::frames(std::int64_t n) {
    for (std::int64_t i = 0; i < n && !closed(); ++i) frame();
}

void CommandPlayer::touchAndFrame(TouchPhase phase, int id, Vec2 viewPoint) {
    touch(phase, id, viewPoint);
    frame();
}

void CommandPlayer::touch(TouchPhase phase, int id, Vec2 viewPoint) {
    if (engine::GLView* v = view()) v->handleTouches(phase, {{id, viewPoint}});
}

void CommandPlayer::backKey() {
    engine::GLView* v = view();
    if (!v) return;
    // Both halves go out back to back, with no frame between them.
    v->handleKey(engine::KeyCode::Back, true);
    v->handleKey(engine::KeyCode::Back, false);
}

void CommandPlayer::background() { engine::Application::getInstance()->applicationDidEnterBackground(); }

void CommandPlayer::foreground() { engine::Application::getInstance()->applicationWillEnterForeground(); }

void CommandPlayer::resetViewScale(float ratio) {
    Java_org_glimmerparlor_app_AppActivity_resetViewScale(nullptr, nullptr, ratio);
}

void CommandPlayer::saveShareCallback() { Java_org_glimmerparlor_app_AppActivity_saveShareCallback(nullptr, nullptr); }

// A message counts as failure, so playCommands stops at a screenshot unless the host overrides
// this; dump below works the same way.
std::optional<std::string> CommandPlayer::screenshot(const std::string&) { return "no screenshots are taken here"; }

std::optional<std::string> CommandPlayer::dump(const std::string&) { return "no dumps are written here"; }

}  // namespace desktop
