#include "decoder.h"

#include <dlfcn.h>

#include <filesystem>

namespace engine::audio {

namespace {

using DecodeEntry = void (*)(const char*, const PcmFormat*, DecodeExtent, DecodedPcm*);

constexpr const char* kModuleFile = "libglimmerparlor-aac.so";

// The folder of the binary holding this code: the game library, or a program that links the
// engine itself.
std::filesystem::path ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&decodeFile), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// The module's entry point, loaded on first use and kept for the process; null with the
// reason in `error` when it cannot be loaded. It lies beside the game library (installed or
// built); programs of the build that link the engine themselves find it where it was built.
DecodeEntry entry(std::string& error) {
    static DecodeEntry decode = nullptr;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string problem;
        for (const std::filesystem::path& candidate :
             {ownFolder() / kModuleFile, std::filesystem::path(GLIMMER_AAC_MODULE)}) {
            void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                const char* why = dlerror();
                if (problem.empty() && why) problem = why;
                continue;
            }
            decode = reinterpret_cast<DecodeEntry>(dlsym(module, "glimmerparlor_decode_file"));
            if (decode) break;
            problem = std::string(candidate) + " has no decoding entry point";
            dlclose(module);
        }
        if (!decode) failure = "the decoding module cannot be loaded (" + problem + ")";
    }
    error = failure;
    return decode;
}

}  // namespace

DecodedPcm decodeFile(const std::string& path, const PcmFormat& format, DecodeExtent extent) {
    DecodedPcm result;
    if (const DecodeEntry decode = entry(result.error)) decode(path.c_str(), &format, extent, &result);
    return result;
}

}  // namespace engine::audio
