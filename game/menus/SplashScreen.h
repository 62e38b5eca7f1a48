// The first scene: one full-screen picture for 2.5 s, then the title screen.
#pragma once

#include "engine/layer.h"

class SplashScreen : public engine::Layer {
public:
    static SplashScreen* create();
    static engine::Scene* createScene();

    bool init() override;
    // Replaces the splash by the title screen (timer "gotoHome").
    void gotoHome();
};
