// Notable engine events (a scene started, a sound played, a store write, a host call, a timer
// fired), reported as text lines to an observer. The headless runner writes them to its trace;
// without an observer nothing is formatted.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine::trace {

using Sink = std::function<void(std::string_view line)>;

// Installs the observer (an empty function removes it).
void setSink(Sink sink);
// True when an observer is installed; callers skip formatting otherwise.
bool enabled();
// Reports one event line, e.g. "music play BackgroudMusic.mp3 loop".
void emit(std::string_view line);

// The shortest decimal text that reads back to the same float: 1, 0, 0.8, 1e+20, nan, inf.
std::string number(float value);
// The double nearest to number(value): 0.8f gives 0.8, not 0.800000011920929, so that formats
// that write doubles (JSON) show the float as number() does and still read back to it exactly.
double shortestDouble(float value);
// "true" or "false".
inline const char* boolean(bool value) { return value ? "true" : "false"; }

}  // namespace engine::trace
