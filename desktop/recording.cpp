/*
 * Writes a session as script lines that put each input back into its frame. The input methods
 * build a command text and hand it to note(), which gathers one frame's commands; a command for
 * another frame makes flush() write them after a wait for the frames between. Waits are measured
 * from written_, so frame numbers must not go down, and finish() must come last or the commands
 * still gathered are lost.
 */
#include "recording.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/trace.h"

namespace desktop {

std::string scriptNumber(float value) {
    // The reader takes a word as a double and then narrows it; the shortest float text almost
    // always survives that, and where it would not, the double's own shortest text does.
    std::string text = engine::trace::number(value);
    // nan never equals itself, so the comparison below would fail for it.
    if (!std::isfinite(value)) return text;
    double decoded = 0;
    std::from_chars(text.data(), text.data() + text.size(), decoded);
    if (static_cast<float>(decoded) == value) return text;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value)).ptr;
    return std::string(buffer, end);
}

Recording::Recording(Writer write, std::uint32_t seed, engine::Size frame)
    : write_(std::move(write)), frame_(frame) {
    write_("# --seed " + std::to_string(seed) + " --window " + std::to_string(std::lround(frame.width)) + "x" +
           std::to_string(std::lround(frame.height)));
}

void Recording::touch(std::uint64_t frame, engine::TouchPhase phase, int id, engine::Vec2 point,
                      engine::Size current) {
    // With a recorded width of 768 and a current one of 384, x = 100 becomes 200. An empty size
    // would divide by zero and is left out.
    if (current.width > 0 && current.height > 0 && !(current == frame_)) {
        point.x = point.x * frame_.width / current.width;
        point.y = point.y * frame_.height / current.height;
    }
    // Any phase besides Began and Moved is written as "up".
    const char* name = phase == engine::TouchPhase::Began   ? "down"
                       : phase == engine::TouchPhase::Moved ? "move"
                                                            : "up";
    note(frame, std::string(name) + " " + std::to_string(id) + " " + scriptNumber(point.x) + " " +
                    scriptNumber(point.y));
}

void Recording::backKey(std::uint64_t frame) { note(frame, "key back"); }
void Recording::background(std::uint64_t frame) { note(frame, "background"); }
void Recording::foreground(std::uint64_t frame) { note(frame, "foreground"); }
void Recording::resetViewScale(std::uint64_t frame, float ratio) {
    note(frame, "host resetViewScale " + scriptNumber(ratio));
}
void Recording::saveShareCallback(std::uint64_t frame) { note(frame, "host saveShareCallback"); }

void Recording::output(std::uint64_t frame, std::string_view command, std::string_view file) {
    note(frame, std::string(command) + " " + std::string(file));
}

void Recording::note(std::uint64_t frame, std::string command) {
    if (!pending_.empty() && frame != pendingFrame_) flush();
    pendingFrame_ = frame;
    // Only input joins a frame; a screenshot or dump always comes first in its frame.
    pending_.push_back(pending_.empty() ? std::move(command) : "+ " + command);
}

void Recording::flush() {
    waitUntil(pendingFrame_);
    for (const std::string& line : pending_) write_(line);
    pending_.clear();
    // The commands' own frame counts as covered: after input in frame 10, input in frame 12 waits
    // one frame, "wait 0.017".
    written_ = pendingFrame_ + 1;
}

void Recording::waitUntil(std::uint64_t frame) {
    // Also keeps the unsigned subtraction below from wrapping.
    if (frame <= written_) return;
    // Three decimals are always enough: round(S × 60) is off by at most 0.03 frames.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(frame - written_) / 60.0);
    std::string seconds = buffer;
    while (seconds.back() == '0') seconds.pop_back();
    // 60 frames give "1.000", then "1.", then "1"; the point stops the loop before it eats zeros
    // of the whole part.
    if (seconds.back() == '.') seconds.pop_back();
    write_("wait " + seconds);
    written_ = frame;
}

void Recording::finish(std::uint64_t frames) {
    // Frames count from 0, so the last one run is `frames` - 1.
    if (!pending_.empty() && pendingFrame_ < frames) flush();
    pending_.clear();
    waitUntil(frames);
}

}  // namespace desktop
