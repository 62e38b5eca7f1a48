#include "app/Globals.h"

engine::Size screenSize{0.0f, 0.0f};
bool isMusicOn = true;
float viewScaleRatio = 1.0f;
