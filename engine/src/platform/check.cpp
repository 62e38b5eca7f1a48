/*
 * Ends the process on a failed check; stderr is flushed first because abort need not flush it.
 */
#include "engine/check.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void checkFailed(const char* file, int line, const char* message) {
    std::fprintf(stderr, "engine check failed at %s:%d: %s\n", file, line, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
