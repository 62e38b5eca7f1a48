// SDL2_mixer, loaded when a sound device first opens rather than with the game: it brings some
// thirty libraries of its own (MIDI synthesis, JACK, GLib...), which cost every launch about
// 9 ms, and a headless run, which opens no device, never needs it.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine::audio {

// The SDL2_mixer functions the audio engine calls, by their names less the "Mix_".
struct Mixer {
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_HookMusic) HookMusic;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_SetPanning) SetPanning;

    int PlayChannel(int channel, Mix_Chunk* chunk, int loops) const { return PlayChannelTimed(channel, chunk, loops, -1); }
};

// The mixer, loaded on first use (by whichever thread comes first) and kept for the process; null, with the reason in `error`,
// when the library (or one of its functions) cannot be found.
const Mixer* mixer(std::string& error);

}  // namespace engine::audio
