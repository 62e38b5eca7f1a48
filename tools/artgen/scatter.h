// Fixed-seed randomness for the generator: the same seed always gives the same details, so
// the art set comes out byte for byte the same on every build.
#pragma once

#include <cstdint>
#include <string_view>

namespace artgen {

// FNV-1a of the bytes of `text`; seeds the per-file details.
std::uint32_t hashOf(std::string_view text);

// A small deterministic random source (xorshift32), e.g. for dirt spots or noise.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next();
    // Uniform in [lo, hi).
    double uniform(double lo, double hi);

private:
    std::uint32_t state_;
};

}  // namespace artgen
