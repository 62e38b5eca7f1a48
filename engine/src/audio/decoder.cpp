#include "decoder.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <type_traits>
#include <vector>

namespace engine::audio {

namespace {

// The module's entry points (aac_module.cpp).
struct Module {
    void (*decode)(const char*, std::size_t, const PcmFormat*, DecodeExtent, double, DecodedPcm*);
    void* (*streamOpen)(const char*, std::size_t, const PcmFormat*, std::string*);
    std::size_t (*streamRead)(void*, std::uint8_t*, std::size_t);
    void (*streamClose)(void*);
};

constexpr const char* kModuleFile = "libglimmerparlor-aac.so";

// The folder of the binary holding this code: the game library, or a program that links the
// engine itself.
std::filesystem::path ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&decode), &info) == 0 || !info.dli_fname) return {};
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

struct Loaded {
    Module entries{};
    std::string failure;  // empty once loaded
};

Loaded loadModule() {
    Loaded out;
    std::string problem;
    for (const std::filesystem::path& candidate : moduleCandidates()) {
        void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            if (problem.empty() && why) problem = why;
            continue;
        }
        Module& entries = out.entries;
        const auto find = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
            return entry != nullptr;
        };
        if (find(entries.decode, "glimmerparlor_decode") && find(entries.streamOpen, "glimmerparlor_stream_open") &&
            find(entries.streamRead, "glimmerparlor_stream_read") &&
            find(entries.streamClose, "glimmerparlor_stream_close"))
            return out;
        problem = std::string(candidate) + " lacks the decoding entry points";
        dlclose(library);
    }
    out.failure = "the decoding module cannot be loaded (" + problem + ")";
    return out;
}

// The module's entry points, loaded on first use (by whichever thread comes first; the others
// wait for it) and kept for the process; null with the reason in `error` when it cannot be loaded.
const Module* module(std::string& error) {
    static const Loaded loaded = loadModule();
    error = loaded.failure;
    return loaded.failure.empty() ? &loaded.entries : nullptr;
}

}  // namespace

bool loadDecoder(std::string& error) { return module(error) != nullptr; }

DecodedPcm decode(std::string_view bytes, const PcmFormat& format, DecodeExtent extent, double maxSeconds) {
    DecodedPcm result;
    if (const Module* m = module(result.error)) m->decode(bytes.data(), bytes.size(), &format, extent, maxSeconds, &result);
    return result;
}

std::unique_ptr<PcmStream> PcmStream::open(std::string_view bytes, const PcmFormat& format, std::string& error) {
    const Module* m = module(error);
    if (!m) return nullptr;
    void* session = m->streamOpen(bytes.data(), bytes.size(), &format, &error);
    if (!session) return nullptr;
    return std::unique_ptr<PcmStream>(new PcmStream(session));
}

// A stream exists only once the module has loaded.
std::size_t PcmStream::read(std::uint8_t* out, std::size_t size) {
    std::string unused;
    return module(unused)->streamRead(session_, out, size);
}

PcmStream::~PcmStream() {
    std::string unused;
    module(unused)->streamClose(session_);
}

}  // namespace engine::audio
