// Sound files for the audio tests: WAV files written in code, and the game's generated sounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/scratch_folder.h"

namespace audiotest {

struct WavSpec {
    int rate = 22050;
    int channels = 1;
    double seconds = 0.2;
    std::int16_t level = 12000;
    bool sine = true;  // false: every sample is `level`, so mixed amplitudes are easy to read
};

// A 16-bit PCM WAV file, header and samples.
std::string wavBytes(const WavSpec& spec);
// Just the interleaved samples of wavBytes(spec).
std::string wavSamples(const WavSpec& spec);

using ScratchFolder = testsupport::ScratchFolder;

// Notes whether anything in this process opens or reads the file at `path` while it lives.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool touched() const;

private:
    int fd_;
};

// The folder the build generates the game's sounds into.
std::string generatedFolder();
// Whether the generated sound `name` exists. Where the build generates sounds, a missing one
// is a test failure; elsewhere the caller skips.
bool haveGenerated(const std::string& name);

}  // namespace audiotest

#define REQUIRE_GENERATED(name)                                                         \
    do {                                                                                \
        if (!audiotest::haveGenerated(name)) GTEST_SKIP() << "no generated " << (name); \
    } while (0)
