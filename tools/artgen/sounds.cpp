// Music and sound effects: short synthesised tones and noises, encoded through libavcodec
// and libavformat in the formats their names say (".mp3": MPEG layer 3 from libmp3lame;
// ".m4a": AAC from libavcodec's own encoder in an MP4 "ipod" container). Both the muxer and
// the encoder run bit-exact, so no version string or time stamp makes two builds differ.
#include "assets.h"
#include "scatter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace artgen {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2 * std::numbers::pi;
using Samples = std::vector<float>;

Samples silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// A struck tone with an inharmonic overtone, dying away with time constant `decay` seconds.
void bell(Samples& out, double start, double freq, double amp, double decay) {
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        const double attack = std::min(1.0, t / 0.003);
        const double v = std::sin(kTau * freq * t) + 0.35 * std::sin(kTau * 2.76 * freq * t) * std::exp(-t / (decay * 0.4));
        out[i] += static_cast<float>(amp * attack * std::exp(-t / decay) * v);
    }
}

// A soft held note of `length` seconds with a short attack and release; `buzz` adds upper
// harmonics (0 is nearly a sine), `vibrato` is a depth as a fraction of the pitch.
void note(Samples& out, double start, double length, double freq, double amp, double buzz = 0.2,
          double vibrato = 0) {
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    double phase = 0;
    for (std::size_t k = 0; k < count && first + k < out.size(); ++k) {
        const double t = static_cast<double>(k) / kRate;
        const double f = freq * (1 + vibrato * std::sin(kTau * 5.5 * t));
        phase += kTau * f / kRate;
        const double envelope = std::min({1.0, t / 0.015, (length - t) / 0.06});
        double v = std::sin(phase);
        for (int h = 2; h <= 6; ++h) v += buzz * std::sin(h * phase) / h;
        out[first + k] += static_cast<float>(amp * std::max(0.0, envelope) * v);
    }
}

double pitch(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// ---- Levels -----------------------------------------------------------------------------------
// The mixer adds the music and every playing effect sample by sample and clips the sum, so the
// levels are set together: the music at an even -18 dBFS (RMS) with its peaks held down, each
// effect to a peak of its own, such that the music's peak and the two loudest effects' peaks
// add up to less than full scale with a decibel to spare for the encoders. That covers what
// plays at once in the game: the music under a rub and the sparkle that ends the soaping, or a
// tap and the sparkle of a new scene.
constexpr double kMusicRms = 0.126;     // -18 dBFS
constexpr double kMusicPeak = 0.28;     // -11 dBFS: where the music's soft limiter holds it
constexpr double kTapPeak = 0.25;
constexpr double kSparklePeak = 0.3;    // particle_sparkle.mp3 and ParticleNew.m4a
constexpr double kVoicePeak = 0.3;
constexpr double kRubPeak = 0.25;
constexpr double kShutterPeak = 0.25;  // camera_shutter.mp3, right after a tap
static_assert(kMusicPeak + 2 * std::max({kTapPeak, kSparklePeak, kVoicePeak, kRubPeak, kShutterPeak}) <= 0.89,
              "the music and two of the loudest effects at their peaks would come within 1 dB of clipping");

// Fades the very ends so nothing clicks.
void fadeEnds(Samples& s) {
    const std::size_t fade = std::min<std::size_t>(s.size() / 2, 220);
    for (std::size_t i = 0; i < fade; ++i) {
        const float edge = static_cast<float>(i) / fade;
        s[i] *= edge;
        s[s.size() - 1 - i] *= edge;
    }
}

double rmsOf(const Samples& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Fades an effect's ends and scales it to `peak`.
Samples effect(Samples s, double peak) {
    fadeEnds(s);
    float highest = 0;
    for (float v : s) highest = std::max(highest, std::fabs(v));
    const float gain = highest > 0 ? static_cast<float>(peak / highest) : 0;
    for (float& v : s) v *= gain;
    return s;
}

// The music's soft limiter: straight up to 0.7 of kMusicPeak, then bending smoothly towards
// kMusicPeak, which it never reaches.
float limited(double v) {
    constexpr double knee = 0.7 * kMusicPeak, room = kMusicPeak - knee;
    const double a = std::fabs(v);
    const double out = a <= knee ? a : knee + room * std::tanh((a - knee) / room);
    return static_cast<float>(std::copysign(out, v));
}

// Scales the music to kMusicRms through the limiter (a few rounds, since the limiter takes a
// little of the level it is given), its ends faded.
Samples music(Samples raw) {
    fadeEnds(raw);
    Samples out(raw.size());
    double gain = rmsOf(raw) > 0 ? kMusicRms / rmsOf(raw) : 0;
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < raw.size(); ++i) out[i] = limited(raw[i] * gain);
        const double level = rmsOf(out);
        if (level > 0) gain *= kMusicRms / level;
    }
    return out;
}

Samples tapClick() {
    Samples s = silence(0.12);
    Scatter noise(hashOf("tap button.mp3"));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] = static_cast<float>(0.8 * std::sin(kTau * 1500 * t) * std::exp(-t / 0.012) +
                                  0.5 * noise.uniform(-1, 1) * std::exp(-t / 0.002));
    }
    return effect(s, kTapPeak);
}

// A camera's shutter: the blades open with a sharp click, a short whirr of the spring, and
// they close with a second, softer click.
Samples shutter() {
    Samples s = silence(0.22);
    Scatter noise(hashOf("camera_shutter.mp3"));
    const auto click = [&](double start, double amp, double freq) {
        const std::size_t first = static_cast<std::size_t>(start * kRate);
        for (std::size_t i = first; i < s.size(); ++i) {
            const double t = static_cast<double>(i - first) / kRate;
            s[i] += static_cast<float>(amp * (0.7 * noise.uniform(-1, 1) * std::exp(-t / 0.0025) +
                                              0.5 * std::sin(kTau * freq * t) * std::exp(-t / 0.008)));
        }
    };
    click(0.0, 1.0, 2300);
    double hum = 0;
    for (std::size_t i = static_cast<std::size_t>(0.01 * kRate); i < static_cast<std::size_t>(0.09 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        hum += 0.3 * (noise.uniform(-1, 1) - hum);
        s[i] += static_cast<float>(0.12 * hum * std::sin(kTau / 2 * (t - 0.01) / 0.08));
    }
    click(0.095, 0.6, 1700);
    return effect(s, kShutterPeak);
}

Samples sparkleArpeggio() {
    Samples s = silence(0.7);
    const int steps[] = {10, 15, 19, 22, 27};  // G5 C6 E6 G6 C7
    for (int k = 0; k < 5; ++k) bell(s, 0.07 * k, pitch(steps[k]), 0.35, 0.18);
    return effect(s, kSparklePeak);
}

Samples chime() {
    Samples s = silence(0.6);
    const int steps[] = {31, 26, 22, 19};  // E7 B6 G6 E6, falling
    for (int k = 0; k < 4; ++k) bell(s, 0.06 * k, pitch(steps[k]), 0.3, 0.15);
    return effect(s, kSparklePeak);
}

Samples taDa() {
    Samples s = silence(0.9);
    note(s, 0.0, 0.26, pitch(3), 0.5, 0.6, 0.006);   // C5
    note(s, 0.3, 0.58, pitch(10), 0.5, 0.6, 0.008);  // G5
    return effect(s, kVoicePeak);
}

Samples rub() {
    Samples s = silence(0.5);
    Scatter noise(hashOf("soap rub.mp3"));
    double fast = 0, slow = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double white = noise.uniform(-1, 1);
        fast += 0.25 * (white - fast);
        slow += 0.02 * (white - slow);
        const double strokes = std::pow(0.5 + 0.5 * std::sin(kTau * 9 * t), 2);
        s[i] = static_cast<float>((fast - slow) * strokes);
    }
    return effect(s, kRubPeak);
}

// Thirty-two seconds in four sections of eight, each a tune of eighth notes (0.25 s) over a
// bass note a second: the tune, a variation on it with a new ending, a middle part over other
// chords with a soft chiming off-beat, and the tune again over a low counter-line. Every note
// ends before the loop point, so the music repeats without a seam.
Samples melody() {
    constexpr int kSteps = 32;  // eighth notes of 0.25 s in a section
    struct Section {
        int tune[kSteps];  // steps of the scale below; -1 rests
        int bass[8];       // one a second, semitones from A4
        bool chimes;       // a soft bell on every other beat
        bool counter;      // a low line an octave and a third under the tune
    };
    // C major pentatonic from C5: C5 D5 E5 G5 A5 C6 D6 E6.
    const int pentatonic[] = {3, 5, 7, 10, 12, 15, 17, 19};
    const Section sections[] = {
        {{0, 2, 4, 2, 7, -1, 4, 2, 5, 4, 2, 0, 2, -1, 4, 5, 4, 5, 7, 5, 4, -1, 2, 0, 2, 4, 2, 0, 0, -1, -1, -1},
         {-21, -24, -28, -26, -21, -24, -28, -26}, false, false},
        {{4, 5, 7, 5, 7, -1, 5, 4, 5, 4, 2, 4, 5, -1, 7, 6, 5, 4, 2, 4, 5, -1, 4, 2, 1, 2, 4, 2, 3, -1, -1, -1},
         {-21, -24, -28, -26, -21, -28, -26, -26}, false, false},
        {{3, -1, 4, 3, 2, -1, 1, 2, 3, 4, 3, 2, 1, -1, -1, -1, 2, -1, 3, 2, 1, -1, 0, 1, 2, 3, 4, 3, 3, -1, -1, -1},
         {-28, -26, -29, -24, -28, -26, -31, -26}, true, false},
        {{0, 2, 4, 2, 7, -1, 4, 2, 5, 4, 2, 0, 2, -1, 4, 5, 4, 5, 7, 5, 4, -1, 2, 0, 1, 2, 1, 0, 0, -1, -1, -1},
         {-21, -24, -28, -26, -21, -24, -26, -21}, false, true},
    };
    Samples s = silence(32.0);
    for (int part = 0; part < 4; ++part) {
        const Section& sec = sections[part];
        const double start = part * 8.0;
        for (int k = 0; k < kSteps; ++k) {
            if (sec.tune[k] < 0) continue;
            const int step = pentatonic[sec.tune[k]];
            note(s, start + 0.25 * k, 0.23, pitch(step), 0.22, 0.15);
            if (sec.counter && k % 2 == 0) note(s, start + 0.25 * k, 0.45, pitch(step - 16), 0.08, 0.05);
        }
        for (int bar = 0; bar < 8; ++bar) {
            note(s, start + bar, 0.95, pitch(sec.bass[bar]), 0.18, 0.1);
            if (sec.chimes) bell(s, start + bar + 0.5, pitch(sec.bass[bar] + 36), 0.05, 0.12);
        }
    }
    return music(s);
}

// ---- Encoding --------------------------------------------------------------------------------

// A growable, seekable in-memory file for the muxer (MP3's header and MP4's index are written
// back at the end).
struct MemoryFile {
    std::string data;
    std::int64_t pos = 0;

    static int write(void* opaque, uint8_t* buf, int size) {
        auto* f = static_cast<MemoryFile*>(opaque);
        if (f->pos + size > static_cast<std::int64_t>(f->data.size())) f->data.resize(f->pos + size);
        std::memcpy(f->data.data() + f->pos, buf, size);
        f->pos += size;
        return size;
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto* f = static_cast<MemoryFile*>(opaque);
        const auto size = static_cast<std::int64_t>(f->data.size());
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE: return size;
            case SEEK_SET: f->pos = offset; break;
            case SEEK_CUR: f->pos += offset; break;
            case SEEK_END: f->pos = size + offset; break;
            default: return -1;
        }
        return f->pos;
    }
};

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void check(int code, const char* what) {
    if (code < 0) throw std::runtime_error(std::string(what) + ": " + avError(code));
}

// Owns the libav objects of one encoding run.
struct Encoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Encoding() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) {
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            }
            avformat_free_context(format);
        }
    }
};

// Encodes mono samples at kRate with `encoderName` into the container `muxer`.
std::string encode(const Samples& pcm, const char* muxer, const char* encoderName, int bitRate) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
    if (!encoder)
        throw std::runtime_error(std::string("this libavcodec has no \"") + encoderName + "\" encoder");
    Encoding e;
    MemoryFile file;
    check(avformat_alloc_output_context2(&e.format, nullptr, muxer, nullptr), "output format");
    e.format->flags |= AVFMT_FLAG_BITEXACT | AVFMT_FLAG_CUSTOM_IO;
    constexpr int kBufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    e.format->pb = avio_alloc_context(buffer, kBufferSize, 1, &file, nullptr, MemoryFile::write, MemoryFile::seek);
    if (!e.format->pb) throw std::runtime_error("out of memory");

    e.codec = avcodec_alloc_context3(encoder);
    e.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    e.codec->sample_rate = kRate;
    av_channel_layout_default(&e.codec->ch_layout, 1);
    e.codec->bit_rate = bitRate;
    e.codec->time_base = {1, kRate};
    e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(e.codec, encoder, nullptr), "opening the encoder");

    AVStream* stream = avformat_new_stream(e.format, nullptr);
    if (!stream) throw std::runtime_error("out of memory");
    check(avcodec_parameters_from_context(stream->codecpar, e.codec), "stream parameters");
    stream->time_base = e.codec->time_base;
    check(avformat_write_header(e.format, nullptr), "writing the header");

    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.frame || !e.packet) throw std::runtime_error("out of memory");
    const int frameSize = e.codec->frame_size;
    const bool smallLast = encoder->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;

    const auto drain = [&] {
        while (true) {
            const int got = avcodec_receive_packet(e.codec, e.packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
            check(got, "encoding");
            e.packet->stream_index = stream->index;
            av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
            check(av_interleaved_write_frame(e.format, e.packet), "writing a packet");
        }
    };
    for (std::size_t done = 0; done < pcm.size(); done += frameSize) {
        const int count = static_cast<int>(std::min<std::size_t>(frameSize, pcm.size() - done));
        e.frame->nb_samples = count < frameSize && !smallLast ? frameSize : count;
        e.frame->format = e.codec->sample_fmt;
        e.frame->sample_rate = kRate;
        check(av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout), "channel layout");
        check(av_frame_get_buffer(e.frame, 0), "frame buffer");
        auto* plane = reinterpret_cast<float*>(e.frame->data[0]);
        std::fill(plane, plane + e.frame->nb_samples, 0.0f);
        std::copy(pcm.begin() + done, pcm.begin() + done + count, plane);
        e.frame->pts = static_cast<std::int64_t>(done);
        check(avcodec_send_frame(e.codec, e.frame), "encoding");
        av_frame_unref(e.frame);
        drain();
    }
    check(avcodec_send_frame(e.codec, nullptr), "flushing the encoder");
    drain();
    check(av_write_trailer(e.format), "writing the trailer");
    avio_flush(e.format->pb);
    return file.data;
}

std::string mp3(const Samples& pcm) { return encode(pcm, "mp3", "libmp3lame", 96000); }
std::string m4a(const Samples& pcm) { return encode(pcm, "ipod", "aac", 96000); }

}  // namespace

void addSounds(Catalogue& out) {
    av_log_set_level(AV_LOG_ERROR);
    out.push_back({"BackgroudMusic.mp3", [] { return mp3(melody()); }});
    out.push_back({"tap button.mp3", [] { return mp3(tapClick()); }});
    out.push_back({"particle_sparkle.mp3", [] { return mp3(sparkleArpeggio()); }});
    out.push_back({"title_voice.mp3", [] { return mp3(taDa()); }});
    out.push_back({"soap rub.mp3", [] { return mp3(rub()); }});
    out.push_back({"camera_shutter.mp3", [] { return mp3(shutter()); }});
    out.push_back({"ParticleNew.m4a", [] { return m4a(chime()); }});
}

}  // namespace artgen
