// Decoding sound file bytes to raw PCM with libavformat/libavcodec/libswresample: every effect
// and every track the game plays (SDL2_mixer only mixes), and checking files when no device is
// open. libav is loaded with the module libglimmerparlor-aac.so at the first decode, not at
// start-up.
//
// The decoder reads only the bytes it is given, through an I/O context of its own, and knows
// only the containers the art set uses (MP4/M4A, MP3, WAV): a file that names other files (a
// playlist, a concatenation list) is refused, and libav never opens a file or an address.
#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// Loads the decoding module now if it is not loaded yet (decode() and PcmStream::open() load it
// at their first call otherwise); false with the reason in `error` when it cannot be. Any
// thread, as are decode() and PcmStream::open().
bool loadDecoder(std::string& error);

// Decodes the first audio stream of `bytes` (found by content) into `format`. Fails with a
// readable `error` when the bytes hold no audio stream of a known container, cannot be decoded
// or decode to no samples at all, when the decoding module cannot be loaded, or (for a positive
// `maxSeconds`) when the sound lasts longer than that: decoding stops there, so a file that
// would decode to gigabytes costs no more than `maxSeconds` of samples. libav's own console
// messages are silenced; the caller reports the failure.
DecodedPcm decode(std::string_view bytes, const PcmFormat& format, DecodeExtent extent,
                  double maxSeconds = 0);

// A sound decoded piece by piece as it is read (music, which is never cut short), over bytes
// the caller keeps alive and unchanged for the stream's life. Any one thread at a time.
class PcmStream {
public:
    // The stream, or null with the reason in `error` (as for decode()).
    static std::unique_ptr<PcmStream> open(std::string_view bytes, const PcmFormat& format, std::string& error);
    // Fills `out` with up to `size` bytes of samples in the stream's format; fewer only at the
    // end of the sound, 0 once it has ended.
    std::size_t read(std::uint8_t* out, std::size_t size);
    ~PcmStream();
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

private:
    explicit PcmStream(void* session) : session_(session) {}
    void* session_;
};

}  // namespace engine::audio
