// The audio engine: one background music track and any number of sound effects.
//
// Volumes belong to the engine, not to a track: music started later plays at the music volume
// set before, and the effects volume applies to effects already playing and to later ones.
// A sound that is missing or cannot be decoded logs one line naming the file and plays nothing.
// Every format the game names plays (MP3, M4A/AAC, WAV, OGG).
//
// The engine keeps its state (what plays, paused, volumes) whether or not a sound device is
// open, so a headless run reports exactly what a windowed run would play.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

class AudioEngine {
public:
    static AudioEngine& shared();

    // Opens the sound device (SDL2_mixer). Without it, every call only updates the state.
    // Returns false (and logs why) when no device could be opened.
    bool openDevice();
    // Closes the device and stops all sound; the state is kept.
    void closeDevice();
    bool hasDevice() const;

    // Starts `file` as background music, replacing any music playing. Trace "music play FILE loop|once".
    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();   // trace "music pause"
    void resumeBackgroundMusic();  // trace "music resume"
    void setBackgroundMusicVolume(float volume);  // 0..1, trace "music volume V"
    float backgroundMusicVolume() const;

    void setEffectsVolume(float volume);  // 0..1, trace "effects volume V"
    float effectsVolume() const;

    // Plays an effect and returns its handle (non-zero), or 0 when it cannot play.
    // Trace "effect play FILE -> HANDLE".
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    // Stops the effect; 0, unknown and finished handles are harmless. Trace "effect stop HANDLE".
    void stopEffect(unsigned handle);

    struct State {
        std::optional<std::string> music;  // file of the current track, if any was started
        bool playing = false;              // a track is started and not paused
        bool paused = false;
        float musicVolume = 1.0f;
        float effectsVolume = 1.0f;
    };
    State state() const;

    // Stops everything and restores the initial state (tests).
    void reset();

    ~AudioEngine();

private:
    AudioEngine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
