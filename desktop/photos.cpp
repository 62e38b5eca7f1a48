/*
 * Finds the folder for the game's photos and builds the function that saves one there. In a window
 * each save asks the xdg-user-dir program anew, through a child process and a pipe, and falls back
 * on $HOME/Pictures; headless, the folder lies in the data folder and no program is run. Both ways
 * end in engine::photo::keepAsNewFile, which gets the folder, the PNG bytes and a function that
 * makes the n-th name.
 */
#include "photos.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace desktop {

namespace {

constexpr const char* kPhotoFolder = "Glimmer Parlor";
constexpr const char* kHeadlessFolder = "pictures";

// The first line `program` (found on PATH) prints with `argument`, or nothing when it cannot be
// run or fails. Its standard error goes nowhere.
std::optional<std::string> firstLineOf(const char* program, const char* argument) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its
    // standard output does not inherit the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[1024];
        for (;;) {
            // Returns 0 once the child's output is closed, which can only happen because our own
            // writing end was closed above.
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // The size is tested before appending, so the text ends at 66560 bytes at most.
            if (n <= 0 || text.size() > 65536) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(out[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    // Collects the child's status, so that no zombie process remains; a signal only repeats the
    // wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // A child that was killed or returned non-zero counts as failed, whatever it printed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// `path` without "." and ".." steps, doubled or trailing slashes.
std::filesystem::path plain(const std::string& path) {
    // "/home/u/./" becomes "/home/u/", which has no file name, and then "/home/u".
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    return p.has_filename() ? p : p.parent_path();
}

}  // namespace

std::optional<std::string> picturesFolder() {
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home && *home ? home : "";
    const std::optional<std::string> named = firstLineOf("xdg-user-dir", "PICTURES");
    // Compared in plain form, so a HOME of "/home/u/" still matches a printed "/home/u". Without
    // HOME the other side is an empty path, which no absolute folder equals.
    if (named && !named->empty() && named->front() == '/' && plain(*named) != plain(homeFolder)) return *named;
    if (homeFolder.empty()) return std::nullopt;
    return (std::filesystem::path(homeFolder) / "Pictures").string();
}

std::string datedPhotoName(std::time_t when, int n) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    return std::string(stamp) + (n > 1 ? " (" + std::to_string(n) + ")" : "") + ".png";
}

engine::photo::Album photoAlbum(bool headless, const std::string& dataFolder) {
    if (headless) {
        // Holds its own copy of the folder, as the album outlives the argument.
        return [dataFolder](std::string_view png, std::string& error) -> std::optional<std::string> {
            if (dataFolder.empty()) {
                error = "there is no data folder";
                return std::nullopt;
            }
            return engine::photo::keepAsNewFile((std::filesystem::path(dataFolder) / kHeadlessFolder).string(), png,
                                                engine::photo::countedName, error);
        };
    }
    return [](std::string_view png, std::string& error) -> std::optional<std::string> {
        const std::optional<std::string> pictures = picturesFolder();
        if (!pictures) {
            error = "there is no pictures folder (HOME is not set)";
            return std::nullopt;
        }
        // Read once per photo, so every name tried for it has the same stamp and only the number
        // changes.
        const std::time_t now = std::time(nullptr);
        return engine::photo::keepAsNewFile((std::filesystem::path(*pictures) / kPhotoFolder).string(), png,
                                            [now](int n) { return datedPhotoName(now, n); }, error);
    };
}

}  // namespace desktop
