// State that outlives every scene: the design size, the sound switch, and the ad view scale.
#pragma once

#include "engine/math.h"

// The design size; (0, 0) before launch, (768, 1024) from then on.
extern engine::Size screenSize;
// Whether music and sound effects are on (the stored "isMusicOn", applied by setMusicStatus).
extern bool isMusicOn;
// The vertical scale the host last asked for while it shows an ad (resetViewScale).
extern float viewScaleRatio;
