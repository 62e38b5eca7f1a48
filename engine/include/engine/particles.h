// Particle emitters loaded from property lists in the common particle-designer format.
//
// An emitter emits from creation; stopSystem ends emission and lets live particles die;
// resetSystem kills every particle and starts again from the beginning (whether or not it was
// still emitting). An emitter never removes itself when its duration ends. Live particles stay
// where they were emitted when the emitter moves (free positions). Randomness comes from a
// source of the emitter's own, seeded from the process seed in creation order, so runs repeat.
// A missing or malformed property list logs one line naming the file and gives an emitter that
// emits nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistFile);

    void stopSystem();
    void resetSystem();
    // True while it emits (from creation or a reset until its duration ends or it is stopped).
    bool isActive() const;
    int getParticleCount() const;
    // Whether the property list loaded.
    bool isValid() const;

    void update(float dt) override;
    void draw(DrawList& list, const AffineTransform& world, float globalZ) override;
    void onEnter() override;

    ~ParticleSystem() override;

protected:
    ParticleSystem();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
