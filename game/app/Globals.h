// State that outlives every scene: the design size, the sound switch, and the ad view scale.
#pragma once

#include "engine/math.h"

// The design size; (0, 0) before launch, (768, 1024) from then on.
extern engine::Size screenSize;
// Whether music and sound effects are on (the stored "isMusicOn", applied by setMusicStatus).
extern bool isMusicOn;
// The vertical scale the host last asked for while it shows an ad (resetViewScale).
extern float viewScaleRatio;

// Puts the game's process-wide state back as a process starts: the engine's
// (engine::resetEngineState), then the globals above and the look chosen so far. On the game
// thread, between runs and when a run ends (the native reset hook, engine_app_reset, calls it).
void resetGameState();
