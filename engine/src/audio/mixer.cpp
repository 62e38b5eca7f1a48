/*
 * Loads the SDL2_mixer shared library with dlopen and fills a table of its functions with dlsym.
 * mixer() runs loadMixer() through a function-local static and hands out the table only when the
 * failure text is empty. The outcome of that one attempt stands, so a failed load is not tried
 * again.
 */
#include "mixer.h"

#include <dlfcn.h>

namespace engine::audio {

namespace {

constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    Mixer functions{};
    std::string failure;  // empty once loaded
};

Loaded loadMixer() {
    Loaded out;
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        out.failure = std::string("cannot load ") + kLibrary + (why ? std::string(": ") + why : "");
        return out;
    }
    Mixer& functions = out.functions;
    // Each pointer gets its type from the table's field. Only the first missing name is recorded,
    // though the remaining lookups still run.
    const auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function && out.failure.empty()) out.failure = std::string(kLibrary) + " has no " + name;
    };
    find(functions.Quit, "Mix_Quit");
    find(functions.OpenAudio, "Mix_OpenAudio");
    find(functions.CloseAudio, "Mix_CloseAudio");
    find(functions.QuerySpec, "Mix_QuerySpec");
    find(functions.AllocateChannels, "Mix_AllocateChannels");
    find(functions.QuickLoad_RAW, "Mix_QuickLoad_RAW");
    find(functions.FreeChunk, "Mix_FreeChunk");
    find(functions.HookMusic, "Mix_HookMusic");
    find(functions.PlayChannelTimed, "Mix_PlayChannelTimed");
    find(functions.HaltChannel, "Mix_HaltChannel");
    find(functions.Playing, "Mix_Playing");
    find(functions.Volume, "Mix_Volume");
    find(functions.SetPanning, "Mix_SetPanning");
    // Pointers already found dangle after this, but mixer() returns null whenever `failure` is
    // set.
    if (!out.failure.empty()) dlclose(library);
    return out;
}

}  // namespace

const Mixer* mixer(std::string& error) {
    static const Loaded loaded = loadMixer();
    error = loaded.failure;
    return loaded.failure.empty() ? &loaded.functions : nullptr;
}

}  // namespace engine::audio
