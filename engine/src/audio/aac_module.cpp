// The AAC decoding module (libglimmerparlor-aac.so): libavformat, libavcodec and libswresample
// behind one C entry point, so that the game loads them (tens of milliseconds of start-up)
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

#include <memory>
#include <mutex>

namespace engine::audio {

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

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

// One decoding session: the opened file, its decoder and the converter to the wanted format.
class Session {
public:
    Session(const PcmFormat& format, DecodeExtent extent) : format_(format), extent_(extent) {}

    std::string open(const std::string& path) {
        AVFormatContext* raw = nullptr;
        if (const int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0)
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
        return {};
    }

    // Reads and decodes packets until the stream ends (or the first frame, if that is enough).
    // A read error ends the stream early; it is kept in lastError() in case nothing decoded.
    void run(std::vector<std::uint8_t>& out) {
        std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
        std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
        if (!packet || !frame) {
            lastError_ = "out of memory";
            return;
        }
        int rc = 0;
        while ((rc = av_read_frame(input_.get(), packet.get())) >= 0) {
            const bool ours = packet->stream_index == stream_;
            // A damaged packet is skipped, as players do; what decodes still plays.
            if (ours && avcodec_send_packet(decoder_.get(), packet.get()) >= 0)
                drain(frame.get(), out);
            av_packet_unref(packet.get());
            if (done_) return;
        }
        if (rc != AVERROR_EOF) lastError_ = avError(rc);
        avcodec_send_packet(decoder_.get(), nullptr);
        drain(frame.get(), out);
        if (!done_) convert(nullptr, 0, out);  // what the resampler still holds
    }

    const std::string& lastError() const { return lastError_; }

private:
    void drain(AVFrame* frame, std::vector<std::uint8_t>& out) {
        while (!done_ && avcodec_receive_frame(decoder_.get(), frame) >= 0) {
            convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, out);
            av_frame_unref(frame);
            if (extent_ == DecodeExtent::FirstFrame && !out.empty()) done_ = true;
        }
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

    PcmFormat format_;
    DecodeExtent extent_;
    std::unique_ptr<AVFormatContext, FormatCloser> input_;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder_;
    std::unique_ptr<SwrContext, SwrFreer> converter_;
    int stream_ = -1;
    int frameBytes_ = 0;
    bool done_ = false;
    std::string lastError_;
};

}  // namespace

}  // namespace engine::audio

// The module's entry point (see decoder.cpp): decodeFile's contract, its result in `out`.
extern "C" __attribute__((visibility("default"))) void glimmerparlor_decode_file(
    const char* path, const engine::audio::PcmFormat* format, engine::audio::DecodeExtent extent,
    engine::audio::DecodedPcm* out) {
    using namespace engine::audio;
    // libav prints its complaints about damaged input to the console; the audio engine reports
    // each unplayable file itself, in one line.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    DecodedPcm result;
    Session session(*format, extent);
    result.error = session.open(path);
    if (result.error.empty()) session.run(result.samples);
    if (result.error.empty() && result.samples.empty())
        result.error = session.lastError().empty() ? "no samples" : session.lastError();
    if (!result.error.empty()) result.samples.clear();
    *out = std::move(result);
}
