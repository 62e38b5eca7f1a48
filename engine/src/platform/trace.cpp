/*
 * Passes trace lines to one replaceable sink, dropping them while none is set, and turns floats
 * into short text or the double that text denotes.
 */
#include "engine/trace.h"

#include "state_reset.h"

#include <cmath>

#include "float_chars.h"

namespace engine::trace {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}

const StateReset kResetSink(StateReset::Stage::Outputs, [] { sink() = {}; });
}  // namespace

void setSink(Sink s) { sink() = std::move(s); }
bool enabled() { return static_cast<bool>(sink()); }

void emit(std::string_view line) {
    if (sink()) sink()(line);
}

std::string number(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[32];
    const auto result = floatToChars(buf, buf + sizeof buf, value);
    // The characters carry no terminating zero, so result.ptr marks their end.
    return std::string(buf, result.ptr);
}

// Goes through number's text: 0.1f gives 0.1, not 0.10000000149011612. Non-finite values, and text
// that does not narrow back to the same float, give the plain widened value.
double shortestDouble(float value) {
    if (!std::isfinite(value)) return value;
    const std::string text = number(value);
    double decoded = 0.0;
    const auto result = charsToDouble(text.data(), text.data() + text.size(), decoded);
    if (result.ec != std::errc() || static_cast<float>(decoded) != value) return value;
    return decoded;
}

}  // namespace engine::trace
