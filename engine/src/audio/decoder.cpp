#include "decoder.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <vector>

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

// Where the module may be loaded from: beside the binary holding this code (the game library,
// installed or built), and, for programs of the build tree that link the engine themselves (the
// tests), where the build made it. An installed or packaged copy lies outside the build tree and
// never looks there: a build left in a folder others may write to must not lend them a path the
// game would load code from.
std::vector<std::filesystem::path> moduleCandidates() {
    const std::filesystem::path own = ownFolder();
    std::vector<std::filesystem::path> candidates{own / kModuleFile};
    const std::filesystem::path buildTree = GLIMMER_BUILD_TREE;
    const auto [treeEnd, ownAt] = std::mismatch(buildTree.begin(), buildTree.end(), own.begin(), own.end());
    if (!own.empty() && treeEnd == buildTree.end()) candidates.emplace_back(GLIMMER_AAC_MODULE);
    return candidates;
}

// The module's entry point, loaded on first use and kept for the process; null with the
// reason in `error` when it cannot be loaded.
DecodeEntry entry(std::string& error) {
    static DecodeEntry decode = nullptr;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string problem;
        for (const std::filesystem::path& candidate : moduleCandidates()) {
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
