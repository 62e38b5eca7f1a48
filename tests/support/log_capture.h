// Collects the engine's log lines for as long as it lives, in place of the log sink; the
// default sink (standard error) is back when it goes. One at a time.
//
// Resetting the engine's state (engine_state.h) restores the default sink as well: a fixture
// that resets it in its set-up calls listen() after.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace testsupport {

class LogCapture {
public:
    LogCapture() { listen(); }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // How many captured lines equal `line` exactly.
    int count(std::string_view line) const {
        return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
    }
    void clear() { lines_.clear(); }
    // Takes the log sink (again).
    void listen() {
        engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace testsupport
