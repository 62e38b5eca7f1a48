/*
 * Picks the folder and name for a launch's log, removes the oldest logs there, and sends ALSA's
 * messages to the engine's log. newLaunchLog makes the folder but only returns the path; it does
 * not create the file.
 */
#include "launch_log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/log.h"

namespace desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "launch-", kSuffix = ".log";

std::optional<fs::path> absoluteFolder(const char* variable) {
    const char* value = std::getenv(variable);
    // An empty or relative value counts as unset, so launchLogFolder goes on to its next choice.
    if (!value || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

}  // namespace

std::optional<fs::path> launchLogFolder() {
    if (const auto state = absoluteFolder("XDG_STATE_HOME")) return *state / "glimmerparlor";
    if (const auto home = absoluteFolder("HOME")) return *home / ".local" / "state" / "glimmerparlor";
    return std::nullopt;
}

std::optional<fs::path> newLaunchLog(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The stamp runs from year to second at fixed width, so sorting names as text sorts them by
    // time. The process id tells apart launches within one second.
    const std::string name = std::string(kPrefix) + stamp + "-" + std::to_string(getpid()) + std::string(kSuffix);

    std::vector<std::string> older;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(kPrefix) && file.ends_with(kSuffix) && file != name) older.push_back(file);
    }
    std::sort(older.begin(), older.end());
    const std::size_t keep = kLaunchLogsKept - 1;  // with this launch's
    // Deletes from the oldest end. With a limit of 10, keep is 9, and 12 older logs lose their
    // first three. Adding keep to i, rather than subtracting it from the size, avoids unsigned
    // wraparound when there are few logs. A failed removal is ignored.
    for (std::size_t i = 0; i + keep < older.size(); ++i) fs::remove(folder / older[i], ec);
    return folder / name;
}

namespace {

// ALSA's error handler (snd_lib_error_handler_t): one message, printf-style.
void alsaMessage(const char* file, int line, const char* function, int, const char* format, ...) {
    // Longer messages are cut to 511 characters.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    engine::log("ALSA lib %s:%d:(%s) %s", file ? file : "?", line, function ? function : "?", text);
}

}  // namespace

void routeAlsaMessagesToTheLog() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Kept loaded: SDL opens the same library for the sound device and shares its handler.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    if (auto* setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(alsaMessage);
}

bool isWarningOrError(std::string_view line) {
    return line.size() >= 2 && (line[0] == 'W' || line[0] == 'E') && line[1] == '/';
}

}  // namespace desktop
