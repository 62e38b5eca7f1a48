// The title screen: play, sound and more-games buttons flying in over the title art, the
// background music, and the back key asking the host for its exit pop-up.
#pragma once

#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/sprite.h"

class Main_Screen : public engine::Layer {
public:
    static Main_Screen* create();
    static engine::Scene* createScene();

    bool init() override;

    // The entry animation (timer "1", 0.1 s after set-up).
    void Entery_Effect();
    // Switches the layer's touch switch on (timer "2", 1.0 s after set-up).
    void Set_TouchOn();
    // Switches the keyboard handling on (timer "enableKeypad").
    void enableKeypad();

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

private:
    engine::Sprite* _Title_Bg = nullptr;
    engine::Sprite* _Title_Text = nullptr;
    engine::Sprite* _Title_Character = nullptr;
    engine::Sprite* _Play_Button = nullptr;
    engine::Sprite* _Sound_Button = nullptr;
    engine::Sprite* _More_Button = nullptr;
    engine::ParticleSystem* _Title_Particle = nullptr;
};
