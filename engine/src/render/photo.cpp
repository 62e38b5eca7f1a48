#include "engine/photo.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/trace.h"
#include "png_encode.h"
#include "../platform/state_reset.h"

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

const StateReset kResetPhotos(StateReset::Stage::State, [] {
    rendererSource() = {};
    album() = {};
});

void collectSubtree(const Node* node, std::unordered_set<const Node*>& out) {
    if (!node || !out.insert(node).second) return;
    for (const auto& child : node->getChildren()) collectSubtree(child.get(), out);
}

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

// Gives the file `from` the name `to` unless a file has it (errno EEXIST then): a move that never
// replaces, or, where the system or the file system has none, a link (and `from` stays).
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // A web page's file system has no links, but it is the page's own, in memory, and used by one
    // thread: no one can take the name between the look and the move.
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
#else
#if defined(RENAME_NOREPLACE) && (!defined(__ANDROID__) || __ANDROID_API__ >= 30)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    return ::link(from.c_str(), to.c_str()) == 0;
#endif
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
    // Built afresh, so that every node and picture it names is alive: the running scene as the
    // last frame drew it, with whatever this frame's input changed before the photo.
    if (!develop(*renderer, without(director->buildDrawList(), leftOut), director->getWinSize(), area, png, error))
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
    // The bytes go whole and synced under a name of their own first, reserved by an exclusive
    // create, and only then to a name of the series, which the move never takes from another file.
    std::string temp = folder + "/.gp-photo-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = failure("cannot write in " + folder);
        return std::nullopt;
    }
    ::close(fd);
    if (std::string why; !files::writeWholeFile(temp, bytes, &why, files::Sync::Yes)) {
        ::unlink(temp.c_str());
        error = "cannot write in " + folder + ": " + why;
        return std::nullopt;
    }

    std::optional<std::string> kept;
    for (int n = 1; !kept && n <= kMostNames; ++n) {
        const std::string name = nameFor(n);
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            error = "\"" + name + "\" is no file name";
            break;
        }
        const std::string path = folder + "/" + name;
        if (moveWithoutReplacing(temp, path)) {
            kept = path;
        } else if (errno != EEXIST) {
            error = failure("cannot keep " + path);
            break;
        }
    }
    ::unlink(temp.c_str());  // gone already unless linked, or nothing was kept
    if (!kept && error.empty()) error = "every name in " + folder + " is taken";
    return kept;
}

}  // namespace engine::photo
