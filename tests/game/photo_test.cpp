// The camera button of the makeup and dress-up screens, pressed through the engine's real touch
// path: the photo it keeps is the very picture the player saw, less the screen's controls; the
// flash, the sounds and the sign that follow; and what happens when nothing can be kept.
//
// The photos are drawn with SDL's software renderer and kept in the data folder's pictures/
// as photo-1.png, photo-2.png, ..., as the headless runner keeps them (photo_fixture.h).
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

#include "app/SceneIdioms.h"
#include "engine/texture.h"
#include "game_test.h"
#include "photo_fixture.h"

using namespace engine;

namespace gametest {
namespace {

namespace fs = std::filesystem;

struct Screen {
    const char* name;       // the screen layer's class
    const char* levelButton;
    Rect area;              // what its photo covers, in design units
    // Pictures of the screen's controls, each the root of what the photo leaves out, and the
    // class name of the overlay layer.
    std::vector<std::string> controls;
};

const Screen kMakeUp{"MakeUp", "Level_1.png", {24, 64, 720, 896},
                     {"makeup_character_down-panel.png", "makeup_character_side-panel.png", "Hand.png"}};
const Screen kDressUp{"DressupView", "Level_2.png", {84, 40, 560, 880},
                      {"P3_panel.png", "P3_panel_thumb_1.png", "P3_panel_thumb_2.png", "P3_panel_thumb_3.png",
                       "P3_panel_thumb_4.png"}};

const Node* findByType(const Node* node, const std::string& type) {
    if (node->typeName() == type) return node;
    for (const auto& child : node->getChildren())
        if (const Node* found = findByType(child.get(), type)) return found;
    return nullptr;
}

// A decoded PNG.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
Decoded decode(const fs::path& file) {
    std::string error;
    RefPtr<Texture> texture(Texture::createFromEncoded(file.string(), testsupport::readFile(file), &error));
    if (!texture) {
        ADD_FAILURE() << file << ": " << error;
        return {};
    }
    return {texture->width(), texture->height(), texture->pixels()};
}

class Camera : public GameTest, public ::testing::WithParamInterface<const Screen*> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        renderer = sharedPhotoRenderer();
        ASSERT_NE(renderer, nullptr);
        pictures = dataDir / "pictures";
        keepPhotosIn(pictures);
        launchToLevelSelect();
    }
    void TearDown() override {
        stopPhotos();
        GameTest::TearDown();
    }

    // Opens the screen and plays a moment: the makeup's side panel comes in with the hair row
    // and a hair is chosen, the dress-up's panel arrives and a gown is chosen; the sparkle of
    // the choice is still bursting when the photo is taken.
    void open(const Screen& screen) {
        advance(2.0);
        tapPicture(screen.levelButton);
        ASSERT_EQ(screenName(), screen.name);
        if (std::string_view(screen.name) == kMakeUp.name) {
            advance(1.0);
            tapPicture("makeup_character_tool_1.png");
            advance(1.5);
            tapPicture("makeup_thumb_item_1_9.png");
        } else {
            advance(3.0);
            tapPicture("P3_panel_1_5.png");
        }
        advance(0.2);
        clearTrace();
        log.clear();
    }

    Vec2 cameraAt() const { return findSprite(kCameraButton)->getWorldBoundingBox().center(); }

    // Every node the photo should leave out: the controls, the settings overlay and the camera's
    // own menu.
    std::vector<Node*> leftOut(const Screen& shown) const {
        std::vector<Node*> out;
        for (const std::string& picture : shown.controls) out.push_back(findSprite(picture));
        out.push_back(const_cast<Node*>(findByType(screen(), "SettingPanel")));
        out.push_back(findSprite(kCameraButton)->getParent()->getParent());
        return out;
    }

    // The frame as it stands, drawn with the controls hidden: what the photo should show.
    Decoded withControlsHidden(const Screen& shown) {
        std::vector<Node*> hidden = leftOut(shown);
        for (Node* node : hidden) {
            EXPECT_NE(node, nullptr);
            if (node) node->setVisible(false);
        }
        renderer->render(Director::getInstance()->buildDrawList(), {768, 1024});
        Decoded out{0, 0, renderer->readPixels(&out.width, &out.height)};
        for (Node* node : hidden)
            if (node) node->setVisible(true);
        Director::getInstance()->buildDrawList();  // as the player sees it again
        return out;
    }

    // A press of the camera button: down, a frame, up, a frame.
    void press() { tap(cameraAt()); }

    std::vector<std::string> photos() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(pictures, ec)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    const Screen& shown() const { return *GetParam(); }

    Renderer* renderer = nullptr;
    fs::path pictures;
};

TEST_P(Camera, KeepsThePictureThePlayerSawWithoutTheControls) {
    open(shown());
    touchDown(cameraAt());
    const Decoded expected = withControlsHidden(shown());
    touchUp(cameraAt());

    ASSERT_EQ(photos(), std::vector<std::string>{"photo-1.png"});
    const Decoded kept = decode(pictures / "photo-1.png");
    const Rect area = shown().area;  // one pixel a design unit on this frame
    ASSERT_EQ(kept.width, static_cast<int>(area.size.width));
    ASSERT_EQ(kept.height, static_cast<int>(area.size.height));
    const int left = static_cast<int>(area.minX()), top = 1024 - static_cast<int>(area.maxY());
    long long beyond = 0;
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int a = kept.rgba[static_cast<std::size_t>((y * kept.width + x) * 4 + c)];
                const int b = expected.rgba[static_cast<std::size_t>(((top + y) * expected.width + left + x) * 4 + c)];
                beyond += std::abs(a - b) > 3;
            }
    EXPECT_EQ(beyond, 0) << "channels of the photo differ from the frame with its controls hidden";

    // The photo is traced and handed to the host's share sheet (this host has none).
    EXPECT_EQ(traced("photo"), std::vector<std::string>{"photo photo-1.png"});
    EXPECT_EQ(tracedCount("host call sharePhoto (Ljava/lang/String;)V missing"), 1);
    EXPECT_EQ(traced("effect play tap button.mp3").size(), 1u);
    EXPECT_EQ(traced("effect play camera_shutter.mp3").size(), 1u);
    // The button is a menu's: the screen's own handlers, which log every ended touch, never saw it.
    for (const std::string& line : log.lines()) EXPECT_FALSE(line.starts_with("Vec2(")) << line;
}

TEST_P(Camera, FlashesWhiteOverTheScreenAndSignsThatThePhotoWasKept) {
    open(shown());
    press();
    Sprite* flash = drawnSprite(kCameraFlash);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getWorldBoundingBox(), Rect(0, 0, 768, 1024));
    const auto& commands = Director::getInstance()->drawList().commands();
    EXPECT_EQ(commands.back().node->getParent(), flash->getParent()) << "the flash and its sign lie over everything";
    EXPECT_GT(flash->getOpacity(), 235);  // from 255, one frame of 0.3 s gone
    // The button pulses meanwhile: down to 0.9 of its scale over 0.2 s, and back over 0.2 s.
    const Node* button = findSprite(kCameraButton)->getParent();
    advance(0.15);
    EXPECT_NEAR(flash->getOpacity(), 128, 10);
    EXPECT_LT(button->getScaleX(), 0.94f);
    advance(0.15);
    EXPECT_EQ(drawnSprite(kCameraFlash), nullptr);
    EXPECT_NE(drawnSprite(kPhotoKept), nullptr);
    advance(0.15);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    advance(2.0);
    EXPECT_EQ(drawnSprite(kPhotoKept), nullptr) << "the sign goes after a moment";
}

TEST_P(Camera, TwoPressesInASecondKeepTwoPhotosBesideTheOnesThere) {
    fs::create_directories(pictures);
    testsupport::writeFile(pictures / "photo-1.png", "kept from before");
    open(shown());
    press();
    advance(0.3);
    press();
    EXPECT_EQ(photos(), (std::vector<std::string>{"photo-1.png", "photo-2.png", "photo-3.png"}));
    EXPECT_EQ(testsupport::readFile(pictures / "photo-1.png"), "kept from before");
    EXPECT_EQ(traced("photo"), (std::vector<std::string>{"photo photo-2.png", "photo photo-3.png"}));
    EXPECT_EQ(tracedCount("host call sharePhoto (Ljava/lang/String;)V missing"), 2);
    EXPECT_EQ(decode(pictures / "photo-3.png").width, static_cast<int>(shown().area.size.width));
}

INSTANTIATE_TEST_SUITE_P(Screens, Camera, ::testing::Values(&kMakeUp, &kDressUp),
                         [](const auto& test) { return std::string(test.param->name); });

// When nothing can be kept the camera still flashes and sounds, logs why, signs that nothing was
// kept, and leaves the host's share sheet alone.
struct Failure {
    const char* name;
    std::function<void(const fs::path& pictures)> arrange;
    const char* logged;
};

class CameraThatCannotKeep : public Camera {};

TEST_P(CameraThatCannotKeep, SaysSoAndPlaysOn) {
    open(*GetParam());
    for (const Failure& failure :
         {Failure{"a file where the pictures folder goes",
                  [](const fs::path& folder) { testsupport::writeFile(folder, "not a folder"); }, "No photo taken: cannot make the folder "},
          Failure{"no renderer", [](const fs::path&) { photo::setRenderer({}); }, "No photo taken: nothing to draw it with"}}) {
        SCOPED_TRACE(failure.name);
        failure.arrange(pictures);
        clearTrace();
        log.clear();
        press();
        bool logged = false;
        for (const std::string& line : log.lines()) logged = logged || line.starts_with(failure.logged);
        EXPECT_TRUE(logged);
        EXPECT_TRUE(traced("photo").empty());
        EXPECT_TRUE(traced("host call").empty());
        EXPECT_EQ(traced("effect play camera_shutter.mp3").size(), 1u);
        EXPECT_NE(drawnSprite(kPhotoNotKept), nullptr);
        EXPECT_NE(drawnSprite(kCameraFlash), nullptr);
        advance(2.0);
        EXPECT_EQ(screenName(), GetParam()->name);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraThatCannotKeep, ::testing::Values(&kMakeUp, &kDressUp),
                         [](const auto& test) { return std::string(test.param->name); });

}  // namespace
}  // namespace gametest
