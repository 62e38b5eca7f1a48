// The audio engine: one background music track and any number of sound effects.
//
// Volumes belong to the engine, not to a track: music started later plays at the music volume
// set before, and the effects volume applies to effects already playing and to later ones.
// A sound that is missing, cannot be read (larger than kMaxFileBytes, no permission) or cannot
// be decoded logs one line naming the file and saying why (once per file) and plays nothing.
// The formats the art set uses play (MP3, M4A/AAC, WAV), recognised by content, not by name,
// from the file's bytes: nothing a file names (a playlist's entries) is ever opened. An effect
// is decoded once and kept, up to kMaxEffectSeconds of sound (a longer one is refused); music
// is decoded as it plays, so a track of any length plays whole.
//
// The engine keeps its state (what plays, paused, volumes, effect handles) whether or not a
// sound device is open, so a headless run reports what a windowed run would play. Without a
// device a file is still looked up and test-decoded, so a missing or broken one fails the same
// way, and an effect counts as finished as soon as it started (nothing is mixed, so there is
// nothing to stop).
//
// Every call is traced through engine::trace (also one that does nothing). Game thread only;
// not thread-safe (openDeviceAhead's worker is the engine's own).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AudioEngine {
public:
    // The largest sound file read (32 MiB, far above any real sound): a larger one is refused
    // from its size, unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;
    // The longest effect decoded, in seconds (an effect is held decoded: 60 s are 10 MiB).
    static constexpr double kMaxEffectSeconds = 60;

    static AudioEngine& shared();

    // Opens the sound device (SDL audio subsystem + SDL2_mixer, 44.1 kHz stereo). A track the
    // state says is playing or paused starts again from its beginning. Without a device every
    // call only updates the state. Returns false (and logs why) when no device could be opened.
    // Opening an open device does nothing and returns true.
    bool openDevice();
    // Opens the sound device as openDevice() does, on a worker thread, without waiting for it:
    // the device is the engine's from the first call after the worker opened it (until then
    // every call only updates the state, as without a device), and a failed open is logged
    // then. Meanwhile the worker loads the decoders and decodes every sound of the search
    // folders for the device, so that no effect's first play waits for a decode. Call no other
    // SDL audio or mixer function until closeDevice().
    void openDeviceAhead();
    // Stops all sound, frees every decoded sound and closes the device (waiting for a device
    // opening ahead, which it closes too); the state is kept. Call it before SDL_Quit.
    void closeDevice();
    bool hasDevice() const;

    // Starts `file` as background music from its beginning, replacing any music playing (also
    // the same file), looping for ever or once, at the current music volume. Clears paused.
    // Trace "music play FILE loop|once".
    void playBackgroundMusic(const std::string& file, bool loop);
    // Pauses the track where it is; does nothing unless a track is playing. Trace "music pause".
    void pauseBackgroundMusic();
    // Resumes a paused track where it paused; does nothing otherwise. Trace "music resume".
    void resumeBackgroundMusic();
    // 0..1 (clamped; NaN counts as 0): the playing track and every later one. The trace shows
    // the value as passed: "music volume V".
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const;

    // 0..1 (clamped; NaN counts as 0): effects already playing and later ones.
    // The trace shows the value as passed: "effects volume V".
    void setEffectsVolume(float volume);
    float effectsVolume() const;

    // Plays an effect and returns its handle. Handles count up from 1, one per call, and are
    // never 0: an effect that cannot play (missing or undecodable file) plays nothing but has a
    // handle like any other, which stopping accepts. `gain` (0..1) scales the effect under the effects volume; `pan` runs from -1
    // (left only) through 0 (centre, both sides at full) to 1 (right only). `pitch` is accepted
    // but ignored: effects always play at their own pitch.
    // Trace "effect play FILE -> HANDLE".
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    // Stops the effect with this handle. 0, unknown and finished handles are harmless: they
    // never touch another effect. Trace "effect stop HANDLE".
    void stopEffect(unsigned handle);

    // What the game asked for, independent of the device and of the clock, so that dumps repeat:
    // a track played once stays `playing` until replaced or paused.
    struct State {
        std::optional<std::string> music;  // file of the current track, if any was started
        bool playing = false;              // the track was found, decodes, and is not paused
        bool paused = false;
        float musicVolume = 1.0f;
        float effectsVolume = 1.0f;
    };
    State state() const;

    // Stops everything and restores the initial state (tests): no music, volumes 1, handles
    // from 1 again, no decoded sounds, files that failed may log again. The device stays.
    void reset();

    ~AudioEngine();

private:
    AudioEngine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
