// Floating-point numbers to and from text, as std::to_chars and std::from_chars make and read
// them (the shortest text that reads back as the same float; C locale, no leading '+'). The
// standard library of Emscripten's web build has only the integer forms of the two: there the
// C library's printf and strtod stand in, giving the same values (the text of a number may
// differ in form, as "1e+10" for "1e10").
#pragma once

#include <charconv>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace engine {

inline std::to_chars_result floatToChars(char* first, char* last, float value) {
#ifdef __EMSCRIPTEN__
    char buf[32];
    int n = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, std::errc()};
#else
    return std::to_chars(first, last, value);
#endif
}

inline std::from_chars_result charsToDouble(const char* first, const char* last, double& value) {
#ifdef __EMSCRIPTEN__
    // strtod also reads what from_chars does not: leading blanks, a '+', hexadecimal.
    const std::string text(first, last);
    if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\r' || text[0] == '+' ||
        text.find_first_of("xX") != std::string::npos)
        return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - text.c_str()), std::errc::result_out_of_range};
    value = parsed;
    return {first + (end - text.c_str()), std::errc()};
#else
    return std::from_chars(first, last, value);
#endif
}

}  // namespace engine
