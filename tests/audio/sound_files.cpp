/*
 * Builds WAV files in memory for the audio tests, tells whether a file was opened or read, and
 * looks up sounds made by the build. wavBytes puts a 44-byte header before the result of
 * wavSamples, so a test can compare decoded output with the very same samples.
 */
#include "sound_files.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <numbers>


namespace audiotest {

namespace {
void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
// Low half first, as WAV numbers are little-endian: 44100 (0xAC44) becomes the bytes 44 AC 00 00.
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
}  // namespace

std::string wavSamples(const WavSpec& spec) {
    const auto frames = static_cast<long>(std::lround(spec.seconds * spec.rate));
    std::string out;
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / spec.rate;
        const double v =
            spec.sine ? spec.level * std::sin(2 * std::numbers::pi * 440 * t) : spec.level;
        for (int c = 0; c < spec.channels; ++c)
            put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))));
    }
    return out;
}

std::string wavBytes(const WavSpec& spec) {
    const std::string samples = wavSamples(spec);
    const auto blockAlign = static_cast<std::uint32_t>(spec.channels * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36.
    put32(out, static_cast<std::uint32_t>(36 + samples.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<std::uint32_t>(spec.channels));
    put32(out, static_cast<std::uint32_t>(spec.rate));
    put32(out, static_cast<std::uint32_t>(spec.rate) * blockAlign);
    put16(out, blockAlign);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<std::uint32_t>(samples.size()));
    return out + samples;
}

OpenWatch::OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS) < 0)
        ADD_FAILURE() << "cannot watch " << path;
}

OpenWatch::~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool OpenWatch::touched() const {
    char events[4096];
    // Reading takes the queued events away, so a second call reports only what came since. With
    // none queued, the non-blocking read fails at once instead of hanging the test.
    return ::read(fd_, events, sizeof events) > 0;
}

std::string generatedFolder() { return GLIMMER_TEST_ASSET_DIR; }

bool haveGenerated(const std::string& name) {
    std::error_code ec;
    const bool present =
        std::filesystem::is_regular_file(std::filesystem::path(generatedFolder()) / name, ec);
#ifdef GLIMMER_TEST_REQUIRE_ASSETS
    if (!present)
        ADD_FAILURE() << "the build generated no \"" << name << "\" in " << generatedFolder();
#endif
    return present;
}

}  // namespace audiotest
