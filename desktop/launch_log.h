// Where a window's log goes when no --log is given: a file per launch in the user's state
// folder, of which the last few launches' are kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// How many launches' log files are kept.
inline constexpr int kLaunchLogsKept = 5;

// $XDG_STATE_HOME/glimmerparlor, else ~/.local/state/glimmerparlor ($HOME); none when neither
// variable names an absolute folder.
std::optional<std::filesystem::path> launchLogFolder();

// Makes `folder` if need be, names this launch's log file in it ("launch-YYYYMMDD-HHMMSS-PID.log",
// so that names sort as launches do) and removes the older launches' files beyond the last
// kLaunchLogsKept, this one counted. Returns the new file's path, or none with the reason in
// `error`. The file itself is left to the caller to open.
std::optional<std::filesystem::path> newLaunchLog(const std::filesystem::path& folder, std::string& error);

// True for a platform log line of warning or error priority ("W/tag: ...", "E/tag: ..."): what
// the terminal shows of a window's log.
bool isWarningOrError(std::string_view line);

// Sends the messages ALSA's library prints on standard error (a machine without a sound card
// gets a screenful when the sound device opens) to the engine's log instead, when the library
// is installed. Call before the sound device first opens.
void routeAlsaMessagesToTheLog();

}  // namespace desktop
