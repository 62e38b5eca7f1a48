// Reading numbers out of option values and script words: the whole word must be the number,
// in plain decimal, independent of the locale.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace desktop {

// A whole word as an integer of type T (no sign for unsigned types, no spaces, no suffix).
template <class T>
std::optional<T> parseInteger(std::string_view word) {
    T value{};
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A whole word as a finite decimal number ("12", "-3.5", "1e2"; never "nan" or "inf").
inline std::optional<double> parseNumber(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace desktop
