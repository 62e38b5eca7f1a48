/*
 * Keeps one process-wide generator and a base seed from which further seeds are derived by count;
 * a state reset returns both to the default seed.
 */
#include "engine/random.h"

#include "state_reset.h"

namespace engine::random {

namespace {
std::uint32_t baseSeed = kDefaultSeed;
std::uint32_t derivedCount = 0;
}  // namespace

Random& shared() {
    static Random source;
    return source;
}

// Restarts the derived count too, so the same seed gives the same run of derived seeds.
void setSeed(std::uint32_t seed) {
    baseSeed = seed;
    derivedCount = 0;
    shared().seed(seed);
}

namespace {
const StateReset kResetRandom(StateReset::Stage::State, [] { setSeed(kDefaultSeed); });
}  // namespace

std::uint32_t nextDerivedSeed() {
    // SplitMix32-style mixing keeps derived seeds unrelated to each other.
    std::uint32_t z = baseSeed + 0x9E3779B9u * ++derivedCount;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace engine::random
