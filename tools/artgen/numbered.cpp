/*
 * Formats a printf-style pattern and its arguments into a string of at most 127 characters.
 */
#include "assets.h"

#include <cstdarg>
#include <cstdio>

namespace artgen {

std::string numbered(const char* pattern, ...) {
    char name[128];
    va_list numbers;
    va_start(numbers, pattern);
    std::vsnprintf(name, sizeof name, pattern, numbers);
    va_end(numbers);
    return name;
}

}  // namespace artgen
