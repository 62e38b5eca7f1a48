// The decoding module (libglimmerparlor-aac.so): libavformat, libavcodec and libswresample
// behind a few C entry points, so that the game loads them (tens of milliseconds of start-up)
// only when a sound first needs them; decoder.cpp loads it.
#include "decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace engine::audio {

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct IoFreer {
    void operator()(AVIOContext* c) const {
        av_freep(&c->buffer);
        avio_context_free(&c);
    }
};
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

bool sampleFormatFor(SDL_AudioFormat sdl, AVSampleFormat& out) {
    switch (sdl) {
        case AUDIO_U8: out = AV_SAMPLE_FMT_U8; return true;
        case AUDIO_S16SYS: out = AV_SAMPLE_FMT_S16; return true;
        case AUDIO_S32SYS: out = AV_SAMPLE_FMT_S32; return true;
        case AUDIO_F32SYS: out = AV_SAMPLE_FMT_FLT; return true;
        default: return false;
    }
}

// The containers the art set uses, by their demuxers' names. Any other (HLS and concatenation
// lists among them) is refused after probing.
constexpr const char* kDemuxers = "mov,mp3,wav";
// The most output one conversion makes, in seconds: a frame at a very low rate (1 Hz) would
// otherwise resample to gigabytes in one go.
constexpr double kPieceSeconds = 0.25;

// The bytes libav reads, through the I/O context.
struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

int readMemory(void* opaque, std::uint8_t* out, int size) {
    auto* m = static_cast<Memory*>(opaque);
    const std::size_t n = std::min(static_cast<std::size_t>(size), m->size - m->at);
    if (n == 0) return AVERROR_EOF;
    std::memcpy(out, m->data + m->at, n);
    m->at += n;
    return static_cast<int>(n);
}

std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(opaque);
    const auto size = static_cast<std::int64_t>(m->size);
    std::int64_t to;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: to = offset; break;
        case SEEK_CUR: to = static_cast<std::int64_t>(m->at) + offset; break;
        case SEEK_END: to = size + offset; break;
        default: return AVERROR(EINVAL);
    }
    if (to < 0 || to > size) return AVERROR(EINVAL);
    m->at = static_cast<std::size_t>(to);
    return to;
}

// What a demuxer asks for when its data names another file or address: always refused.
int refuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// One decoding session: the bytes, their demuxer and decoder, and the converter to the wanted
// format. The output comes piece by piece (next()), so that neither a whole decode nor a stream
// ever holds more than a piece it did not ask for.
class Session {
public:
    Session(std::string_view bytes, const PcmFormat& format)
        : memory_{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, format_(format) {}

    std::string open() {
        constexpr int kBufferSize = 1 << 14;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        if (!buffer) return "out of memory";
        io_.reset(avio_alloc_context(buffer, kBufferSize, 0, &memory_, readMemory, nullptr, seekMemory));
        if (!io_) {
            av_free(buffer);
            return "out of memory";
        }
        AVFormatContext* raw = avformat_alloc_context();
        if (!raw) return "out of memory";
        raw->pb = io_.get();
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
        raw->format_whitelist = av_strdup(kDemuxers);
        raw->io_open = refuseToOpen;
        if (const int rc = avformat_open_input(&raw, nullptr, nullptr, nullptr); rc < 0)  // frees `raw`
            return "unreadable (" + avError(rc) + ")";
        input_.reset(raw);
        if (const int rc = avformat_find_stream_info(input_.get(), nullptr); rc < 0)
            return "unreadable (" + avError(rc) + ")";
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return "no audio stream";
        decoder_.reset(avcodec_alloc_context3(codec));
        if (!decoder_) return "out of memory";
        if (const int rc =
                avcodec_parameters_to_context(decoder_.get(), input_->streams[stream_]->codecpar);
            rc < 0)
            return avError(rc);
        if (const int rc = avcodec_open2(decoder_.get(), codec, nullptr); rc < 0)
            return avError(rc);
        if (decoder_->sample_rate <= 0) return "no sample rate";

        AVSampleFormat outFormat;
        if (!sampleFormatFor(format_.sdlFormat, outFormat)) return "unsupported device format";
        frameBytes_ = format_.channels * av_get_bytes_per_sample(outFormat);
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, format_.channels);
        AVChannelLayout inLayout{};  // av_channel_layout_copy frees what the target held
        if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, decoder_->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&inLayout, &decoder_->ch_layout);
        SwrContext* swr = nullptr;
        const int rc = swr_alloc_set_opts2(&swr, &outLayout, outFormat, format_.rate, &inLayout,
                                           decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr);
        const bool mono = inLayout.nb_channels == 1;
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        if (rc < 0) return avError(rc);
        converter_.reset(swr);
        // A mono sound goes to every side at full level, as SDL2_mixer spreads the mono files it
        // reads itself (libswresample's own mix puts it 3 dB lower on each side).
        if (mono) {
            const std::vector<double> everySide(static_cast<std::size_t>(format_.channels), 1.0);
            if (const int set = swr_set_matrix(converter_.get(), everySide.data(), 1); set < 0)
                return avError(set);
        }
        if (const int init = swr_init(converter_.get()); init < 0) return avError(init);
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!packet_ || !frame_) return "out of memory";
        pieceInput_ = std::max(1, static_cast<int>(kPieceSeconds * decoder_->sample_rate));
        return {};
    }

    // Appends the next piece of sound to `out` (it may add nothing); false once the sound has
    // ended. A damaged packet is skipped, as players do; a read error ends the sound early and
    // is kept in lastError() in case nothing decoded.
    bool next(std::vector<std::uint8_t>& out) {
        for (;;) {
            if (frameLeft_ > 0) {
                convertPiece(out);
                return true;
            }
            if (ended_) return false;
            const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (received >= 0) {
                frameAt_ = 0;
                frameLeft_ = frame_->nb_samples;
                if (frameLeft_ <= 0) av_frame_unref(frame_.get());
                continue;
            }
            if (received == AVERROR_EOF || inputEnded_) {
                convert(nullptr, 0, out);  // what the resampler still holds
                ended_ = true;
                return true;
            }
            const int rc = av_read_frame(input_.get(), packet_.get());
            if (rc < 0) {
                if (rc != AVERROR_EOF) lastError_ = avError(rc);
                inputEnded_ = true;
                avcodec_send_packet(decoder_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
        }
    }

    int frameBytes() const { return frameBytes_; }
    const std::string& lastError() const { return lastError_; }

    // Stream reading: what next() made and read() has not handed out yet.
    std::vector<std::uint8_t> pending;
    std::size_t pendingAt = 0;

private:
    // Converts the next piece of the decoded frame: at most pieceInput_ of its samples.
    void convertPiece(std::vector<std::uint8_t>& out) {
        const int count = std::min(frameLeft_, pieceInput_);
        const auto sampleFormat = static_cast<AVSampleFormat>(frame_->format);
        const int bytesPerSample = av_get_bytes_per_sample(sampleFormat);
        const int channels = frame_->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(sampleFormat);
        std::vector<const std::uint8_t*> planes(planar ? static_cast<std::size_t>(channels) : 1);
        for (std::size_t c = 0; c < planes.size(); ++c)
            planes[c] = frame_->extended_data[c] +
                        static_cast<std::size_t>(frameAt_) * bytesPerSample * (planar ? 1 : channels);
        convert(planes.data(), count, out);
        frameAt_ += count;
        frameLeft_ -= count;
        if (frameLeft_ == 0) av_frame_unref(frame_.get());
    }

    void convert(const std::uint8_t** in, int count, std::vector<std::uint8_t>& out) {
        const int room = swr_get_out_samples(converter_.get(), count);
        if (room <= 0) return;
        const std::size_t used = out.size();
        out.resize(used + static_cast<std::size_t>(room) * frameBytes_);
        std::uint8_t* dest = out.data() + used;
        const int got = swr_convert(converter_.get(), &dest, room, in, count);
        out.resize(used + static_cast<std::size_t>(got > 0 ? got : 0) * frameBytes_);
    }

    Memory memory_;
    PcmFormat format_;
    std::unique_ptr<AVIOContext, IoFreer> io_;  // outlives the demuxer reading through it
    std::unique_ptr<AVFormatContext, FormatCloser> input_;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder_;
    std::unique_ptr<SwrContext, SwrFreer> converter_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    int stream_ = -1;
    int frameBytes_ = 0;
    int pieceInput_ = 1;
    int frameAt_ = 0, frameLeft_ = 0;  // the decoded frame's samples converted and still to convert
    bool inputEnded_ = false, ended_ = false;
    std::string lastError_;
};

// libav prints its complaints about damaged input to the console; the audio engine reports
// each unplayable file itself, in one line.
void quiet() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string secondsText(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

}  // namespace engine::audio

using engine::audio::DecodedPcm;
using engine::audio::DecodeExtent;
using engine::audio::PcmFormat;
using engine::audio::Session;

// The module's entry points (see decoder.cpp), with the contracts of decoder.h.
extern "C" __attribute__((visibility("default"))) void glimmerparlor_decode(
    const char* bytes, std::size_t size, const PcmFormat* format, DecodeExtent extent, double maxSeconds,
    DecodedPcm* out) {
    engine::audio::quiet();
    DecodedPcm result;
    try {
        Session session({bytes, size}, *format);
        result.error = session.open();
        const std::size_t most = maxSeconds > 0
            ? static_cast<std::size_t>(maxSeconds * format->rate) * static_cast<std::size_t>(session.frameBytes())
            : 0;
        while (result.error.empty() && session.next(result.samples)) {
            if (extent == DecodeExtent::FirstFrame && !result.samples.empty()) break;
            if (most && result.samples.size() > most)
                result.error = "longer than " + engine::audio::secondsText(maxSeconds) + " s";
        }
        if (result.error.empty() && result.samples.empty())
            result.error = session.lastError().empty() ? "no samples" : session.lastError();
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
    }
    if (!result.error.empty()) result.samples = {};
    *out = std::move(result);
}

extern "C" __attribute__((visibility("default"))) void* glimmerparlor_stream_open(
    const char* bytes, std::size_t size, const PcmFormat* format, std::string* error) {
    engine::audio::quiet();
    try {
        auto session = std::make_unique<Session>(std::string_view(bytes, size), *format);
        *error = session->open();
        if (error->empty()) return session.release();
    } catch (const std::bad_alloc&) {
        *error = "out of memory";
    }
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) std::size_t glimmerparlor_stream_read(
    void* opened, std::uint8_t* out, std::size_t size) {
    auto& session = *static_cast<Session*>(opened);
    std::size_t given = 0;
    try {
        while (given < size) {
            if (session.pendingAt == session.pending.size()) {
                session.pending.clear();
                session.pendingAt = 0;
                if (!session.next(session.pending)) break;
            }
            const std::size_t n = std::min(size - given, session.pending.size() - session.pendingAt);
            std::memcpy(out + given, session.pending.data() + session.pendingAt, n);
            session.pendingAt += n;
            given += n;
        }
    } catch (const std::bad_alloc&) {
        // What was given plays; the next read tries again.
    }
    return given;
}

extern "C" __attribute__((visibility("default"))) void glimmerparlor_stream_close(void* opened) {
    delete static_cast<Session*>(opened);
}
