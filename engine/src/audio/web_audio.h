// The page's half of the web build's sound (web_audio.js): Web Audio decodes and plays what the
// engine hands it. Every call comes from the game's thread; file names are the engine's, as
// the game passes them, and each names bytes handed over before with glimmer_audio_add_sound.
// Volumes are 0..1, pan -1 (left) to 1 (right).
#pragma once

#include <cstddef>

extern "C" {
// Makes the page's audio context (it starts suspended; the page resumes it on the first touch,
// as browsers require). False when the page has no Web Audio.
bool glimmer_audio_open();
// Hands the page `size` bytes of `file`, which it decodes and keeps.
void glimmer_audio_add_sound(const char* file, const char* bytes, std::size_t size);
// Starts `file` as the music from its beginning (once decoded), replacing any other.
void glimmer_audio_play_music(const char* file, bool loop, float volume);
void glimmer_audio_pause_music(int paused);
void glimmer_audio_stop_music();
void glimmer_audio_music_volume(float volume);
// Effects play on numbered channels, any number of them.
void glimmer_audio_play_effect(int channel, const char* file, bool loop, float pan, float volume);
bool glimmer_audio_effect_playing(int channel);
void glimmer_audio_effect_volume(int channel, float volume);
// Stops the effect on `channel`; -1: every effect.
void glimmer_audio_stop_effect(int channel);
}
