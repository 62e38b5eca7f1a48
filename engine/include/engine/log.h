// The engine's log: printf-style lines, one per call, to a replaceable sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Writes one formatted line (no newline needed) to the log sink. Any thread: lines reach the
// sink one at a time.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Platform log priorities, numbered as Android numbers them.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// Writes one line with a priority and a tag; it reaches the sink as "D/tag: message".
void platformLog(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Receives each finished line, without a trailing newline.
using LogSink = std::function<void(std::string_view line)>;

// Replaces the sink; an empty function restores the default (standard error). The sink must
// not log itself.
void setLogSink(LogSink sink);

}  // namespace engine
