// Automation scripts: one command per line, read and checked as a whole before anything runs.
//
// Commands (coordinates are view pixels: origin top-left, y down; times are seconds):
//   wait S                      run round(S × 60) frames
//   down ID X Y | move ID X Y | up ID X Y
//   tap X Y | tap @PICTURE
//   drag X1 Y1 X2 Y2 S | drag @PICTURE X2 Y2 S
//   key back
//   background | foreground
//   host resetViewScale R | host saveShareCallback     (R: any float, nan, inf and -inf too)
//   screenshot FILE | dump FILE
// A '#' at the start of a word starts a comment that runs to the end of the line, so
// "tap 10 20 # the button" works and a file name such as "shot#2.png" keeps its '#'.
// PICTURE and FILE are the rest of their line (after dropping a comment), spaces kept.
// A leading UTF-8 byte-order mark is skipped. A script holds at most kMaxScriptBytes and each
// line at most kMaxLineBytes; messages quote at most kExcerptBytes of a line or a word, with
// control bytes (a NUL, say) written as \xNN.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::size_t kExcerptBytes = 80;

struct Command {
    enum class Kind {
        Wait, Down, Move, Up, Tap, Drag, KeyBack, Background, Foreground,
        HostResetViewScale, HostSaveShareCallback, Screenshot, Dump,
    };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line number in the script
    std::string text;      // the line as written, without surrounding white space

    std::int64_t frames = 0;  // wait: frames to run; drag: frames of moves
    int touchId = 0;          // down, move, up
    double x1 = 0, y1 = 0;    // the point (tap, down, move, up) or the start of a drag
    double x2 = 0, y2 = 0;    // the end of a drag
    std::string picture;      // tap @PICTURE / drag @PICTURE: the picture whose box gives the point
    std::string file;         // screenshot, dump
    float ratio = 1.0f;       // host resetViewScale
};

struct ParsedScript {
    std::vector<Command> commands;
    std::string error;  // empty on success; otherwise "script line N: TEXT: reason"
};

ParsedScript parseScript(std::string_view text);

// "script line N: TEXT: reason", the form of every message about a script line (TEXT as an
// excerpt).
std::string lineMessage(const Command& command, std::string_view reason);

// `text` as a message may quote it: control bytes as \xNN, and beyond kExcerptBytes cut off
// with "... (N bytes)".
std::string excerpt(std::string_view text);

}  // namespace desktop
