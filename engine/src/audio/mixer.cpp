#include "mixer.h"

#include <dlfcn.h>

namespace engine::audio {

namespace {
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
}

const Mixer* mixer(std::string& error) {
    static Mixer functions{};
    static const Mixer* loaded = nullptr;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            failure = std::string("cannot load ") + kLibrary + (why ? std::string(": ") + why : "");
        } else {
            bool complete = true;
            const auto find = [&](auto& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
                if (!function && complete) {
                    complete = false;
                    failure = std::string(kLibrary) + " has no " + name;
                }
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
            if (complete) loaded = &functions;
            else dlclose(library);
        }
    }
    error = failure;
    return loaded;
}

}  // namespace engine::audio
