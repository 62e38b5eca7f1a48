#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>

#include "engine/log.h"
#include "state_reset.h"

#ifdef __ANDROID__
#include <android/asset_manager.h>
#endif

namespace engine::files {

namespace {
// Where assets come from, shared by every thread that looks them up. Lookups take a snapshot of
// the folder list, so replacing it never pulls a list from under a lookup in progress.
struct Source {
    std::mutex mutex;
    std::shared_ptr<const std::vector<std::string>> folders = std::make_shared<const std::vector<std::string>>();
    std::set<std::string> refused;  // names refused and logged
#ifdef __ANDROID__
    AAssetManager* manager = nullptr;
#endif
};

// Never destroyed: a decode-ahead worker may still be reading while the process exits.
Source& source() {
    static Source* s = new Source;
    return *s;
}

const StateReset kResetSource(StateReset::Stage::State, [] {
    std::lock_guard lock(source().mutex);
    source().folders = std::make_shared<const std::vector<std::string>>();
    source().refused.clear();
#ifdef __ANDROID__
    source().manager = nullptr;
#endif
});

std::shared_ptr<const std::vector<std::string>> currentFolders() {
    std::lock_guard lock(source().mutex);
    return source().folders;
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Whether `name` can name an asset: not empty, not absolute, and no ".." step. Names from data
// files (a property list's textureFileName) must not reach the rest of the machine. Each
// refused name is logged once.
bool acceptable(const std::string& name) {
    if (name.empty()) return false;
    const std::filesystem::path p(name);
    bool inside = !p.is_absolute();
    for (const auto& part : p) inside = inside && part != "..";
    if (!inside) {
        bool first;
        {
            std::lock_guard lock(source().mutex);
            first = source().refused.insert(name).second;
        }
        if (first) log("Refused asset name \"%s\": it leads outside the asset folder", name.c_str());
    }
    return inside;
}

std::string tooLarge(std::size_t maxBytes, std::optional<long long> size = std::nullopt) {
    std::string text = "too large: ";
    if (size) text += std::to_string(*size) + " bytes, ";
    const bool mebibytes = maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0;
    return text + "more than the " +
           (mebibytes ? std::to_string(maxBytes >> 20) + " MiB" : std::to_string(maxBytes) + " bytes") + " allowed";
}

// Appends what `read` gives (a count of bytes, 0 at the end, negative on failure, errno then
// saying why) to `out` until the end; the problem, if any: a read failure, or more than
// `maxBytes` (a file that grew after its size was checked).
template <typename Read>
std::string readToEnd(Read read, std::size_t maxBytes, std::string& out) {
    char buffer[65536];
    for (;;) {
        const auto n = read(buffer, sizeof buffer);
        if (n < 0) return std::strerror(errno);
        if (n == 0) return {};
        if (static_cast<std::size_t>(n) > maxBytes - std::min(maxBytes, out.size())) return tooLarge(maxBytes);
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Reads the whole of what `read` gives, `size` bytes as far as is known beforehand, into `out`:
// the problem, if any. An allocation that fails is a problem too.
template <typename Read>
std::string readSized(Read read, long long size, std::size_t maxBytes, std::string& out) {
    if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) return tooLarge(maxBytes, size);
    try {
        out.reserve(static_cast<std::size_t>(std::max(size, 0LL)));
        return readToEnd(read, maxBytes, out);
    } catch (const std::bad_alloc&) {
        out = {};
        return "out of memory";
    }
}

bool hasExtension(const std::string& file, std::initializer_list<std::string_view> extensions) {
    std::string ext = std::filesystem::path(file).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

#ifdef __ANDROID__
AAssetManager* assetManager() {
    std::lock_guard lock(source().mutex);
    return source().manager;
}

ReadResult readPackaged(AAssetManager* manager, const std::string& name, std::size_t maxBytes) {
    AAsset* asset = AAssetManager_open(manager, name.c_str(), AASSET_MODE_STREAMING);
    if (!asset) return {};
    std::string out;
    std::string problem = readSized([asset](char* buffer, std::size_t size) { return AAsset_read(asset, buffer, size); },
                                    static_cast<long long>(AAsset_getLength64(asset)), maxBytes, out);
    AAsset_close(asset);
    if (!problem.empty()) return {std::nullopt, std::move(problem)};
    return {std::move(out), {}};
}

// The package's top-level asset files (the art set is flat).
std::vector<std::string> assetFiles(AAssetManager* manager) {
    std::vector<std::string> files;
    if (AAssetDir* dir = AAssetManager_openDir(manager, "")) {
        while (const char* file = AAssetDir_getNextFileName(dir)) files.emplace_back(file);
        AAssetDir_close(dir);
    }
    return files;
}
#endif
}  // namespace

void setSearchPaths(std::vector<std::string> list) {
    auto folders = std::make_shared<const std::vector<std::string>>(std::move(list));
    std::lock_guard lock(source().mutex);
    source().folders = std::move(folders);
}

const std::vector<std::string>& searchPaths() { return *currentFolders(); }

#ifdef __ANDROID__
void useAssetManager(AAssetManager* manager) {
    std::lock_guard lock(source().mutex);
    source().manager = manager;
}
#endif

std::optional<std::string> fullPathFor(const std::string& name) {
    if (!acceptable(name)) return std::nullopt;
#ifdef __ANDROID__
    if (AAssetManager* manager = assetManager()) {
        AAsset* asset = AAssetManager_open(manager, name.c_str(), AASSET_MODE_UNKNOWN);
        if (!asset) return std::nullopt;
        AAsset_close(asset);
        return name;
    }
#endif
    for (const std::string& folder : *currentFolders()) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (isFile(candidate)) return candidate.string();
    }
    return std::nullopt;
}

std::string ReadResult::failure(std::string_view kind, const std::string& name) const {
    if (problem.empty()) return "Cannot find " + std::string(kind) + " \"" + name + "\"";
    return "Cannot read " + std::string(kind) + " \"" + name + "\": " + problem;
}

ReadResult readAll(const std::string& name, std::size_t maxBytes) {
#ifdef __ANDROID__
    if (AAssetManager* manager = assetManager()) {
        if (!acceptable(name)) return {};
        return readPackaged(manager, name, maxBytes);
    }
#endif
    const auto path = fullPathFor(name);
    if (!path) return {};
    return readFileAt(*path, maxBytes);  // nothing when it is gone since the lookup
}

ReadResult readFileAt(const std::string& path, std::size_t maxBytes) {
    // Without blocking: a FIFO in place of the file must not hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return {std::nullopt, std::strerror(errno)};
    }
    std::string out, problem;
    struct stat info;
    if (::fstat(fd, &info) != 0) problem = std::strerror(errno);
    else if (S_ISDIR(info.st_mode)) problem = std::strerror(EISDIR);
    else if (!S_ISREG(info.st_mode)) problem = "not a regular file";
    else
        problem = readSized([fd](char* buffer, std::size_t size) {
            ssize_t n;
            do n = ::read(fd, buffer, size);
            while (n < 0 && errno == EINTR);
            return n;
        }, static_cast<long long>(info.st_size), maxBytes, out);
    ::close(fd);
    if (!problem.empty()) return {std::nullopt, std::move(problem)};
    return {std::move(out), {}};
}

std::vector<std::string> namesWithExtensions(std::initializer_list<std::string_view> extensions) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    // One folder's files: those with a wanted extension, in name order, each name once overall.
    const auto add = [&](std::vector<std::string> files) {
        std::erase_if(files, [&](const std::string& file) { return !hasExtension(file, extensions); });
        std::sort(files.begin(), files.end());
        for (std::string& file : files)
            if (seen.insert(file).second) names.push_back(std::move(file));
    };
#ifdef __ANDROID__
    if (AAssetManager* manager = assetManager()) {
        add(assetFiles(manager));
        return names;
    }
#endif
    for (const std::string& folder : *currentFolders()) {
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec)) files.push_back(entry.path().filename().string());
        add(std::move(files));
    }
    return names;
}

namespace {
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Exchanges the files at `a` and `b` atomically; false when either is missing or the system
// cannot.
bool swapNames(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)a;
    (void)b;
    return false;
#endif
}

}  // namespace

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error, Sync sync) {
    const auto failed = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // What stands at the name itself: a file is replaced, anything else (a link, which would
    // lead the write elsewhere; a device such as /dev/stdout; a folder) is left alone.
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return failed(S_ISLNK(info.st_mode) ? "it is a symbolic link, not a file"
                      : S_ISDIR(info.st_mode) ? "it is a folder, not a file"
                                              : "it is not a regular file");

    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    // A name of its own in the target's folder, made by an exclusive create (which never follows
    // a link) and short whatever the target's length: no other writer, stale file or planted
    // link shares it.
    std::string temp = (folder / ".gp-XXXXXX").string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return failed(std::strerror(errno));
    // Made 0600; a file the player keeps reads as an ordinary one of theirs.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);
    // On any failure the temporary file goes away and the real one is left as it was.
    const auto abandon = [&](int code) {
        ::unlink(temp.c_str());
        return failed(std::strerror(code));
    };
    if (!writeAll(fd, bytes) || (sync == Sync::Yes && ::fsync(fd) != 0)) {
        const int code = errno;
        ::close(fd);
        return abandon(code);
    }
    if (::close(fd) != 0) return abandon(errno);
    if (sync == Sync::No) {
        // ext4 starts writing a file's data out when a rename replaces another file, which
        // costs a millisecond or more for a screenshot. Swapping the two names and then
        // removing the old content costs none of that, and a reader still finds the old file or
        // the new one, whole. Where there is no old file (or no swap), a plain rename follows.
        if (swapNames(temp, path)) {
            ::unlink(temp.c_str());
            return true;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(errno);
    if (sync == Sync::No) return true;

    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        const int code = errno;
        if (dir >= 0) ::close(dir);
        return failed("written, but the folder " + folder.string() + " could not be synced (" +
                      std::strerror(code) + ")");
    }
    ::close(dir);
    return true;
}

}  // namespace engine::files
