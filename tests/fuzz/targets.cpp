#include "targets.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "emitter_file.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "script.h"

namespace fuzz {

namespace {

// A broken promise: say which, and abort so that the fuzzer keeps the input.
[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

// A private, empty folder for the run, removed at exit: the settings file lives there and
// it is the only asset search folder, so that no input can pick up a file of the repository.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* shm = "/dev/shm";  // memory-backed where it exists: no disk syncs per input
        const std::string base = ::access(shm, W_OK) == 0 ? shm : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/glimmer-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) broken("a scratch folder can be made");
        static const std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return pattern;
    }();
    return folder;
}

// The log lines of one input; they go nowhere else (a fuzzer runs millions of inputs).
std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

void prepare() {
    static const bool done = [] {
        engine::setLogSink([](std::string_view line) { logLines().emplace_back(line); });
        engine::files::setSearchPaths({scratchFolder()});
        return true;
    }();
    (void)done;
    logLines().clear();
}

bool logged(std::string_view text) {
    for (const std::string& line : logLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::string wholeFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
        std::fclose(in);
    }
    return bytes;
}

std::string bytesOf(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A decoded picture is whole: positive sides and every pixel present.
void checkPicture(const engine::Texture& texture) {
    if (texture.width() <= 0 || texture.height() <= 0) broken("a picture has positive sides");
    if (texture.pixels().size() != static_cast<std::size_t>(texture.width()) *
                                       static_cast<std::size_t>(texture.height()) * 4)
        broken("a picture holds width x height RGBA pixels");
}

// The engine names a bad file once for each content, however often it is read: only the first
// sight of a content must log.
bool firstSight(const char* what, const std::string& content) {
    static std::set<std::size_t> seen;
    return seen.insert(std::hash<std::string>{}(std::string(what) + '\0' + content)).second;
}

}  // namespace

void propertyList(const std::uint8_t* data, std::size_t size) {
    prepare();
    const std::string file = "fuzz.plist";
    const std::string bytes = bytesOf(data, size);
    const auto description = engine::particles::parseEmitterDescription(bytes, file);
    if (!description) {
        if (firstSight("plist", bytes) && !logged("\"fuzz.plist\""))
            broken("a refused property list logs a line naming it");
        return;
    }
    if (description->maxParticles < 0) broken("maxParticles is never negative");
    {
        const engine::RefPtr<engine::Texture> texture =
            engine::particles::loadEmitterTexture(*description, file);
        if (texture) checkPicture(*texture);
        else if (firstSight("texture", description->textureImageData.empty() ? description->textureFileName
                                                                             : description->textureImageData) &&
                 logLines().empty())
            broken("a missing particle picture logs a line");
    }
    engine::TextureCache::shared().clear();
    engine::autorelease_pool::drain();
}

void settings(const std::uint8_t* data, std::size_t size) {
    prepare();
    namespace fs = std::filesystem;
    const std::string file = scratchFolder() + "/settings.json";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
            broken("the settings file can be written");
    }
    engine::Store& store = engine::Store::shared();
    store.setFile(file);
    // What was read must survive a save and a fresh read, value for value, and every entry of a
    // file that was used (not moved aside) is written back as it was: numbers exactly, other
    // entries as the same JSON.
    const auto before = store.values();
    const bool used = !fs::exists(file + ".corrupt");
    const nlohmann::json original = used ? nlohmann::json::parse(bytesOf(data, size), nullptr, false) : nullptr;
    if (fs::exists(file)) {
        if (!store.flush()) broken("settings that were read can be saved");
        const std::string saved = wholeFile(file);
        if (used && original.is_object()) {
            const nlohmann::json written = nlohmann::json::parse(saved, nullptr, false);
            for (const auto& [key, value] : original.items())
                if (!written.contains(key) || written[key].dump() != value.dump())
                    broken("every entry of a settings file is written back as it was read");
        }
        store.setFile(file);
        if (store.values() != before) broken("saved settings read back as they were");
        if (!store.flush()) broken("settings read back can be saved again");
        if (wholeFile(file) != saved) broken("saving what was read back writes the same file");
    }
    store.reset();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratchFolder(), ec)) fs::remove_all(entry.path(), ec);
}

void script(const std::uint8_t* data, std::size_t size) {
    const std::string text = bytesOf(data, size);
    const desktop::ParsedScript parsed = desktop::parseScript(text);
    if (!parsed.error.empty()) {
        if (!parsed.commands.empty()) broken("a script with an error runs nothing");
        return;
    }
    for (const desktop::Command& command : parsed.commands) {
        if (command.frames < 0) broken("a command never runs a negative number of frames");
        if (!std::isfinite(command.x1) || !std::isfinite(command.y1) || !std::isfinite(command.x2) ||
            !std::isfinite(command.y2))
            broken("a command's points are finite");
    }
}

void picture(const std::uint8_t* data, std::size_t size) {
    prepare();
    std::string error;
    if (engine::Texture* texture = engine::Texture::createFromEncoded("fuzz.png", bytesOf(data, size), &error))
        checkPicture(*texture);
    else if (error.empty())
        broken("a refused picture says why");
    engine::autorelease_pool::drain();
}

Target targetNamed(std::string_view name) {
    if (name == "property_list") return propertyList;
    if (name == "settings") return settings;
    if (name == "script") return script;
    if (name == "picture") return picture;
    return nullptr;
}

}  // namespace fuzz
