#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/log.h"

namespace engine::files {

namespace {
std::vector<std::string>& folders() {
    static std::vector<std::string> list;
    return list;
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Whether `name` stays inside whatever folder it is looked up in: not absolute, and no ".."
// step. Names from data files (a property list's textureFileName) must not reach the rest of
// the machine. Each refused name is logged once.
bool staysInside(const std::string& name) {
    const std::filesystem::path p(name);
    bool inside = !p.is_absolute();
    for (const auto& part : p) inside = inside && part != "..";
    if (!inside) {
        static std::set<std::string> refused;
        if (refused.insert(name).second) log("Refused asset name \"%s\": it leads outside the asset folder", name.c_str());
    }
    return inside;
}
}  // namespace

void setSearchPaths(std::vector<std::string> list) { folders() = std::move(list); }
const std::vector<std::string>& searchPaths() { return folders(); }

std::optional<std::string> fullPathFor(const std::string& name) {
    if (name.empty() || !staysInside(name)) return std::nullopt;
    for (const std::string& folder : folders()) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (isFile(candidate)) return candidate.string();
    }
    return std::nullopt;
}

std::optional<std::string> readAll(const std::string& name) {
    const auto path = fullPathFor(name);
    if (!path) return std::nullopt;
    // Without blocking: a FIFO put in place of the file after the check must not hang the game.
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::string out;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0) break;
        else ok = errno == EINTR;
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return out;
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
    return false;
#endif
}

}  // namespace

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error, Sync sync) {
    const auto failed = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // Opened without blocking, so a FIFO nobody reads fails instead of hanging; written
        // with blocking, so a busy pipe is waited for.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return failed(std::strerror(errno));
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const bool written = writeAll(fd, bytes);
        const int writeError = errno;
        if (::close(fd) != 0 && written) return failed(std::strerror(errno));
        return written || failed(std::strerror(writeError));
    }

    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed(std::strerror(errno));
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
