#include "engine/trace.h"

#include <charconv>
#include <cmath>

namespace engine::trace {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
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
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace engine::trace
