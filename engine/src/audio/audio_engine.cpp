#include "engine/audio.h"

#include "engine/files.h"
#include "engine/load_ahead.h"
#include "engine/log.h"
#include "engine/trace.h"

#include "../platform/state_reset.h"

// GLIMMER_SOUND_DEVICE: the build plays sound through SDL2_mixer (and decodes what it cannot
// with libav). GLIMMER_WEB_AUDIO: the build runs in a web page, whose Web Audio decodes and
// plays (web_audio.js). Without either (Android) the engine keeps its state and looks files up,
// and nothing plays.
#if GLIMMER_WEB_AUDIO
#include "web_audio.h"
#endif
#if GLIMMER_SOUND_DEVICE
#include "decoder.h"
#include "mixer.h"

#include <SDL.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace engine {

namespace {

float unitRange(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN -> 0

template <typename Build>
void traceLine(Build build) {
    if (trace::enabled()) trace::emit(build());
}

#if GLIMMER_SOUND_DEVICE
// The mixer's functions. Every call to them is made while a device is open, and a device opens
// only once the mixer has loaded.
const audio::Mixer& mix() {
    std::string unused;
    return *audio::mixer(unused);
}

constexpr int kInitialChannels = 16;

int mixerVolume(float v) { return static_cast<int>(std::lround(unitRange(v) * MIX_MAX_VOLUME)); }
Uint8 panLevel(float side) { return static_cast<Uint8>(std::lround(unitRange(side) * 255.0f)); }

// One effect decoded (by libav, at most kMaxEffectSeconds of it), ready to mix: the chunk points
// into `pcm`, so it is freed after the chunk.
struct Sound {
    Mix_Chunk* chunk = nullptr;
    std::vector<std::uint8_t> pcm;

    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound() {
        if (chunk) mix().FreeChunk(chunk);
    }
};

// An effect's bytes decoded whole in `format` (any thread).
audio::DecodedPcm decodeEffect(std::string_view bytes, const audio::PcmFormat& format) {
    return audio::decode(bytes, format, audio::DecodeExtent::Whole, AudioEngine::kMaxEffectSeconds);
}

// Fills `sound` from samples decoded in the device's format. Returns the error.
std::string loadSound(audio::DecodedPcm decoded, Sound& sound) {
    if (!decoded.ok()) return decoded.error;
    sound.pcm = std::move(decoded.samples);
    sound.chunk = mix().QuickLoad_RAW(sound.pcm.data(), static_cast<Uint32>(sound.pcm.size()));
    if (!sound.chunk) return SDL_GetError();
    return {};
}

// What opening the device gave: its format, or why there is none.
struct Opened {
    bool ok = false;
    audio::PcmFormat format;
    std::string failure;
};

// Opens SDL's audio and the mixer on it (any thread, while no other thread calls the mixer).
// A failed open leaves both closed again: SDL's audio takes a tenth of a second to close then.
Opened openMixer() {
    Opened out;
    if (std::string why; !audio::mixer(why)) {
        out.failure = why;
        return out;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        out.failure = SDL_GetError();
        return out;
    }
    if (mix().OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024) != 0) {
        out.failure = SDL_GetError();
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return out;
    }
    int rate = 0, channelCount = 0;
    Uint16 sampleFormat = 0;
    mix().QuerySpec(&rate, &sampleFormat, &channelCount);
    out.format = {rate, channelCount, sampleFormat};
    out.ok = true;
    return out;
}

// The music: the decoder streams it into the mixer's music hook, which the audio thread calls
// for every buffer it mixes, a piece at a time whatever the file's rate (SDL2_mixer's own
// streaming converts a WAV at 1 Hz in pieces of gigabytes). Pause and volume are read there,
// so they are atomic.
struct HookedTrack {
    std::string_view bytes;  // the track's file, kept by the engine while it plays
    audio::PcmFormat format;
    bool loop = false;
    std::unique_ptr<audio::PcmStream> stream;
    std::vector<Uint8> buffer;
    std::atomic<bool> paused{false};
    std::atomic<int> volume{MIX_MAX_VOLUME};
    bool ended = false;

    // Mixes the next `size` bytes of the track into `out` (the audio thread).
    static void fill(void* self, Uint8* out, int size) {
        auto& t = *static_cast<HookedTrack*>(self);
        if (t.paused || t.ended || size <= 0) return;
        t.buffer.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        bool reopened = false;
        while (got < t.buffer.size() && !t.ended) {
            const std::size_t n = t.stream->read(t.buffer.data() + got, t.buffer.size() - got);
            got += n;
            if (got == t.buffer.size()) break;
            // The end of the track: once more from its start when it loops, unless the start
            // gives nothing at all.
            std::string error;
            t.ended = !t.loop || (reopened && n == 0) || !(t.stream = audio::PcmStream::open(t.bytes, t.format, error));
            reopened = true;
        }
        SDL_MixAudioFormat(out, t.buffer.data(), t.format.sdlFormat, static_cast<Uint32>(got), t.volume);
    }
};
#endif

}  // namespace

struct AudioEngine::Impl {
    State state;
    bool loop = false;

    bool device = false;
#if GLIMMER_SOUND_DEVICE
    audio::PcmFormat format;      // the device's, once open
    std::string musicBytes;               // the current track's file, which it plays from
    std::unique_ptr<HookedTrack> hooked;  // the current track on the mixer's music hook
#endif

    // What each mixer channel last started: the effect's handle (0: none) and gain.
    struct Channel {
        unsigned handle = 0;
        float gain = 1.0f;
    };
    std::vector<Channel> channels;
    unsigned nextHandle = 1;

#if GLIMMER_SOUND_DEVICE
    std::map<std::string, Sound, std::less<>> sounds;  // decoded for the open device
    // Opening the device ahead: the worker opens it, loads the decoder and decodes every sound
    // of the search folders for it; the game thread takes the device once it is open.
    Opened opened;                                         // written by the worker's preparation
    std::unique_ptr<LoadAhead<audio::DecodedPcm>> ahead;  // stopped before `opened` goes
#endif
    std::set<std::string, std::less<>> checked;        // decodes (tested without a device)
    std::set<std::string, std::less<>> unplayable;     // missing or undecodable, logged once

    ~Impl() { close(); }

    // The bytes of `file`, or nothing (logged once) when it is missing or cannot be read.
    std::optional<std::string> read(const std::string& file) {
        files::ReadResult r = files::readAll(file, kMaxFileBytes);
        if (!r.bytes && unplayable.insert(file).second) log("%s", r.failure("sound", file).c_str());
        return std::move(r.bytes);
    }

    void reportUndecodable(const std::string& file, const std::string& reason) {
        if (unplayable.insert(file).second)
            log("Cannot decode sound \"%s\": %s", file.c_str(), reason.c_str());
    }

    // Without a device: whether `file` exists and decodes (its first frame; without a sound
    // device in the build, only whether it can be read), tested once.
    bool playableWithoutDevice(const std::string& file) {
        if (unplayable.contains(file)) return false;
        if (checked.contains(file)) return true;
        const auto bytes = read(file);
        if (!bytes) return false;
#if GLIMMER_SOUND_DEVICE
        const audio::DecodedPcm probe = audio::decode(*bytes, audio::PcmFormat{}, audio::DecodeExtent::FirstFrame);
        if (!probe.ok()) {
            reportUndecodable(file, probe.error);
            return false;
        }
#endif
        checked.insert(file);
        return true;
    }

    unsigned takeHandle() {
        const unsigned h = nextHandle++;
        if (nextHandle == 0) nextHandle = 1;
        return h;
    }

#if GLIMMER_SOUND_DEVICE
    // The decoded effect for the open device, decoding it on first use; null when it cannot play.
    Sound* sound(const std::string& file) {
        if (unplayable.contains(file)) return nullptr;
        if (auto it = sounds.find(file); it != sounds.end()) return &it->second;
        std::optional<audio::DecodedPcm> decoded;
        if (ahead) decoded = ahead->take(file);
        if (!decoded || !decoded->ok()) {  // not decoded ahead, or failed there: again, saying why
            const auto bytes = read(file);
            if (!bytes) return nullptr;
            decoded = decodeEffect(*bytes, format);
        }
        const auto it = sounds.try_emplace(file).first;
        if (const std::string error = loadSound(std::move(*decoded), it->second); !error.empty()) {
            sounds.erase(it);
            reportUndecodable(file, error);
            return nullptr;
        }
        return &it->second;
    }

    void stopMusic() {
        if (hooked) {
            mix().HookMusic(nullptr, nullptr);  // waits for a buffer being mixed
            hooked.reset();
        }
        musicBytes = {};
    }

    // Starts the state's track on the device, from the file's bytes; false when it cannot play.
    bool startMusic() {
        stopMusic();
        const std::string& file = *state.music;
        if (ahead) ahead->take(file);  // music streams: what was decoded ahead of it goes
        if (unplayable.contains(file)) return false;
        auto bytes = read(file);
        if (!bytes) return false;
        musicBytes = std::move(*bytes);
        std::string error;
        if (const audio::DecodedPcm probe = audio::decode(musicBytes, format, audio::DecodeExtent::FirstFrame); !probe.ok())
            error = probe.error;
        auto track = std::make_unique<HookedTrack>();
        track->bytes = musicBytes;
        track->format = format;
        track->loop = loop;
        track->volume = mixerVolume(state.musicVolume);
        if (error.empty()) track->stream = audio::PcmStream::open(musicBytes, format, error);
        if (!track->stream) {
            reportUndecodable(file, error);
            musicBytes = {};
            return false;
        }
        hooked = std::move(track);
        mix().HookMusic(&HookedTrack::fill, hooked.get());
        return true;
    }

    void pauseMusic() {
        if (hooked) hooked->paused = true;
    }

    // A channel for a new effect: the first idle one, adding channels when every one is busy.
    int freeChannel() {
        for (int c = 0; c < static_cast<int>(channels.size()); ++c)
            if (!mix().Playing(c)) return c;
        const int first = static_cast<int>(channels.size());
        if (mix().AllocateChannels(first * 2) != first * 2) return -1;
        channels.resize(static_cast<std::size_t>(first) * 2);
        return first;
    }

    void applyEffectVolume(int c) {
        mix().Volume(c,
                   mixerVolume(state.effectsVolume * channels[static_cast<std::size_t>(c)].gain));
    }

    // Plays the effect on the device; false when it cannot play. Volume and panning are set on
    // the idle channel first, so that not one buffer mixes at the channel's previous settings.
    bool startEffect(const std::string& file, bool loopEffect, float pan, float gain,
                     unsigned handle) {
        Sound* s = sound(file);
        if (!s) return false;
        const int c = freeChannel();
        if (c < 0) return false;
        channels[static_cast<std::size_t>(c)] = {handle, unitRange(gain)};
        applyEffectVolume(c);
        const float side = std::isnan(pan) ? 0.0f : pan;
        mix().SetPanning(c, panLevel(1.0f - side), panLevel(1.0f + side));
        if (mix().PlayChannel(c, s->chunk, loopEffect ? -1 : 0) < 0) {
            channels[static_cast<std::size_t>(c)] = {};
            return false;
        }
        return true;
    }

    void resumeMusic() {
        if (hooked) hooked->paused = false;
    }

    void applyMusicVolume() {
        if (hooked) hooked->volume = mixerVolume(state.musicVolume);
    }

    void haltChannel(int c) { mix().HaltChannel(c); }

    // Stops every sound on the device.
    void silence() {
        mix().HaltChannel(-1);
        stopMusic();
        std::fill(channels.begin(), channels.end(), Channel{});
    }

    bool open() {
        if (device) return true;
        if (ahead) {  // the worker's open, once it is done
            ahead->stop();
            return takeOpened();
        }
        opened = openMixer();
        return takeOpened();
    }

    // Starts opening the device, and decoding every sound of the search folders for it, on a
    // worker.
    void openAhead() {
        if (device || ahead) return;
        std::deque<std::string> names;
        for (std::string& name : files::namesWithExtensions({".mp3", ".m4a", ".wav"})) names.push_back(std::move(name));
        ahead = std::make_unique<LoadAhead<audio::DecodedPcm>>(
            std::move(names),
            [this](const std::string& name) {
                if (!opened.ok) return audio::DecodedPcm{{}, "no sound device"};
                files::ReadResult r = files::readAll(name, kMaxFileBytes);
                if (!r.bytes) return audio::DecodedPcm{{}, r.problem};
                return decodeEffect(*r.bytes, opened.format);
            },
            [this] {
                opened = openMixer();
                // SDL keeps thread data (its error text) that it frees only for threads of its
                // own: this one lets go of it, as it calls SDL no more.
                SDL_TLSCleanup();
                // Without a device too: the engine then test-decodes what the game plays.
                std::string unused;
                audio::loadDecoder(unused);
            });
    }

    // Takes the device the worker opened, once it has (without waiting for it).
    void adoptAhead() {
        if (ahead && !device && ahead->prepared()) {
            if (!takeOpened()) ahead.reset();  // no device: nothing to decode for
        }
    }

    // Makes the device `opened` describes the engine's (the game thread): false, logged,
    // when there is none.
    bool takeOpened() {
        if (!opened.ok) {
            log("No sound device: %s", opened.failure.c_str());
            return false;
        }
        format = opened.format;
        channels.assign(static_cast<std::size_t>(mix().AllocateChannels(kInitialChannels)), {});
        device = true;
        if (state.music && (state.playing || state.paused)) {
            if (!startMusic()) {
                state.playing = state.paused = false;
            } else if (state.paused) {
                pauseMusic();
            }
        }
        return true;
    }

    void close() {
        if (ahead) {  // a device opened meanwhile is closed below
            ahead->stop();
            adoptAhead();
            ahead.reset();
        }
        if (!device) return;
        mix().HaltChannel(-1);
        stopMusic();
        sounds.clear();
        mix().CloseAudio();
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        channels.clear();
        device = false;
    }
#elif GLIMMER_WEB_AUDIO
    // The page's Web Audio: the engine hands it each file's bytes once (it decodes them itself,
    // and keeps what it decoded) and says what to play; the channels are the page's sources.
    // A file the page cannot decode is found out asynchronously and so plays nothing, logged
    // by the page.
    bool startMusic() {
        const std::string& file = *state.music;
        if (!handOver(file)) return false;
        glimmer_audio_play_music(file.c_str(), loop, state.musicVolume);
        return true;
    }
    void pauseMusic() { glimmer_audio_pause_music(1); }
    void resumeMusic() { glimmer_audio_pause_music(0); }
    void applyMusicVolume() { glimmer_audio_music_volume(state.musicVolume); }
    void applyEffectVolume(int c) {
        glimmer_audio_effect_volume(c, state.effectsVolume * channels[static_cast<std::size_t>(c)].gain);
    }
    bool startEffect(const std::string& file, bool loopEffect, float pan, float gain, unsigned handle) {
        if (!handOver(file)) return false;
        int c = 0;
        while (c < static_cast<int>(channels.size()) && glimmer_audio_effect_playing(c)) ++c;
        if (c == static_cast<int>(channels.size())) channels.emplace_back();
        channels[static_cast<std::size_t>(c)] = {handle, unitRange(gain)};
        glimmer_audio_play_effect(c, file.c_str(), loopEffect, std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f),
                                  state.effectsVolume * unitRange(gain));
        return true;
    }
    void haltChannel(int c) { glimmer_audio_stop_effect(c); }
    void silence() {
        glimmer_audio_stop_effect(-1);
        glimmer_audio_stop_music();
        std::fill(channels.begin(), channels.end(), Channel{});
    }
    // The page has `file`'s bytes (handed over on the first play); false when it cannot be read.
    bool handOver(const std::string& file) {
        if (unplayable.contains(file)) return false;
        if (handed.contains(file)) return true;
        const auto bytes = read(file);
        if (!bytes) return false;
        glimmer_audio_add_sound(file.c_str(), bytes->data(), bytes->size());
        handed.insert(file);
        return true;
    }
    std::set<std::string, std::less<>> handed;
    bool open() {
        if (device) return true;
        if (!glimmer_audio_open()) {
            log("No sound device: this page has no Web Audio");
            return false;
        }
        device = true;
        if (state.music && (state.playing || state.paused)) {
            if (!startMusic()) state.playing = state.paused = false;
            else if (state.paused) pauseMusic();
        }
        return true;
    }
    void close() {
        if (!device) return;
        silence();
        channels.clear();
        device = false;
    }
#else
    // No sound output in this build: no device ever opens, so these are never reached with one.
    bool startMusic() { return false; }
    void pauseMusic() {}
    void resumeMusic() {}
    void applyMusicVolume() {}
    void applyEffectVolume(int) {}
    bool startEffect(const std::string&, bool, float, float, unsigned) { return false; }
    void haltChannel(int) {}
    void silence() {}
    bool open() {
        log("No sound device: this build has no sound output");
        return false;
    }
    void close() {}
#endif
#if !GLIMMER_SOUND_DEVICE
    // No worker opens a device here: opening ahead is opening at once.
    void openAhead() { open(); }
    void adoptAhead() {}
#endif
};

AudioEngine& AudioEngine::shared() {
    static AudioEngine engine;
    return engine;
}

namespace {
const StateReset kResetAudio(StateReset::Stage::State, [] {
    AudioEngine::shared().closeDevice();
    AudioEngine::shared().reset();
});
}  // namespace

AudioEngine::AudioEngine() : impl_(std::make_unique<Impl>()) {}
AudioEngine::~AudioEngine() = default;

bool AudioEngine::openDevice() { return impl_->open(); }
void AudioEngine::openDeviceAhead() { impl_->openAhead(); }
void AudioEngine::closeDevice() { impl_->close(); }
bool AudioEngine::hasDevice() const {
    impl_->adoptAhead();
    return impl_->device;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    impl_->adoptAhead();
    traceLine([&] { return "music play " + file + (loop ? " loop" : " once"); });
    Impl& d = *impl_;
    d.state.music = file;
    d.state.paused = false;
    d.loop = loop;
    d.state.playing = d.device ? d.startMusic() : d.playableWithoutDevice(file);
}

void AudioEngine::pauseBackgroundMusic() {
    impl_->adoptAhead();
    traceLine([] { return std::string("music pause"); });
    Impl& d = *impl_;
    if (!d.state.playing) return;
    d.state.playing = false;
    d.state.paused = true;
    if (d.device) d.pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    impl_->adoptAhead();
    traceLine([] { return std::string("music resume"); });
    Impl& d = *impl_;
    if (!d.state.paused) return;
    d.state.paused = false;
    d.state.playing = true;
    if (d.device) d.resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    impl_->adoptAhead();
    traceLine([&] { return "music volume " + trace::number(volume); });
    Impl& d = *impl_;
    d.state.musicVolume = unitRange(volume);
    if (d.device) d.applyMusicVolume();
}

float AudioEngine::backgroundMusicVolume() const { return impl_->state.musicVolume; }

void AudioEngine::setEffectsVolume(float volume) {
    impl_->adoptAhead();
    traceLine([&] { return "effects volume " + trace::number(volume); });
    Impl& d = *impl_;
    d.state.effectsVolume = unitRange(volume);
    for (int c = 0; c < static_cast<int>(d.channels.size()); ++c)
        if (d.channels[static_cast<std::size_t>(c)].handle != 0) d.applyEffectVolume(c);
}

float AudioEngine::effectsVolume() const { return impl_->state.effectsVolume; }

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                 float gain) {
    impl_->adoptAhead();
    Impl& d = *impl_;
    // Every play has a handle, also one that plays nothing (a missing file): stopping it is harmless.
    const unsigned handle = d.takeHandle();
    if (d.device) d.startEffect(file, loop, pan, gain, handle);
    else d.playableWithoutDevice(file);
    traceLine([&] { return "effect play " + file + " -> " + std::to_string(handle); });
    return handle;
}

void AudioEngine::stopEffect(unsigned handle) {
    impl_->adoptAhead();
    traceLine([&] { return "effect stop " + std::to_string(handle); });
    if (handle == 0) return;
    Impl& d = *impl_;
    for (int c = 0; c < static_cast<int>(d.channels.size()); ++c) {
        Impl::Channel& channel = d.channels[static_cast<std::size_t>(c)];
        if (channel.handle != handle) continue;
        // A channel that finished and was given to a later effect carries that effect's handle,
        // so this only ever halts the effect that was asked for (or an idle channel).
        d.haltChannel(c);
        channel = {};
        return;
    }
}

AudioEngine::State AudioEngine::state() const { return impl_->state; }

void AudioEngine::reset() {
    Impl& d = *impl_;
    if (d.device) d.silence();
#if GLIMMER_SOUND_DEVICE
    d.sounds.clear();
    if (d.ahead) d.ahead->takeEach([](const std::string&, audio::DecodedPcm&) { return true; });
#endif
    d.checked.clear();
    d.unplayable.clear();
    d.state = {};
    d.loop = false;
    d.nextHandle = 1;
}

}  // namespace engine
