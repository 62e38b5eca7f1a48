// Decoding a sound file to raw PCM with libavformat/libavcodec/libswresample, for the formats
// SDL2_mixer cannot load itself (AAC in ".m4a") and for checking files when no device is open.
// libav is loaded with the module libglimmerparlor-aac.so at the first decode, not at start-up.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::audio {

// Interleaved PCM as the mixer plays it: frames per second, channel count, SDL sample format
// (AUDIO_U8, AUDIO_S16SYS, AUDIO_S32SYS or AUDIO_F32SYS).
struct PcmFormat {
    int rate = 44100;
    int channels = 2;
    SDL_AudioFormat sdlFormat = AUDIO_S16SYS;
};

struct DecodedPcm {
    std::vector<std::uint8_t> samples;  // interleaved, in the requested format
    std::string error;                  // empty on success
    bool ok() const { return error.empty(); }
};

enum class DecodeExtent {
    Whole,       // every sample of the first audio stream
    FirstFrame,  // stop after the first decoded frame: a cheap proof that the file plays
};

// Decodes the first audio stream of the file at `path` (found by content, whatever its name)
// into `format`. Fails with a readable `error` when the file is unreadable, holds no audio
// stream, cannot be decoded or decodes to no samples at all, or when the decoding module
// cannot be loaded. libav's own console messages are silenced on first use; the caller
// reports the failure.
DecodedPcm decodeFile(const std::string& path, const PcmFormat& format,
                      DecodeExtent extent = DecodeExtent::Whole);

}  // namespace engine::audio
