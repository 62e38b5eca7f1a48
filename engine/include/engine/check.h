// Misuse checks: conditions a caller of the engine must keep.
//
// ENGINE_CHECK(condition, message) states one. In builds that check (GLIMMER_ENGINE_CHECKS, which
// the sanitizer builds define) a broken one writes "engine check failed at FILE:LINE: message"
// to standard error and aborts, where the misuse happened. Elsewhere the condition is not
// evaluated, and the engine goes on as the function's contract says for that misuse.
#pragma once

namespace engine::detail {
[[noreturn]] void checkFailed(const char* file, int line, const char* message);
}  // namespace engine::detail

#ifdef GLIMMER_ENGINE_CHECKS
#define ENGINE_CHECK(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::detail::checkFailed(__FILE__, __LINE__, message))
#else
// Named but not evaluated, so that what only a check uses counts as used.
#define ENGINE_CHECK(condition, message) (static_cast<void>(sizeof(!(condition))), static_cast<void>(message))
#endif
