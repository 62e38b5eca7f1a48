// Reading the running game for automation: the JSON dump of a script's `dump`, and the
// on-screen box of a picture that `tap @PICTURE` aims at.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/draw_list.h"
#include "engine/layer.h"
#include "engine/math.h"

namespace desktop {

using Json = nlohmann::ordered_json;

// A float as JSON: the double nearest its shortest round-trip text, so 0.8f is written 0.8
// and not 0.800000011920929; null when it is not finite.
Json jsonNumber(float value);

// The dump: {"time", "scene", "store", "audio", "root"}. `time` is the runner time in seconds;
// scene and root are null when no scene runs. Reads the director, the store and the audio engine.
Json dumpGame(double time);

// One node and its subtree as the dump writes them.
Json dumpNode(const engine::Node& node);

// The on-screen box (design units) of the front-most node in `list` that is a sprite showing
// `picture` and belongs to `scene`: its world bounding box, cut to the design rect (0, 0,
// `design`) and to its draw command's clip. Nothing when no such node is drawn or its box is
// empty. Commands of nodes no longer in `scene` (a stale list) are skipped, never touched.
std::optional<engine::Rect> pictureBox(const engine::DrawList& list, const engine::Scene* scene,
                                       const std::string& picture, engine::Size design);

}  // namespace desktop
