// Particle emitters loaded from property lists in the common particle-designer format.
//
// An emitter emits from creation; stopSystem ends emission and lets live particles die;
// resetSystem kills every particle and starts again from the beginning (whether or not it was
// still emitting). An emitter never removes itself when its duration ends. Live particles stay
// where they were emitted when the emitter moves (free positions). Randomness comes from a
// source of the emitter's own, seeded from the process seed in creation order, so runs repeat.
// A missing or malformed property list logs one line naming the file and gives an emitter that
// emits nothing.
//
// The file: an XML plist whose top <dict> holds the designer's keys. Gravity (emitterType 0)
// and radial (1) emitters; every rate, life, speed, angle, acceleration, size, colour, rotation
// and radius key with its variance; a key that is missing reads as 0, except duration (−1,
// endless), finishParticleSize (−1, each particle keeps its start size), the colours (opaque
// white) and the blend factors (normal). sourcePositionx/y are the designer's canvas position
// and are not read: the node's position places the emitter. Blend factors ONE or SRC_ALPHA
// with ONE draw additively, all others normally. The picture: the file named by
// textureFileName when it exists, else the embedded textureImageData (base64 of gzip or zlib
// data of a PNG or JPEG, registered in the texture cache under textureFileName, or under
// "<plist file>#texture" when that is empty), else textureFileName through the texture cache.
//
// Motion: particles are emitted at the node's position at a rate of maxParticles /
// particleLifespan per second, never more than maxParticles alive. Limits hold whatever the
// file says: at most 10000 particles, 60000 a second and 1000 born in one update, and an
// embedded picture inflates to at most 16 MiB; a file beyond them is clamped with one log line. Each particle moves in the
// emitter's space as it was when the particle was born: the node's scale (and its parents')
// scales sizes, offsets, speeds and accelerations; moving, turning or scaling the node later
// changes only particles born later. Emission angles and radial turns are degrees
// counter-clockwise from +x; a particle's own rotation is degrees clockwise, as for nodes.
// A particle is a square of its size with the whole picture stretched over it.
// Time counts only while the node runs (its scene is running).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    // Loads `plistFile` through the asset search paths. Never null.
    static ParticleSystem* create(const std::string& plistFile);

    void stopSystem();
    void resetSystem();
    // True while it emits (from creation or a reset until its duration ends or it is stopped).
    bool isActive() const;
    int getParticleCount() const;
    // Whether the property list loaded.
    bool isValid() const;

    // Ages, moves and emits particles (the scheduler calls it each frame while the node runs).
    void update(float dt) override;
    // One command (the emitter's picture and blend) with a quad per live particle, oldest
    // first, coloured by the particle and the node's opacity. Nothing when no particle lives
    // or the picture is missing.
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
