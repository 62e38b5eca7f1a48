/*
 * Writes the running scene, the store and the audio state as ordered JSON, and finds where a
 * picture sits on screen. dumpGame gathers the three sources and hands the scene to dumpNode,
 * which recurses through the children. pictureBox starts from a recorded draw list instead, so it
 * first collects the addresses of the scene's present nodes and uses them to decide which commands
 * may be followed.
 */
#include "scene_query.h"

#include <cmath>
#include <unordered_set>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/trace.h"

namespace desktop {

namespace {

Json boxOf(const engine::Rect& r) {
    return Json::array({jsonNumber(r.origin.x), jsonNumber(r.origin.y), jsonNumber(r.size.width),
                        jsonNumber(r.size.height)});
}

// Stores bare addresses, so the set holds only while the tree stays unchanged; pictureBox builds a
// new one on each call.
void collectTree(const engine::Node* node, std::unordered_set<const engine::Node*>& out) {
    out.insert(node);
    for (const auto& child : node->getChildren()) collectTree(child.get(), out);
}

}  // namespace

Json jsonNumber(float value) {
    // JSON has no literal for NaN or infinity.
    if (!std::isfinite(value)) return nullptr;
    return engine::trace::shortestDouble(value);
}

Json dumpNode(const engine::Node& node) {
    Json out;
    out["type"] = node.typeName();
    const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    if (sprite && !sprite->getPictureFile().empty()) out["picture"] = sprite->getPictureFile();
    else out["picture"] = nullptr;
    out["x"] = jsonNumber(node.getPosition().x);
    out["y"] = jsonNumber(node.getPosition().y);
    out["box"] = boxOf(node.getWorldBoundingBox());
    out["scaleX"] = jsonNumber(node.getScaleX());
    out["scaleY"] = jsonNumber(node.getScaleY());
    out["rotation"] = jsonNumber(node.getRotation());
    out["opacity"] = node.getOpacity();
    out["visible"] = node.isVisible();
    out["tag"] = node.getTag();
    out["z"] = node.getLocalZOrder();
    out["globalZ"] = jsonNumber(node.getGlobalZOrder());  // its own, else the inherited one
    out["actions"] = node.getNumberOfRunningActions();
    // Starts as an array so that a leaf node writes [] and not null.
    Json children = Json::array();
    for (const auto& child : node.getChildren()) children.push_back(dumpNode(*child));
    out["children"] = std::move(children);
    return out;
}

Json dumpGame(double time) {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    Json out;
    out["time"] = time;
    out["scene"] = scene ? Json(scene->contentClassName()) : Json(nullptr);

    Json store = Json::object();
    for (const auto& [key, value] : engine::Store::shared().values()) {
        // A value that is neither bool nor float would make std::get throw, so a new store type
        // needs its own branch here.
        if (const bool* b = std::get_if<bool>(&value)) store[key] = *b;
        else store[key] = jsonNumber(std::get<float>(value));
    }
    out["store"] = std::move(store);

    const engine::AudioEngine::State audio = engine::AudioEngine::shared().state();
    Json sound;
    sound["music"] = audio.music ? Json(*audio.music) : Json(nullptr);
    sound["playing"] = audio.playing;
    sound["paused"] = audio.paused;
    sound["musicVolume"] = jsonNumber(audio.musicVolume);
    sound["effectsVolume"] = jsonNumber(audio.effectsVolume);
    out["audio"] = std::move(sound);

    out["root"] = scene ? dumpNode(*scene) : Json(nullptr);
    return out;
}

std::optional<engine::Rect> pictureBox(const engine::DrawList& list, const engine::Scene* scene,
                                       const std::string& picture, engine::Size design) {
    if (!scene) return std::nullopt;
    std::unordered_set<const engine::Node*> alive;
    collectTree(scene, alive);

    const auto& commands = list.commands();
    // Walks from the last command back, since later commands are drawn over earlier ones.
    for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
        // Compares the address only. This must stay ahead of the dynamic_cast, which reads the
        // object and would touch freed memory for a node that is gone.
        if (!alive.contains(it->node)) continue;
        const auto* sprite = dynamic_cast<const engine::Sprite*>(it->node);
        if (!sprite || sprite->getPictureFile() != picture) continue;
        // The front-most node showing the picture decides, even when little of it is on screen.
        engine::Rect box = sprite->getWorldBoundingBox();
        if (!box.isFinite()) return std::nullopt;
        box = box.intersection(engine::Rect(0, 0, design.width, design.height));
        // For example, a box from x 700 to 900 on an 800-wide design is cut to 700..800, and a
        // clip ending at 750 leaves a width of 50.
        if (it->clip) box = box.intersection(*it->clip);
        if (box.size.width <= 0 || box.size.height <= 0) return std::nullopt;
        return box;
    }
    return std::nullopt;
}

}  // namespace desktop
