#include "engine/photo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/trace.h"
#include "png_encode.h"

namespace engine::photo {

namespace {

RendererSource& rendererSource() {
    static RendererSource source;
    return source;
}

Album& album() {
    static Album kept;
    return kept;
}

void collectSubtree(const Node* node, std::unordered_set<const Node*>& out) {
    if (!node || !out.insert(node).second) return;
    for (const auto& child : node->getChildren()) collectSubtree(child.get(), out);
}

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Writes all of `bytes` to `fd`.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A file system that cannot link (FAT, some network folders) is written under the name itself,
// created exclusively; a failed write takes the file away again.
enum class Placed { Yes, Taken, Failed };
Placed writeExclusively(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return Placed::Taken;
        error = failure(("cannot create " + path).c_str());
        return Placed::Failed;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written) error = failure(("cannot write " + path).c_str());
    if (::close(fd) != 0 && written) error = failure(("cannot write " + path).c_str());
    if (!error.empty()) {
        ::unlink(path.c_str());
        return Placed::Failed;
    }
    return Placed::Yes;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void setRenderer(RendererSource source) { rendererSource() = std::move(source); }

void setAlbum(Album kept) { album() = std::move(kept); }

DrawList without(const DrawList& list, const std::vector<const Node*>& leftOut) {
    std::unordered_set<const Node*> skipped;
    for (const Node* root : leftOut) collectSubtree(root, skipped);
    DrawList out;
    const std::vector<Vertex>& vertices = list.vertices();
    for (const DrawCommand& command : list.commands()) {
        if (skipped.contains(command.node)) continue;
        DrawCommand& copy = out.begin(command.node, command.texture, command.blend, command.globalZ);
        copy.clip = command.clip;
        const std::size_t quads = command.vertexCount / 4;
        if (quads == 0) continue;
        Vertex* to = out.appendQuads(quads);
        std::copy_n(vertices.begin() + command.firstVertex, quads * 4, to);
    }
    return out;
}

bool develop(Renderer& renderer, const DrawList& list, Size design, Rect area, std::string& png, std::string& error) {
    if (!area.isFinite() || !(design.width > 0 && design.height > 0)) {
        error = "no area of the frame to keep";
        return false;
    }
    renderer.render(list, design);
    int w = 0, h = 0;
    const std::vector<std::uint8_t>& frame = renderer.readPixels(&w, &h);
    if (frame.empty()) {
        error = "the frame could not be read";
        return false;
    }
    // The area's edges on the frame, as the design space is stretched over it.
    const auto px = [](float v, float scale, int limit) {
        return static_cast<int>(std::clamp(std::lround(v * scale), 0L, static_cast<long>(limit)));
    };
    const float sx = static_cast<float>(w) / design.width, sy = static_cast<float>(h) / design.height;
    const int x0 = px(area.minX(), sx, w), x1 = px(area.maxX(), sx, w);
    const int y0 = px(design.height - area.maxY(), sy, h), y1 = px(design.height - area.minY(), sy, h);
    if (x1 <= x0 || y1 <= y0) {
        error = "the area holds no pixel of the frame";
        return false;
    }
    const int cw = x1 - x0, ch = y1 - y0;
    std::vector<std::uint8_t> cut(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch) * 4);
    for (int row = 0; row < ch; ++row) {
        const auto from = frame.begin() + (static_cast<std::ptrdiff_t>(y0 + row) * w + x0) * 4;
        std::copy_n(from, static_cast<std::ptrdiff_t>(cw) * 4, cut.begin() + static_cast<std::ptrdiff_t>(row) * cw * 4);
    }
    std::string why;
    if (!PngEncoder().encode(cut.data(), cw, ch, png, why)) {
        error = "cannot encode the PNG: " + why;
        return false;
    }
    return true;
}

std::optional<std::string> take(const std::vector<const Node*>& leftOut, Rect area) {
    const auto fail = [](const std::string& why) -> std::optional<std::string> {
        log("No photo taken: %s", why.c_str());
        return std::nullopt;
    };
    Renderer* renderer = rendererSource() ? rendererSource()() : nullptr;
    if (!renderer) return fail("nothing to draw it with");
    if (!album()) return fail("nowhere to keep it");
    Director* director = Director::getInstance();
    std::string png, error;
    if (!develop(*renderer, without(director->drawList(), leftOut), director->getWinSize(), area, png, error))
        return fail(error);
    const std::optional<std::string> path = album()(png, error);
    if (!path) return fail(error);
    if (trace::enabled()) trace::emit("photo " + std::filesystem::path(*path).filename().string());
    return path;
}

std::string countedName(int n) { return "photo-" + std::to_string(n) + ".png"; }

std::optional<std::string> keepAsNewFile(const std::string& folder, std::string_view bytes,
                                         const std::function<std::string(int n)>& nameFor, std::string& error) {
    error.clear();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder + ": " + ec.message();
        return std::nullopt;
    }
    std::string temp = folder + "/.gp-photo-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = failure(("cannot write in " + folder).c_str());
        return std::nullopt;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written) error = failure(("cannot write in " + folder).c_str());
    if (::close(fd) != 0 && written) {
        written = false;
        error = failure(("cannot write in " + folder).c_str());
    }

    std::optional<std::string> kept;
    bool linking = true;
    for (int n = 1; written && !kept && error.empty() && n <= kMostNames; ++n) {
        const std::string name = nameFor(n);
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            error = "\"" + name + "\" is no file name";
            break;
        }
        const std::string path = folder + "/" + name;
        if (linking) {
            if (::link(temp.c_str(), path.c_str()) == 0) {
                kept = path;
                break;
            }
            if (errno == EEXIST) continue;
            if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
                error = failure(("cannot keep " + path).c_str());
                break;
            }
            linking = false;
        }
        const Placed placed = writeExclusively(path, bytes, error);
        if (placed == Placed::Yes) kept = path;
        if (placed == Placed::Taken) continue;
        break;
    }
    ::unlink(temp.c_str());
    if (kept) {
        syncFolder(folder);
        return kept;
    }
    if (error.empty()) error = "every name in " + folder + " is taken";
    return std::nullopt;
}

}  // namespace engine::photo
