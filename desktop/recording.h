// A session written down as it happens, as a script of the runner's own commands that replays
// it: `glimmerparlor --headless` with the options of its first line and the recording as its
// script runs the same frames with the same input, so it gives the same trace line for line.
//
// The runner notes every input when it hands it to the game, with the frame it goes into (the
// frame counter's value then). Frames without input become `wait` lines; a second command in a
// frame is written as "+ COMMAND". Numbers are written so that the script reader gets back the
// very same float: the shortest form that does (nan and inf for host ratios).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/touch.h"

namespace desktop {

class Recording {
public:
    // Writes each finished line through `write` (which deals with failures). The first line names the options that replay the session:
    // "# --seed N --window WxH", WxH being the frame the recorded points refer to.
    using Writer = std::function<void(std::string_view line)>;
    Recording(Writer write, std::uint32_t seed, engine::Size frame);

    // Input handed to the game for frame `frame`. Touch points are view pixels of a frame of
    // `current` size; after a resize they are rescaled to the recorded frame, which keeps the
    // design point they land on.
    void touch(std::uint64_t frame, engine::TouchPhase phase, int id, engine::Vec2 point, engine::Size current);
    void backKey(std::uint64_t frame);
    void background(std::uint64_t frame);
    void foreground(std::uint64_t frame);
    void resetViewScale(std::uint64_t frame, float ratio);
    void saveShareCallback(std::uint64_t frame);
    // A script's `screenshot FILE` or `dump FILE` taken before frame `frame` runs, kept so the
    // replay writes the same file at the same moment.
    void output(std::uint64_t frame, std::string_view command, std::string_view file);

    // The session ended after `frames` frames: writes the frames since the last input as a
    // final wait. Input noted for a frame that never ran (the window closed first) is dropped.
    void finish(std::uint64_t frames);

private:
    void note(std::uint64_t frame, std::string command);
    void flush();
    void waitUntil(std::uint64_t frame);

    Writer write_;
    engine::Size frame_;
    std::uint64_t written_ = 0;           // frames the written lines account for
    std::uint64_t pendingFrame_ = 0;      // the frame of the lines not yet written
    std::vector<std::string> pending_;
};

// `value` as a script number the reader turns back into the same float: "0.5", "-0", "nan".
std::string scriptNumber(float value);

}  // namespace desktop
