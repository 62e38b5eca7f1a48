// The spa: a face with a towel about the head, over a bottom panel whose tool tray has four
// pages (wash; steam, pimples and hairs; mask; eye pads), paged by two arrows. A tool is
// dragged from the tray onto the face, works there while the finger moves and goes back to the
// tray when the finger lifts. The face carries hidden layers (bubbles, two dirt films, pimples,
// hairs, a mask, two eye pads, water drops) that the tools bring in or take away.
//
// Files: Spa_view.cpp builds the scene; Spa_touches.cpp holds the three touch handlers and the
// tap sound; Spa_progress.cpp the timed steps, the water drops, the page reset and the sounds;
// Spa_rules.cpp what each held tool does while it moves.
//
// Much of the state lives in node properties (the values are named below). Face layers: tag
// kPresent or kDone. The tray's tag is the page. The held pimple tool and tweezers count pops
// and plucks in their tags. An eye pad on the face carries the id of the tray pad it came from
// in its tag (0 when none) and lies on the eye while its rotation is kPadLyingRotation. A tray
// icon at opacity kLocked is locked. While `_Bg` runs an action (the input pause) every touch
// batch is ignored.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/layer.h"
#include "engine/math.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "menus/SettingPanel.h"

class Spa_view : public engine::Layer {
public:
    static Spa_view* create();
    static engine::Scene* createScene();

    ~Spa_view() override = default;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Leaving the scene stops a rub sound still playing.
    void onExit() override;

    // One step of steaming the page-2 film off; the timer "SteamProgress" repeats it.
    void SteamProgress();
    // One step of a held shower: its page's washing, then the drops fill; timer "ShowerProgress".
    void ShowerProgress();
    // One wipe of the held `towel` over the drops; completes the drying when few are left or
    // the last full one is wiped.
    void TowelProgress(engine::Sprite* towel);
    // Stops the dripping loop and empties every drop (only while it runs).
    void stopWaterDropAnimation();
    // Puts the drops in place and starts their dripping loop, invisible until a shower fills them.
    void resetWaterDropAnimation();
    // The page reset on every page change: the held tool, the progress timers and the rub
    // burst end; bubbles, mask, eye pads, towels, counters and drops start again.
    void resetView();
    void tapSound();           // "tap button.mp3"
    void showToolParticle();   // "ParticleNew.m4a" and the sparkle burst
    void soapRubSound();       // a burst of at most 0.5 s of "soap rub.mp3"
    void resetsoundTag();      // the end of a rub burst (timer "resetsoundTag")

    // --- the tool catalogue ------------------------------------------------------------------------
    // A tool's number indexes _P_Tool and _Use_Tool; its id is _Selected_Tool while it is held:
    // the number itself, or for an eye pad the id of the tray pad it came from.
    static constexpr int kSoap = 1;          // page 1
    static constexpr int kShowerPage1 = 2;
    static constexpr int kTowelPage1 = 3;
    static constexpr int kSteamer = 4;       // page 2
    static constexpr int kPimpleTool = 5;
    static constexpr int kTweezers = 6;
    static constexpr int kMaskBrush = 7;     // page 3
    static constexpr int kShowerPage3 = 8;
    static constexpr int kTowelPage3 = 9;
    static constexpr int kEyePad = 10;       // page 4: held as either tray pad
    static constexpr int kShowerPage4 = 11;
    static constexpr int kTowelPage4 = 12;
    static constexpr int kTrayTools = 15;    // 13 to 15 lie beyond the last page
    static constexpr int kFirstPage = 1;     // the tray's tag, where it starts
    static constexpr int kLastPage = 4;
    static constexpr int kPadAId = 101;      // the tray pads _P_Tool_10_2A and _P_Tool_10_2B
    static constexpr int kPadBId = 102;
    // The tools of one kind, one per page that has it.
    using ToolSet = std::array<int, 3>;
    static constexpr ToolSet kShowers{kShowerPage1, kShowerPage3, kShowerPage4};
    static constexpr ToolSet kTowels{kTowelPage1, kTowelPage3, kTowelPage4};
    // True when `id` is one of `set` (0, nothing held, never is).
    static constexpr bool isOneOf(const ToolSet& set, int id) {
        return id != 0 && std::find(set.begin(), set.end(), id) != set.end();
    }

    // --- the face layers ---------------------------------------------------------------------------
    static constexpr int kBubbles = 26;
    static constexpr int kDrops = 52;
    static constexpr int kDropPairs = kDrops / 2;  // drops j and j + 26 go together
    static constexpr int kPimples = 4;
    static constexpr int kHairs = 16;
    // Tags of a face layer, present or done; opacities of a bright and a locked tray icon and
    // of a dimmed page arrow.
    static constexpr int kPresent = 1, kDone = 2;
    static constexpr std::uint8_t kBright = 255, kLocked = 150, kDimmed = 150;
    // The rotation of an eye pad lying on the eye (0 while the eye is free).
    static constexpr float kPadLyingRotation = 10;

    // Timer keys of the repeating steam and shower steps and of the end of a rub burst.
    static constexpr const char* kSteamProgressKey = "SteamProgress";
    static constexpr const char* kShowerProgressKey = "ShowerProgress";
    static constexpr const char* kResetSoundTagKey = "resetsoundTag";
    // Where the eye pads lie on the left and the right eye, in _Character's space.
    static constexpr engine::Vec2 kLeftPadAt{303, 549};
    static constexpr engine::Vec2 kRightPadAt{513, 549};

    // Where the spa lays its settings overlay: higher than over the other activities (the
    // settings button's centre at (64, 1112), above the top edge before the squeeze), drawn
    // over everything, unfolding downward.
    static constexpr SettingPanel::Placement kSettingsPlacement{
        .z = 1000, .at = {-320, 600}, .globalZ = 1000, .openDirection = SettingPanel::kDownward};

    // --- the scene's state that tests read (the rest is private, below) ---------------------------
    engine::Sprite* _Bg = nullptr;
    engine::Sprite* _Character = nullptr;  // parent of every face layer and held tool
    engine::Sprite* _Next_Btn = nullptr;
    engine::Sprite* _Prev_Btn = nullptr;
    engine::Layer* _Tool_Tray = nullptr;     // its tag is the page shown
    engine::Sprite* _P_Tool[20] = {};        // tray icons 1..15
    engine::Sprite* _Use_Tool[20] = {};      // held tools 1..15, children of _Character
    engine::Sprite* _P_Tool_1B = nullptr;    // the soap icon the player sees
    engine::Sprite* _P_Tool_7_2 = nullptr;   // the brush lying in the mask bowl
    engine::ParticleSystem* _Shower_Particle = nullptr;  // the spray of a held shower
    std::int32_t _Selected_Tool = 0;         // id of the tool being dragged, 0 for none
    engine::Sprite* _T1_Dirt_Face = nullptr;
    engine::Sprite* _T1_Bubble[kBubbles + 1] = {};
    engine::Sprite* _T4_Face_Dirt = nullptr;
    engine::Sprite* _T5_Pimple[kPimples + 1] = {};
    engine::Sprite* _T7_Face_Mask = nullptr;
    engine::Sprite* _P_Tool_10_2A = nullptr;  // tray eye pads, ids kPadAId and kPadBId
    engine::Sprite* _P_Tool_10_2B = nullptr;
    engine::Sprite* _Use_Tool_10L = nullptr;  // eye pads lying on the left and right eye
    engine::Sprite* _Use_Tool_10R = nullptr;
    engine::Sprite* _T6_Hairdirt[kHairs + 1] = {};
    engine::Sprite* _WaterDrop[kDrops + 1] = {};
    engine::Sprite* _Tool_Tip = nullptr;     // invisible probe of the pimple tool and tweezers
    std::int32_t _Drop_Count = 0;
    std::int32_t _Step_State = 0;            // 0 nothing yet, 1 first step, 2 washed, 3 dried
    bool _Is_Drop_Animating = false;

private:
    // --- the rest of the scene's state ------------------------------------------------------------
    SettingPanel* _Setting_Panel = nullptr;
    engine::ParticleSystem* _Sparkle = nullptr;
    engine::Vec2 _Touch_Point;  // last touch of the current batch, layer space
    engine::Sprite* _Panel = nullptr;
    engine::Sprite* _Head_Towel = nullptr;
    engine::Sprite* _Eye_Lash = nullptr;
    engine::Sprite* _P_Tool_13_2 = nullptr;
    engine::Vec2 _Tray_Pos[20];              // fitted tray positions 1..15
    std::int32_t _Bubble_Count = 0;
    std::uint32_t _Rub_Sound_Id = 0;         // handle of the rub sound playing, 0 when none

    // --- set-up ---------------------------------------------------------------------------------
    // The set-up's node tables (Spa_view.cpp), which name private members.
    struct SetUp;
    void buildTrayTools();
    void buildFaceLayers();
    void placeSettingPanel();

    // --- touches --------------------------------------------------------------------------------
    // A press on a bright page arrow while the tray rests pages the tray; true when it did.
    bool pageArrow(engine::Vec2 point);
    // The pick table on a point of the tray's space; every picking row plays the tap sound and
    // first puts back a tool that another finger still holds.
    void pickTool(engine::Vec2 trayPoint, engine::Vec2 charPoint);
    // A held shower or towel goes under the finger (also for a finger picking nothing).
    void pickTail(engine::Vec2 charPoint);
    // Puts the held tool at its place relative to the finger and applies its drag rule.
    void moveHeldTool(engine::Vec2 charPoint);
    // A held towel wipes when it is not busy with its last wipe.
    void towelRule();
    // Puts the held tool back: park it (and its tip or spray), its tray pieces bright, its timer
    // cancelled, nothing held. A release by the finger starts the input pause as well.
    void putToolBack();

    // --- drag rules, run after the held tool has moved -------------------------------------------
    void soapRule();
    void showerRule();
    void steamRule();
    void pimpleRule();
    void tweezersRule();
    void maskRule();
    void eyePadRule();
    // Calls `step` once now, then again every 0.25 s under the repeating timer `key` (at most
    // 101 calls of the timer), replacing any timer of that key; no timer when that first call
    // completed the step and put the tool away.
    void restartProgress(const char* key, void (Spa_view::*step)());

    // --- conventions ----------------------------------------------------------------------------
    // A far-away point where idle things wait: (9000 + a mod 1000, 9000 + b mod 1000), a then b
    // fresh draws of the shared random source.
    engine::Vec2 parkPoint();
    // Moves `node` to a fresh parkPoint in its parent's space.
    void park(engine::Node* node);
    // `_Bg` runs a 0.25 s delay; every touch batch is ignored meanwhile.
    void startInputPause();
    bool isInputPaused() const;

    // --- timed steps ------------------------------------------------------------------------------
    // Phase A of a shower step, one per page: bubbles and dirt film, mask, eye pads.
    void washBubbles();
    void rinseMask();
    void washEyePads();
    // The lying pad slides down and fades; its tray pad comes back 2.2 s later.
    void washPad(engine::Sprite* pad);
    // Phase B of a shower step: the drops fill, one fade step per drop and 0.5 s.
    void fillDrops();
    // All drops full: the towel of page 1 unlocked, the washed page-1 shower put away.
    void completeDrops();
    // The face is dry: the drops stop, the held towel goes back locked, with a sparkle.
    void completeDrying();
};
