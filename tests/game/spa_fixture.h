// The spa played from the start: launch, the title's play button, level select's third
// button. Tools are picked by a finger on their tray icon and dragged over the face through
// the real touch path; points are screen points in design units unless a name says otherwise.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/particles.h"
#include "game_test.h"
#include "spa/Spa_view.h"

namespace gametest {

class SpaTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        openSpa();
    }

    // From launch to the first frame of the spa; the trace and the log start empty there.
    void openSpa() {
        launchToLevelSelect();
        advance(2.0);  // the level buttons have slid in
        tapPicture("Level_3.png");
        ASSERT_EQ(screenName(), "Spa_view");
        clearTrace();
        log.clear();
    }

    Spa_view* spa() const { return dynamic_cast<Spa_view*>(screen()); }

    // Where a node's box lies on the screen: its centre.
    static engine::Vec2 onScreen(const engine::Node* node) { return node->getWorldBoundingBox().center(); }
    // A point of the character's own space, on the screen.
    engine::Vec2 fromCharacter(engine::Vec2 local) const { return spa()->_Character->convertToWorldSpace(local); }
    // A screen point in the character's own space.
    engine::Vec2 toCharacter(engine::Vec2 screenPoint) const { return spa()->_Character->convertToNodeSpace(screenPoint); }
    // The middle of the face, on the screen.
    engine::Vec2 faceCentre() const { return fromCharacter({409, 507}); }

    // A finger goes down on `icon` (a tray piece), as a player picks a tool.
    void pick(const engine::Node* icon, int finger = 0) { press(onScreen(icon), finger); }
    void press(engine::Vec2 at, int finger = 0) {
        fingers_[finger] = at;
        touchDown(at, finger);
    }
    // The finger moves to `to` in `steps` batches, one a frame, along a straight line.
    void dragTo(engine::Vec2 to, int steps = 8, int finger = 0) {
        const engine::Vec2 from = fingers_[finger];
        for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (float(i) / float(steps)), finger);
        fingers_[finger] = to;
    }
    // The finger lifts where it is.
    void lift(int finger = 0) { touchUp(fingers_[finger], finger); }
    // Picks the tool of `icon`, drags it to the middle of the face and puts it back.
    void pickDragAndLift(const engine::Node* icon) {
        pick(icon);
        dragTo(faceCentre());
        lift();
    }
    // Waits out the input pause that follows a release.
    void pauseEnds() { advance(0.25); }

    // How often "tap button.mp3" has played since the trace was last cleared.
    int tapSounds() const { return static_cast<int>(traced("effect play tap button.mp3").size()); }

    int page() const { return spa()->_Tool_Tray->getTag(); }
    // Presses the arrows until `target` is shown and the tray has come to rest.
    void turnTo(int target) {
        while (page() != target) {
            const int before = page();
            press(onScreen(target > before ? spa()->_Next_Btn : spa()->_Prev_Btn));
            lift();
            advance(0.5);
            ASSERT_NE(page(), before) << "the arrow did not page";
        }
    }

    // --- what the player sees: the last frame's draw list ---------------------------------------
    // A picture drawn: its file, the centre of its quad on the screen (design units) and the
    // opacity it was drawn with.
    struct Drawn {
        std::string picture;
        engine::Vec2 centre;
        int opacity;
    };
    // Every sprite drawn in the last frame, back to front.
    static std::vector<Drawn> drawnPictures() {
        std::vector<Drawn> drawn;
        const engine::DrawList& list = engine::Director::getInstance()->drawList();
        for (const engine::DrawCommand& command : list.commands()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(command.node);
            if (!sprite || command.vertexCount < 4) continue;
            drawn.push_back({sprite->getPictureFile(), quadCentre(list, command.firstVertex),
                             list.vertices()[command.firstVertex].a});
        }
        return drawn;
    }
    // Those of them whose centre lies on the screen and whose file starts with `prefix`.
    static std::vector<Drawn> drawnOnScreen(const std::string& prefix) {
        std::vector<Drawn> shown;
        for (Drawn& d : drawnPictures())
            if (d.picture.starts_with(prefix) && onTheScreen(d.centre)) shown.push_back(std::move(d));
        return shown;
    }
    // The centres of the particles drawn on the screen in the last frame, whatever emitted them.
    static std::vector<engine::Vec2> particlesOnScreen() {
        std::vector<engine::Vec2> particles;
        const engine::DrawList& list = engine::Director::getInstance()->drawList();
        for (const engine::DrawCommand& command : list.commands()) {
            if (!dynamic_cast<const engine::ParticleSystem*>(command.node)) continue;
            for (std::uint32_t q = 0; q + 4 <= command.vertexCount; q += 4)
                if (const engine::Vec2 centre = quadCentre(list, command.firstVertex + q); onTheScreen(centre))
                    particles.push_back(centre);
        }
        return particles;
    }
    static bool onTheScreen(engine::Vec2 p) { return p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024; }
    // The centre of the quad whose lower-left vertex is `first` (its upper-right is 3 on).
    static engine::Vec2 quadCentre(const engine::DrawList& list, std::uint32_t first) {
        return (list.vertices()[first].position + list.vertices()[first + 3].position) * 0.5f;
    }

    std::map<int, engine::Vec2> fingers_;
};

}  // namespace gametest
