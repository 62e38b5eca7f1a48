// Script commands carried out in the game: the one player of the runner and the benchmark.
//
// The player turns each command into frames and input: `wait S` runs its frames, `tap` is down,
// a frame, up, a frame, a drag is down, one move a frame along the line and up, and every other
// command is input of the next frame, which then runs (unless a "+" line joins it). Points are
// view pixels; `@PICTURE` aims at the centre of the picture's box in the last frame drawn.
//
// A host supplies the frames and may take the input on its way: the input functions deliver
// straight to the game by default (the director's view, the application, the host callbacks
// the game library exports), and the runner overrides them to record what it delivers. All of
// it runs on the game thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/touch.h"
#include "script.h"

namespace desktop {

class CommandPlayer {
public:
    virtual ~CommandPlayer() = default;

    // Plays `commands` in order; a command that a "+" line joins leaves its frame to the last
    // of them. Stops before a command once stopped() holds, and at the first command that cannot
    // be carried out: then its message ("script line N: TEXT: reason"), otherwise nothing.
    std::optional<std::string> playCommands(const std::vector<Command>& commands);
    // Carries out one command; a command of one frame runs its frame only when `runFrame`.
    // Returns why it cannot (nothing shows the picture it aims at, an output failed).
    std::optional<std::string> playCommand(const Command& command, bool runFrame);

protected:
    // Runs one frame of 1/60 s.
    virtual void frame() = 0;
    // Runs `n` frames, the frames of a wait; by default frame() `n` times, ending once closed.
    virtual void frames(std::int64_t n);
    // Whether the game has closed (its window): no more frames run, and a drag ends unfinished.
    virtual bool closed() const { return false; }
    // Whether playCommands stops before the next command; by default once closed.
    virtual bool stopped() const { return closed(); }

    // Input for the next frame, each touch event as a batch of its own.
    virtual void touch(engine::TouchPhase phase, int id, engine::Vec2 viewPoint);
    // The back key, pressed and released.
    virtual void backKey();
    virtual void background();
    virtual void foreground();
    // The host's two callbacks into the game library.
    virtual void resetViewScale(float ratio);
    virtual void saveShareCallback();
    // The outputs of `screenshot FILE` and `dump FILE`: why they cannot be written, if they
    // cannot. By default they are not written at all, which the message says.
    virtual std::optional<std::string> screenshot(const std::string& file);
    virtual std::optional<std::string> dump(const std::string& file);

private:
    void touchAndFrame(engine::TouchPhase phase, int id, engine::Vec2 viewPoint);
};

}  // namespace desktop
