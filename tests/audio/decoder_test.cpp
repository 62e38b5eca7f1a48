// The libav decoder behind every effect and the music SDL2_mixer cannot stream: samples come out
// exact where no conversion is needed, in the asked-for rate, layout and sample format
// otherwise, an AAC file really decodes, an effect stops at its cap while a stream plays whole,
// and nothing but the bytes given is ever read.
#include "decoder.h"
#include "sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using engine::audio::decode;
using engine::audio::DecodeExtent;
using engine::audio::PcmFormat;
using engine::audio::PcmStream;

TEST(Decoder, WavComesOutSampleExactInItsOwnFormat) {
    const audiotest::WavSpec spec{.rate = 44100, .channels = 2, .seconds = 0.1};
    const auto decoded = decode(audiotest::wavBytes(spec), PcmFormat{44100, 2, AUDIO_S16SYS}, DecodeExtent::Whole);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    const std::string expected = audiotest::wavSamples(spec);
    ASSERT_EQ(decoded.samples.size(), expected.size());
    EXPECT_EQ(std::memcmp(decoded.samples.data(), expected.data(), expected.size()), 0);
}

TEST(Decoder, ConvertsToTheRequestedRateLayoutAndSampleFormat) {
    const std::string wav =
        audiotest::wavBytes({.rate = 22050, .channels = 1, .seconds = 0.5, .level = 16384, .sine = false});
    const auto decoded = decode(wav, PcmFormat{44100, 2, AUDIO_F32SYS}, DecodeExtent::Whole);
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
    const std::string bytes = testsupport::readFile(audiotest::generatedFolder() + "/ParticleNew.m4a");

    const auto stereo = decode(bytes, PcmFormat{44100, 2, AUDIO_S16SYS}, DecodeExtent::Whole);
    const auto mono = decode(bytes, PcmFormat{22050, 1, AUDIO_S16SYS}, DecodeExtent::Whole);
    ASSERT_TRUE(stereo.ok()) << stereo.error;
    ASSERT_TRUE(mono.ok()) << mono.error;
    // Half the rate and half the channels: a quarter of the bytes, give or take a few frames.
    EXPECT_NEAR(static_cast<double>(stereo.samples.size()) / 4, mono.samples.size(), 64);

    const auto* s = reinterpret_cast<const std::int16_t*>(stereo.samples.data());
    const auto peak = *std::max_element(s, s + stereo.samples.size() / 2,
                                        [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(peak), 100) << "decoded to silence";
}

// A cap stops the decode where it is reached, however far the sound would go: 32 KB of WAV at
// 1 Hz are four and a half hours, which once cost 1.6 GB. A stream never stops short.
TEST(Decoder, AnEffectStopsAtItsCapWhileAStreamPlaysWhole) {
    const PcmFormat device{44100, 2, AUDIO_S16SYS};
    const std::string slow = audiotest::wavBytes({.rate = 1, .seconds = 16000});
    const auto capped = decode(slow, device, DecodeExtent::Whole, 60);
    EXPECT_EQ(capped.error, "longer than 60 s");
    EXPECT_TRUE(capped.samples.empty());

    const std::string twoSeconds = audiotest::wavBytes({.rate = 8000, .seconds = 2});
    EXPECT_EQ(decode(twoSeconds, device, DecodeExtent::Whole, 1.5).error, "longer than 1.5 s");
    EXPECT_TRUE(decode(twoSeconds, device, DecodeExtent::Whole, 3).ok());

    // Streamed, 90 s come out whole, piece by piece.
    const std::string long_ = audiotest::wavBytes({.rate = 8000, .seconds = 90});
    std::string error;
    const auto stream = PcmStream::open(long_, device, error);
    ASSERT_NE(stream, nullptr) << error;
    std::vector<std::uint8_t> piece(4096);
    std::size_t total = 0;
    while (const std::size_t n = stream->read(piece.data(), piece.size())) total += n;
    EXPECT_NEAR(static_cast<double>(total) / 4 / 44100, 90, 0.01);

    // The slow one streams too, a piece at a time.
    const auto slowStream = PcmStream::open(slow, device, error);
    ASSERT_NE(slowStream, nullptr) << error;
    EXPECT_EQ(slowStream->read(piece.data(), piece.size()), piece.size());
}

// Files that name other files (an HLS playlist, a concatenation list, a playlist behind an MP3
// name) are refused, and the file they name is never opened: the decoder reads only its bytes.
TEST(Decoder, NothingButTheBytesGivenIsEverRead) {
    audiotest::ScratchFolder outside;
    const std::string recording = outside.write("private-recording.wav", audiotest::wavBytes({}));
    const audiotest::OpenWatch watch(recording);

    const std::string lists[] = {
        "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfile://" + recording + "\n#EXTINF:10,\n" + recording +
            "\n#EXT-X-ENDLIST\n",
        "ffconcat version 1.0\nfile '" + recording + "'\n",
        "#EXTM3U\n#EXTINF:-1,\n" + recording + "\n",
    };
    for (const std::string& list : lists) {
        for (const DecodeExtent extent : {DecodeExtent::FirstFrame, DecodeExtent::Whole}) {
            const auto decoded = decode(list, PcmFormat{}, extent);
            EXPECT_FALSE(decoded.ok()) << list;
        }
        std::string error;
        EXPECT_EQ(PcmStream::open(list, PcmFormat{}, error), nullptr) << list;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(watch.touched()) << "the decoder opened " << recording;
}

}  // namespace
