#include "engine/files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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
}  // namespace

void setSearchPaths(std::vector<std::string> list) { folders() = std::move(list); }
const std::vector<std::string>& searchPaths() { return folders(); }

std::optional<std::string> fullPathFor(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const std::filesystem::path p(name);
    if (p.is_absolute()) return isFile(p) ? std::optional(name) : std::nullopt;
    for (const std::string& folder : folders()) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / p;
        if (isFile(candidate)) return candidate.string();
    }
    if (folders().empty() && isFile(p)) return name;
    return std::nullopt;
}

std::optional<std::string> readAll(const std::string& name) {
    const auto path = fullPathFor(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

}  // namespace engine::files
