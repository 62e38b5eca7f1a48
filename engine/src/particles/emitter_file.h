// Reading an emitter description from a particle-designer property list, and its picture.
// Internal to the particles module (the emitter node and its tests use it).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/draw_list.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace engine::particles {

// A value and its spread: each particle draws base + variance × a uniform number in [−1, 1).
struct Spread {
    float base = 0.0f;
    float variance = 0.0f;
    float pick(Random& random) const { return base + variance * random.nextSigned(); }
};

struct ColorSpread {
    Spread r, g, b, a;  // components in [0, 1]
};

enum class EmitterType { Gravity, Radial };

// What one emitter may ask for, whatever its file says: a file beyond these is clamped to them
// (with one log line naming it), so a damaged file can neither freeze a frame nor eat memory.
constexpr int kMaxParticles = 10000;
constexpr float kMaxEmissionRate = 60000.0f;       // particles a second
constexpr int kMaxEmissionsPerStep = 1000;         // particles born in one update
constexpr std::size_t kMaxEmbeddedPicture = 16u << 20;  // bytes of an inflated textureImageData
constexpr std::size_t kMaxFileBytes = 8u << 20;         // a property list file: larger ones are refused unread

// Everything a property list says about an emitter. Lengths are the emitter's own units
// (scaled with the node), times seconds, angles degrees.
struct EmitterDescription {
    EmitterType type = EmitterType::Gravity;
    int maxParticles = 0;
    float duration = -1.0f;  // negative: endless
    Spread life;
    Spread angle;            // direction of launch, counter-clockwise from +x
    Spread speed;
    Vec2 gravity;
    Spread radialAccel;      // away from the emission point
    Spread tangentialAccel;  // counter-clockwise around it
    Vec2 positionVariance;   // launch offset, up to this far on each axis
    Spread startSize;
    Spread finishSize;       // base −1: each particle keeps its start size
    ColorSpread startColor;
    ColorSpread finishColor;
    Spread rotationStart;    // the particle's own turn, clockwise on screen like nodes
    Spread rotationEnd;
    Spread startRadius;      // radial type: "maxRadius", where a particle starts
    Spread endRadius;        // radial type: "minRadius", where it ends
    Spread rotatePerSecond;  // radial type: counter-clockwise turn around the emission point
    BlendMode blend = BlendMode::Normal;
    std::string textureFileName;
    std::string textureImageData;  // base64, as in the file

    // Particles per second: maxParticles / particleLifespan (0 when either is not positive),
    // at most kMaxEmissionRate.
    float emissionRate() const;
};

// Reads `file` (found through the asset search paths). A missing or malformed file logs one
// line naming it and gives nothing; one whose count or rate exceeds the limits above logs one
// line naming it and what was clamped. Each such line comes once a process for the same file
// and content, however often the file is read. Missing keys read as 0, except duration −1 (endless),
// finishParticleSize −1, colours opaque white and blend factors SRC_ALPHA / ONE_MINUS_SRC_ALPHA.
std::optional<EmitterDescription> loadEmitterDescription(const std::string& file);
// The same from the file's bytes, already read; `file` only names it in the log line.
std::optional<EmitterDescription> parseEmitterDescription(const std::string& bytes,
                                                          const std::string& file);

// The emitter's picture. A picture file of the texture's name wins; else the embedded data
// (base64 of gzip or zlib data of a PNG or JPEG) is decoded and registered in the texture
// cache under the texture's name, or "<file>#texture" when it has none; else the name goes
// through the texture cache. Null (after one log line, once for the same file and data) when
// there is no usable picture.
RefPtr<Texture> loadEmitterTexture(const EmitterDescription& description, const std::string& file);

}  // namespace engine::particles
