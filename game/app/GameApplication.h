// The application object the engine calls at launch, background and foreground.
#pragma once

#include "engine/application.h"

class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // The one sound switch: 0.0 turns music and effects off, any other value on. Stores the
    // setting under "isMusicOn" at once.
    static void setMusicStatus(float status);
};
