// Reading numbers out of option values and script words: the whole word must be the number,
// in plain decimal, independent of the locale.
#pragma once

#include <cfloat>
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

// Whether a whole word is a decimal number beyond the largest double ("1e400", "-1e5000").
inline bool beyondADouble(std::string_view word) {
    const char* end = word.data() + word.size();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ptr != end || ec != std::errc::result_out_of_range) return false;
    // Out of a double's range: a long double tells the tiny from the huge for most words.
    long double wide = 0;
    if (const auto [wideEnd, wideEc] = std::from_chars(word.data(), end, wide); wideEc == std::errc())
        return std::fabs(wide) > static_cast<long double>(DBL_MAX);
    // Beyond even that: only the sign of the exponent tells.
    const auto e = word.find_last_of("eE");
    return e != std::string_view::npos && e + 1 < word.size() && word[e + 1] != '-';
}

// A whole word as a decimal number, "nan" and "inf" included (as those words only). A number too
// small for a double ("1e-400") is 0 (or −0); one beyond the largest double is not read.
inline std::optional<double> parseAnyNumber(std::string_view word) {
    const char* end = word.data() + word.size();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ptr != end) return std::nullopt;
    if (ec == std::errc()) return value;
    if (ec != std::errc::result_out_of_range || beyondADouble(word)) return std::nullopt;
    return word.front() == '-' ? -0.0 : 0.0;
}

// A whole word as a finite decimal number ("12", "-3.5", "1e2", "1e-400" as 0; never "nan" or
// "inf").
inline std::optional<double> parseNumber(std::string_view word) {
    const auto value = parseAnyNumber(word);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace desktop
