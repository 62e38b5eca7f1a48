// One finger on the screen, and the phases of its life.
#pragma once

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger on the screen, alive from its began to its end. The dispatcher owns it; listeners
// get a pointer that is valid during their call.
struct Touch {
    int id = 0;
    Vec2 locationInView;          // view pixels, origin top-left, y down
    Vec2 location;                // design units, origin bottom-left, y up
    Vec2 previousLocation;        // design location at the previous event of this touch
    Vec2 startLocation;           // design location at its began

    int getId() const { return id; }
    Vec2 getLocationInView() const { return locationInView; }
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
};

}  // namespace engine
