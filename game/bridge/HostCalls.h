// Calls of the host activity's static void methods: the class AppActivityClassName names, each
// method looked up afresh on every call. A method the host lacks is not called (the engine's
// lookup logs it); one that throws is logged and its exception cleared, so later calls work.
#pragma once

#include <jni.h>

#include <string_view>

// Calls the host's method `name` of `signature` with `args` (null for none). Returns whether the
// method was found and called (also when it threw).
bool callHost(const char* name, const char* signature, const jvalue* args = nullptr);
// Calls the host's method `name` taking one String with `text` (UTF-8), as callHost.
bool callHostWithText(const char* name, std::string_view text);
