// Asset lookup: pictures, property lists and sounds are named by file name only and found
// in an ordered list of search folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine::files {

// Replaces the search folders, tried in order.
void setSearchPaths(std::vector<std::string> folders);
const std::vector<std::string>& searchPaths();

// The full path of `name` in the first search folder holding a regular file of that name.
// Nothing when no such file exists, and nothing (with one log line per name) for a name that
// would lead outside the folders: an absolute name or one with a ".." step.
std::optional<std::string> fullPathFor(const std::string& name);

// The whole content of `name` (looked up as above); nothing when it is missing or unreadable.
std::optional<std::string> readAll(const std::string& name);

}  // namespace engine::files
