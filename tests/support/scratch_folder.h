// Files for tests: whole-file reads and writes, and a fresh folder under the system's temporary
// folder for what a test writes, removed with everything in it when the test is done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

// The whole file; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the file's content with `bytes`.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix = "glimmer-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // `name` inside the folder, as a string for command lines and engine calls.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }
    // Writes `bytes` as the file `name` in the folder and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string file = *this / name;
        writeFile(file, bytes);
        return file;
    }
    // The whole file `name` in the folder; empty when it cannot be read.
    std::string read(std::string_view name) const { return readFile(*this / name); }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
