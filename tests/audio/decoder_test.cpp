// The libav decoder behind the formats SDL2_mixer cannot read: samples come out exact where no
// conversion is needed, in the asked-for rate, layout and sample format otherwise, and an AAC
// file really decodes.
#include "decoder.h"
#include "sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using engine::audio::decodeFile;
using engine::audio::PcmFormat;

TEST(Decoder, WavComesOutSampleExactInItsOwnFormat) {
    audiotest::ScratchFolder folder;
    const audiotest::WavSpec spec{.rate = 44100, .channels = 2, .seconds = 0.1};
    const std::string path = folder.write("sine.wav", audiotest::wavBytes(spec));

    const auto decoded = decodeFile(path, PcmFormat{44100, 2, AUDIO_S16SYS});
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    const std::string expected = audiotest::wavSamples(spec);
    ASSERT_EQ(decoded.samples.size(), expected.size());
    EXPECT_EQ(std::memcmp(decoded.samples.data(), expected.data(), expected.size()), 0);
}

TEST(Decoder, ConvertsToTheRequestedRateLayoutAndSampleFormat) {
    audiotest::ScratchFolder folder;
    const std::string path = folder.write(
        "steady.wav",
        audiotest::wavBytes(
            {.rate = 22050, .channels = 1, .seconds = 0.5, .level = 16384, .sine = false}));

    const auto decoded = decodeFile(path, PcmFormat{44100, 2, AUDIO_F32SYS});
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    const auto* samples = reinterpret_cast<const float*>(decoded.samples.data());
    const std::size_t count = decoded.samples.size() / sizeof(float);
    EXPECT_NEAR(static_cast<double>(count) / 2, 44100 * 0.5, 64);  // frames at the new rate
    // Away from the edges, a steady half-scale level stays half scale on both sides.
    EXPECT_NEAR(samples[count / 2], 0.5f, 0.01f);
    EXPECT_NEAR(samples[count / 2 + 1], 0.5f, 0.01f);
}

TEST(Decoder, AacDecodesAtAnyRate) {
    REQUIRE_GENERATED("ParticleNew.m4a");
    const std::string path = audiotest::generatedFolder() + "/ParticleNew.m4a";

    const auto stereo = decodeFile(path, PcmFormat{44100, 2, AUDIO_S16SYS});
    const auto mono = decodeFile(path, PcmFormat{22050, 1, AUDIO_S16SYS});
    ASSERT_TRUE(stereo.ok()) << stereo.error;
    ASSERT_TRUE(mono.ok()) << mono.error;
    // Half the rate and half the channels: a quarter of the bytes, give or take a few frames.
    EXPECT_NEAR(static_cast<double>(stereo.samples.size()) / 4, mono.samples.size(), 64);

    const auto* s = reinterpret_cast<const std::int16_t*>(stereo.samples.data());
    const auto peak = *std::max_element(s, s + stereo.samples.size() / 2,
                                        [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(peak), 100) << "decoded to silence";
}

}  // namespace
