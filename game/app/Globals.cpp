/*
 * Defines the process-wide globals and returns them, the engine's state and the look to their
 * starting values.
 */
#include "app/Globals.h"

#include "app/LookSelection.h"
#include "engine/engine_state.h"

engine::Size screenSize{0.0f, 0.0f};
bool isMusicOn = true;
float viewScaleRatio = 1.0f;

void resetGameState() {
    engine::resetEngineState();
    screenSize = {0.0f, 0.0f};
    isMusicOn = true;
    viewScaleRatio = 1.0f;
    resetLookSelection();
}
