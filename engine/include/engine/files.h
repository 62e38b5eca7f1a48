// Asset lookup: pictures, property lists and sounds are named by file name only and found
// in an ordered list of search folders (on Android, in the app package through its asset
// manager). This is the one place that reads asset bytes. And whole-file writes that never
// leave a torn file.
//
// Threads: the lookups (fullPathFor, readAll, namesWithExtensions) may run on any thread, also
// while the search folders are replaced; searchPaths() belongs to the thread that sets them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef __ANDROID__
struct AAssetManager;
#endif

namespace engine::files {

// Replaces the search folders, tried in order.
void setSearchPaths(std::vector<std::string> folders);
// The search folders; the reference holds until the next setSearchPaths.
const std::vector<std::string>& searchPaths();

#ifdef __ANDROID__
// Reads assets from the app package through `manager` instead of the search folders.
void useAssetManager(AAssetManager* manager);
#endif

// The full path of `name` in the first search folder holding a regular file of that name (with
// an asset manager: `name` itself, when the package holds it). Nothing when no such file
// exists, and nothing (with one log line per name) for a name that would lead outside the
// folders: an absolute name or one with a ".." step.
std::optional<std::string> fullPathFor(const std::string& name);

// What reading an asset gave: its bytes, or why there are none.
struct ReadResult {
    std::optional<std::string> bytes;
    // Without bytes: empty when the asset does not exist (or its name was refused), otherwise
    // why it could not be read ("too large: ...", "Permission denied", "out of memory").
    std::string problem;

    // The log line for a read that gave no bytes, about an asset of `kind` ("picture"):
    // `Cannot find KIND "NAME"` or `Cannot read KIND "NAME": PROBLEM`.
    std::string failure(std::string_view kind, const std::string& name) const;
};

// The whole content of `name` (looked up as above). A file larger than `maxBytes` is refused
// from its size before anything is read ("too large"), so a huge or sparse file costs nothing;
// a failed allocation is a problem like any other, never an exception.
ReadResult readAll(const std::string& name, std::size_t maxBytes);

// The whole content of the file at `path` (a path of the file system, not an asset name), with
// the limit of readAll: no bytes and no problem when nothing is there (nor the folder it names);
// anything but a regular file (a folder, a FIFO, a device) is a problem, found without blocking.
ReadResult readFileAt(const std::string& path, std::size_t maxBytes);

// The names of the assets whose extension is one of `extensions` (lower case with the dot, such
// as ".png"; file names compare without case), each name once as lookups find it: the first
// folder's in name order, then those of the next folder that the first did not hold.
std::vector<std::string> namesWithExtensions(std::initializer_list<std::string_view> extensions);

// Whether writeWholeFile waits for the bytes to reach the disk.
enum class Sync {
    Yes,  // survives a power cut: for what the player keeps (settings)
    No,   // survives a crash of the process only: for outputs a run makes again (screenshots, dumps)
};

// Replaces the file at `path` by `bytes` so that a reader (or a crash, or a full disk) never
// finds a part of it, nor no file where there was one: written to a temporary file of a unique,
// short name in the same folder (".gp-XXXXXX", created exclusively, so that no other writer, no
// stale file and no planted link shares it), synced, renamed over `path`, and the folder synced.
// With Sync::No both syncs are left out and an old file is swapped out instead of renamed over
// (ext4 starts writing the data out at such a rename): a few milliseconds less, the file still
// whole or not there at all after a crash of the process, but a power cut may lose it. A `path`
// that exists but is no regular file (a symbolic link, a device such as /dev/stdout, a folder)
// is refused. Every write is checked: on failure `error` says why, the temporary file is gone
// and the old file is as it was (unless only the final folder sync failed). The new file's mode
// is 0644 less the umask; files are opened close-on-exec. The folder must exist.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error, Sync sync = Sync::Yes);

}  // namespace engine::files
