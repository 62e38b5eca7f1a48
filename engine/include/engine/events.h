// Touches, keys, listeners, the event dispatcher and the platform input queue, all at once.
// New code includes the header of the concept it uses.
#pragma once

#include "engine/event.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listeners.h"
#include "engine/input_queue.h"
#include "engine/touch.h"
