// A seedable source of uniform unsigned 32-bit numbers, so that runs repeat exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The seed of every source not seeded otherwise, the process-wide one included.
inline constexpr std::uint32_t kDefaultSeed = 5489u;

class Random {
public:
    explicit Random(std::uint32_t seed = kDefaultSeed) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }
    // A uniform number in [0, 2^32).
    std::uint32_t next() { return static_cast<std::uint32_t>(gen_()); }
    // A uniform float in [0, 1).
    float nextUnit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // A uniform float in [-1, 1).
    float nextSigned() { return nextUnit() * 2.0f - 1.0f; }

private:
    std::mt19937 gen_;
};

namespace random {
// The process-wide source used by game code.
Random& shared();
// Seeds the process-wide source and sets the base seed that new particle emitters derive
// their own sources from.
void setSeed(std::uint32_t seed);
// A seed for the next object that owns a source of its own (emitters): derived from the base
// seed and a running count, so creation order alone decides it.
std::uint32_t nextDerivedSeed();
}  // namespace random

}  // namespace engine
