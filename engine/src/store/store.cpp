#include "engine/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"

#include "../platform/state_reset.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kFileName = "settings.json";

// What a settings file may be: one holds a few keys of flags and numbers; a file beyond these
// was not written by a store, and writing it back (a JSON writer recurses into nested lists) could blow the
// stack or fill the disk.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
constexpr int kMaxNesting = 64;

// How deeply lists and objects nest in JSON `text` (brackets inside strings do not count),
// counted up to `limit` + 1.
int nestingOf(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Creates `folder` and any missing parents, private to the user (0700) as the XDG rules want
// for data folders; folders that exist keep their modes.
bool makeFolders(const fs::path& folder, std::string& error) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        error = std::strerror(errno);
        return false;
    }
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "not a folder";
        return false;
    }
    return true;
}

// Replaces `path` by a file holding `text` so that a crash at any moment leaves either the old
// or the new content (see files::writeWholeFile), creating its folder first.
bool writeAtomically(const std::string& path, const std::string& text) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (std::string error; !makeFolders(folder, error)) {
        log("store: cannot save %s: cannot create folder %s (%s)", path.c_str(), folder.c_str(),
            error.c_str());
        return false;
    }
    std::string error;
    if (files::writeWholeFile(path, text, &error)) return true;
    log("store: cannot save %s: %s", path.c_str(), error.c_str());
    return false;
}

// Moves a store file that cannot be used out of the way under the first free name of
// "<file>.corrupt", "<file>.corrupt.1", ... so that no earlier kept-aside file is lost. `why`
// says what is wrong with it. Returns whether it moved.
bool moveAside(const std::string& file, const std::string& why) {
    std::string aside = file + ".corrupt";
    for (int n = 1;; ++n) {
        struct stat info;
        if (::lstat(aside.c_str(), &info) != 0) {
            if (errno == ENOENT) break;
            log("store: %s %s and no name is free to keep it aside (%s: %s); keeping settings in "
                "memory only",
                file.c_str(), why.c_str(), aside.c_str(), std::strerror(errno));
            return false;
        }
        aside = file + ".corrupt." + std::to_string(n);
    }
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        log("store: %s %s and could not be moved to %s (%s); keeping settings in memory only",
            file.c_str(), why.c_str(), aside.c_str(), std::strerror(errno));
        return false;
    }
    log("store: %s %s; moved it to %s and starting with no settings", file.c_str(), why.c_str(),
        aside.c_str());
    return true;
}

const char* kindOf(const Json& value) {
    if (value.is_boolean()) return "a boolean";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_null()) return "null";
    if (value.is_array()) return "a list";
    return "an object";
}

std::string dataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

}  // namespace

Store& Store::shared() {
    static Store store;
    return store;
}

namespace {
const StateReset kResetStore(StateReset::Stage::State, [] { Store::shared().reset(); });
}  // namespace

namespace {
// A writer killed mid-write leaves its temporary file (files::writeWholeFile's ".gp-XXXXXX"):
// those older than a minute in the settings' folder are nobody's any more and go.
void removeAbandonedTemporaries(const fs::path& folder) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != 10 || !name.starts_with(".gp-") || !entry.is_regular_file(ec)) continue;
        const auto written = entry.last_write_time(ec);
        if (!ec && now - written > std::chrono::minutes(1)) fs::remove(entry.path(), ec);
    }
}
}  // namespace

void Store::setFile(const std::string& path) {
    file_ = path;
    load();
    removeAbandonedTemporaries(fs::path(path).parent_path());
}

void Store::setDefaultLocation(const std::string& appName) {
    const std::string home = dataHome();
    if (home.empty()) {
        log("store: no data folder (neither XDG_DATA_HOME nor HOME is an absolute path); "
            "settings are kept in memory only");
        reset();
        return;
    }
    setFile(home + "/" + appName + "/" + kFileName);
}

void Store::setFolder(const std::string& folder) {
    setFile((fs::path(folder) / kFileName).string());
}

bool Store::getBool(const std::string& key, bool defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        reportWrongKind(key, "a boolean");
        return defaultValue;
    }
    const bool* value = std::get_if<bool>(&it->second);
    if (!value) reportWrongKind(key, "a boolean");
    return value ? *value : defaultValue;
}

float Store::getFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        reportWrongKind(key, "a number");
        return defaultValue;
    }
    const float* value = std::get_if<float>(&it->second);
    if (!value) reportWrongKind(key, "a number");
    return value ? *value : defaultValue;
}

void Store::reportWrongKind(const std::string& key, const char* wanted) const {
    std::string held;
    if (const auto it = values_.find(key); it != values_.end())
        held = std::holds_alternative<bool>(it->second) ? "a boolean" : "a number";
    else if (const auto other = others_.find(key); other != others_.end())
        held = kindOf(Json::parse(other->second));
    else
        return;  // simply absent
    if (!reported_.insert(key).second) return;
    log("store: \"%s\" in %s holds %s, not %s; using the default and keeping the stored value",
        key.c_str(), file_.c_str(), held.c_str(), wanted);
}

void Store::setBool(const std::string& key, bool value) {
    values_[key] = value;
    others_.erase(key);
    if (trace::enabled()) trace::emit("store set " + key + " " + trace::boolean(value));
}

void Store::setFloat(const std::string& key, float value) {
    values_[key] = value;
    others_.erase(key);
    if (trace::enabled()) trace::emit("store set " + key + " " + trace::number(value));
}

bool Store::flush() {
    if (trace::enabled()) trace::emit("store flush");
    if (file_.empty()) return true;
    std::string text = serialized();
    if (stillSaved(text)) return true;
    if (!writeAtomically(file_, text)) return false;
    rememberSaved(std::move(text));
    return true;
}

namespace {
// What stat() says of `path` that changes when anything writes or replaces it; nothing when it
// is not there.
std::optional<std::tuple<std::uint64_t, std::uint64_t, std::int64_t>> stampOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return std::tuple{static_cast<std::uint64_t>(info.st_ino), static_cast<std::uint64_t>(info.st_size),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}
}  // namespace

void Store::rememberSaved(std::string text) {
    saved_.reset();
    if (const auto stamp = stampOf(file_)) saved_ = Saved{std::move(text), *stamp};
}

bool Store::stillSaved(const std::string& text) const {
    if (!saved_ || saved_->text != text) return false;
    const auto stamp = stampOf(file_);
    return stamp && *stamp == saved_->stamp;
}

std::string Store::serialized() const {
    // nlohmann's objects keep their keys sorted, so the file lists them in key order.
    Json document = Json::object();
    for (const auto& [key, text] : others_) document[key] = Json::parse(text);
    for (const auto& [key, value] : values_) {
        if (others_.contains(key)) continue;  // a number not set since it was read: as it was
        if (const bool* flag = std::get_if<bool>(&value)) {
            document[key] = *flag;
        } else if (const float number = std::get<float>(value); std::isfinite(number)) {
            document[key] = trace::shortestDouble(number);
        }
    }
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void Store::reset() {
    saved_.reset();
    file_.clear();
    values_.clear();
    others_.clear();
    reported_.clear();
}

void Store::load() {
    saved_.reset();
    values_.clear();
    others_.clear();
    reported_.clear();
    // A file whose folder does not exist (or runs through a plain file) simply is not there yet.
    files::ReadResult read = files::readFileAt(file_, kMaxFileBytes);
    if (!read.bytes) {
        if (!read.problem.empty()) startAfresh("cannot be read (" + read.problem + ")");
        return;
    }
    std::string text = std::move(*read.bytes);

    if (nestingOf(text, kMaxNesting) > kMaxNesting) {
        startAfresh("nests lists or objects deeper than " + std::to_string(kMaxNesting));
        return;
    }
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        startAfresh("cannot be parsed");
        return;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_boolean()) {
            values_[key] = value.get<bool>();
        } else if (value.is_number()) {
            values_[key] = static_cast<float>(value.get<double>());
            // Written back as it was read (7 stays 7, 16777217 and 1e300 too) until it is set.
            others_[key] = value.dump();
        } else {
            // Not ours to read, but the file's to keep: written back as it came.
            others_[key] = value.dump();
        }
    }
    if (serialized() == text) rememberSaved(std::move(text));
}

void Store::startAfresh(const std::string& why) {
    if (!moveAside(file_, why)) {
        // Whatever is there stays untouched: nothing is written over it this run.
        file_.clear();
        return;
    }
    if (std::string text = serialized(); writeAtomically(file_, text)) rememberSaved(std::move(text));
}

}  // namespace engine
