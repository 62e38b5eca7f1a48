// Level select: three level buttons and a home button fly in; a full-screen ad is asked for one
// second after every arrival.
#pragma once

#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/sprite.h"

class Level_Screen : public engine::Layer {
public:
    static Level_Screen* create();
    static engine::Scene* createScene();

    bool init() override;

    // Switches the keyboard handling on, then asks the host for a full-screen ad.
    void enableKeypad();

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

private:
    // A level button was chosen: its sound, pulse and sparkle, then its activity.
    void chooseLevel(int level);

    engine::Sprite* _Level_Bg = nullptr;
    engine::Sprite* _Level_Button[4] = {};  // 1..3
    engine::Sprite* _Home_Button = nullptr;
    engine::ParticleSystem* _Level_Particle = nullptr;
};
