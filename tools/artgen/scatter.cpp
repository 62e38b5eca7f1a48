/*
 * Supplies a 32-bit text hash and a generator that changes its state on every draw, so results
 * depend on the call order.
 */
#include "scatter.h"

namespace artgen {

std::uint32_t hashOf(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::uint32_t Scatter::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

double Scatter::uniform(double lo, double hi) {
    return lo + (hi - lo) * (next() / 4294967296.0);
}

}  // namespace artgen
