// The executable's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Options {
    bool headless = false;
    std::string assets;                  // folder of pictures, property lists and sounds
    std::optional<std::string> dataDir;  // none: the store's default per-user folder
    int width = 768;                     // frame size in pixels
    int height = 1024;
    std::optional<std::uint32_t> seed;   // none: a seed from the system
    std::optional<std::string> script;   // "-" is standard input
    std::optional<std::string> logFile;  // "-": standard error; none: that headless, a launch log file in a window
    std::optional<std::string> traceFile;
    std::optional<std::string> recordFile;  // the session written as a script that replays it
    std::optional<std::string> frameTimesFile;  // each frame's time, as the player waited for it
    // What draws headless screenshots, as engine::Renderer::createOffscreen names it: "opengl"
    // (our OpenGL ES 2 renderer on Mesa, falling back to "software" without it), "software"
    // (SDL's own rasteriser, whose pixels do not depend on the GL driver) or "sdl-opengl" (SDL's
    // GL renderer, kept for comparisons).
    std::string renderer = "opengl";
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty on success; otherwise one line saying what is wrong
};

// Parses the arguments after the program name. Options take their value as the next argument
// or after '=' ("--seed 7", "--seed=7"). `defaultAssets` is the folder used without --assets.
// Checks only the form of the values; whether folders and files exist is checked by the runner.
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::string& defaultAssets);

// The --help text.
std::string usage();

}  // namespace desktop
