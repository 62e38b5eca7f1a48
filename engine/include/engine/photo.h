// Photos: a picture of part of what the player sees, kept as a PNG file.
//
// The game takes one (take) of the running scene as the player sees it, leaving out whole
// subtrees (its own controls, an overlay) and keeping one rectangle of the design space. Two
// halves belong to the host, which the game knows nothing of: the renderer that draws the photo
// (a window's, an offscreen one, a phone's) and the album that keeps the PNG somewhere and says
// where (a pictures folder, a data folder). Without either no photo is taken.
//
// Trace line: "photo NAME", the kept file's name without its folder.
// Threads: the game thread, which is also the renderer's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/math.h"

namespace engine {

class Node;
class Renderer;

namespace photo {

// The renderer photos are drawn with; null when there is none (it is asked again each photo).
using RendererSource = std::function<Renderer*()>;
// Keeps `png` as a new file, never replacing one, and returns its path; nothing, with the
// reason in `error`, when it cannot.
using Album = std::function<std::optional<std::string>(std::string_view png, std::string& error)>;

// Installs the host's halves (an empty function removes one).
void setRenderer(RendererSource source);
void setAlbum(Album album);

// `list` less every command drawn by a node of the subtrees rooted at `leftOut` (null entries
// are skipped). The nodes of the list are never looked at, only compared, so it may name nodes
// that are gone since.
DrawList without(const DrawList& list, const std::vector<const Node*>& leftOut);

// `list` drawn with `renderer` (design space `design` stretched over its frame, as render
// does) and cut to `area` in design units, as PNG bytes in `png`: the frame's very pixels over
// the area's pixel rectangle (its edges rounded to whole pixels), of that size. The renderer's
// frame is drawn over, so in a window call it between frames, before the next one is drawn.
// False, with the reason in `error`, when the area holds no pixel of the frame, the frame cannot
// be read or the PNG cannot be made.
bool develop(Renderer& renderer, const DrawList& list, Size design, Rect area, std::string& png,
             std::string& error);

// A photo of the running scene (its draw list built afresh: Director::buildDrawList) less the
// subtrees `leftOut`, over `area` (design units), kept in the album: the kept file's path,
// traced. Nothing, and a log line saying why, when there is no renderer or album, the photo
// cannot be drawn or the album cannot keep it.
std::optional<std::string> take(const std::vector<const Node*>& leftOut, Rect area);

// Writes `bytes` into `folder` (made first, with its parents, if missing) under the first of
// nameFor(1), nameFor(2), ... (up to kMostNames) that no file takes, whole: written and synced
// under a temporary name in the folder, then moved to its name by a move that never replaces a
// file (or linked, where the file system cannot), so that no existing file is ever replaced and
// no torn one is ever seen under a name. The file's path, or nothing with the reason in `error`.
// Names are file names, without folders.
std::optional<std::string> keepAsNewFile(const std::string& folder, std::string_view bytes,
                                         const std::function<std::string(int n)>& nameFor,
                                         std::string& error);
inline constexpr int kMostNames = 10000;
// The names of a series that counts up, for keepAsNewFile: "photo-N.png".
std::string countedName(int n);

}  // namespace photo
}  // namespace engine
