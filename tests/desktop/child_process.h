// Running a program as a child process for the runner's tests, and scratch folders for what
// it reads and writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace desktoptest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // `name` inside the folder, as a string for command lines.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The whole file, or an empty string when it cannot be read.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

struct ChildResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;  // what it wrote to standard output and standard error
    std::string err;
};

// Runs `argv` (argv[0] is looked up in PATH when it holds no '/') in the folder `scratch`, with
// standard input from /dev/null, and waits for it. Its output is collected through files there
// ("child.stdout", "child.stderr"), so relative paths it is given land in the folder too.
ChildResult runChild(const std::vector<std::string>& argv, const ScratchFolder& scratch);

}  // namespace desktoptest
