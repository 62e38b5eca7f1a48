#include "engine/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "device.h"
#include "gles2_device.h"
#include "png_encode.h"
#include "visible_part.h"

#if GLIMMER_HAS_SDL
#include <SDL.h>

#include "gles2_sdl.h"
#include "sdl_device.h"
#endif

namespace engine {

namespace {

#if GLIMMER_HAS_SDL
// The driver names of createOffscreen: our OpenGL ES 2 renderer, and SDL's render drivers.
constexpr std::string_view kOurGl = "opengl";
constexpr std::string_view kSdlPrefix = "sdl-";
#endif

// Two triangles per quad over its vertices lower-left, lower-right, upper-left, upper-right.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

DeviceBlend deviceBlend(BlendMode mode, bool opaque) {
    // Textures hold straight alpha. Normal blending of an opaque source gives the source
    // itself: it is drawn without blending, which costs the rasteriser no read of what lies
    // below (a full-screen background is most of a frame).
    if (mode == BlendMode::Additive) return DeviceBlend::Additive;
    return opaque ? DeviceBlend::None : DeviceBlend::Normal;
}

// Whether quad `q` (four vertices) can change a pixel inside `window` (design units): one of
// alpha 0 changes none, blended or added (sprites kept in place at opacity 0 until they are
// shown), nor does one wholly outside the window (a scroll view's content beyond its window).
bool quadShows(const Vertex* q, const Rect& window) {
    if ((q[0].a | q[1].a | q[2].a | q[3].a) == 0) return false;
    const auto [minX, maxX] = std::minmax({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x});
    const auto [minY, maxY] = std::minmax({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y});
    return maxX > window.minX() && minX < window.maxX() && maxY > window.minY() && minY < window.maxY();
}

bool commandShows(const DrawList& list, const DrawCommand& c, const Rect& window) {
    for (std::uint32_t q = 0; q + 4 <= c.vertexCount; q += 4)
        if (quadShows(&list.vertices()[c.firstVertex + q], window)) return true;
    return false;
}

// Whether quad `q` (four vertices, in pixels) lays its texels one to one on the frame's
// pixels: upright, unscaled, on whole pixels. Every pixel centre then falls on a texel centre,
// where filtering gives the texel itself, so the cheaper unfiltered sampling draws the same.
bool texelForPixel(const DeviceVertex* q, int textureWidth, int textureHeight) {
    constexpr float kSlack = 1e-3f;
    const auto whole = [](float v) { return std::abs(v - std::round(v)) < kSlack; };
    const auto same = [](float a, float b) { return std::abs(a - b) < kSlack; };
    const DeviceVertex &ll = q[0], &lr = q[1], &ul = q[2], &ur = q[3];
    if (!same(ll.x, ul.x) || !same(lr.x, ur.x) || !same(ll.y, lr.y) || !same(ul.y, ur.y)) return false;
    if (!whole(ll.x) || !whole(ll.y) || !whole(ur.x) || !whole(ur.y)) return false;
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    return same(std::abs(ur.x - ll.x), std::abs(ur.u - ll.u) * w) &&
           same(std::abs(ur.y - ll.y), std::abs(ur.v - ll.v) * h) && whole(ll.u * w) && whole(ll.v * h);
}

bool sameBatch(const DrawCommand& a, const DrawCommand& b) {
    return a.texture == b.texture && a.blend == b.blend && a.clip == b.clip;
}

// Where the design-space stretch puts things on a frame of `frameW` × `frameH` pixels.
struct FrameMapping {
    float sx, sy, designWidth, designHeight;
    int frameW, frameH;

    DeviceVertex vertex(const Vertex& v) const {
        return {v.position.x * sx, (designHeight - v.position.y) * sy, v.r, v.g, v.b, v.a, v.u, v.v};
    }

    // The part of design space that reaches the frame: all of the frame's, or what of it lies
    // inside `clip`.
    Rect window(const std::optional<Rect>& clip) const {
        const Rect frame{{0, 0}, {designWidth, designHeight}};
        return clip ? frame.intersection(*clip) : frame;
    }

    // The clip window in pixels, cut to the frame; nothing when no pixel is left inside.
    std::optional<PixelRect> clip(const Rect& r) const {
        if (!r.isFinite()) return std::nullopt;
        const auto px = [&](float v, int limit) {
            return static_cast<int>(std::lround(std::clamp(v, 0.0f, static_cast<float>(limit))));
        };
        const int x0 = px(r.minX() * sx, frameW), x1 = px(r.maxX() * sx, frameW);
        const int y0 = px((designHeight - r.maxY()) * sy, frameH);
        const int y1 = px((designHeight - r.minY()) * sy, frameH);
        if (x1 <= x0 || y1 <= y0) return std::nullopt;
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
};

// Whether one of the quads of `corners` (four corners each, in pixels, drawn as kQuadIndices'
// two triangles) covers every pixel of the frame: an upright box over all of it, its corners
// 1 and 2 (the triangles' shared edge) a diagonal of the box, so 0 and 3 the other.
bool coversFrame(const std::vector<DeviceVertex>& corners, const FrameMapping& map) {
    for (std::size_t q = 0; q + 4 <= corners.size(); q += 4) {
        const DeviceVertex* c = &corners[q];
        const bool sidesDown = c[0].x == c[2].x && c[1].x == c[3].x && c[0].y == c[1].y && c[2].y == c[3].y;
        const bool sidesAcross = c[0].y == c[2].y && c[1].y == c[3].y && c[0].x == c[1].x && c[2].x == c[3].x;
        if (!sidesDown && !sidesAcross) continue;
        const auto [minX, maxX] = std::minmax(c[0].x, c[3].x);
        const auto [minY, maxY] = std::minmax(c[0].y, c[3].y);
        if (minX <= 0 && minY <= 0 && maxX >= static_cast<float>(map.frameW) && maxY >= static_cast<float>(map.frameH))
            return true;
    }
    return false;
}

}  // namespace

struct Renderer::Impl {
#if GLIMMER_HAS_SDL
    SdlVideo video;                  // held by offscreen renderers, for as long as their device
#endif
    std::unique_ptr<Device> device;  // null once abandoned

    struct DeviceTexture {
        DeviceTextureId texture = 0;  // 0: it could not be made (logged once)
        std::uint64_t lastUsed = 0;   // the render that last drew it
        bool opaque = false;          // every pixel has alpha 255
        VisibleBox visible;           // where its pixels are not all clear
        bool unfiltered = false;      // sampled without filtering (see texelForPixel)
        bool drawn = false;           // false while it waits, put there ahead, for its first draw
    };
    std::unordered_map<std::uint64_t, DeviceTexture> textures;  // by Texture::id()
    std::uint64_t idleRendersBeforeEviction = kIdleRendersBeforeEviction;
    // Every picture ever put on the device: one let go after its idle time comes back only when
    // it is drawn again, never ahead.
    std::unordered_set<std::uint64_t> uploaded;
    // Untextured geometry is drawn through one white pixel: SDL's software renderer ignores the
    // blend mode of geometry without a texture, and a shader samples something either way.
    DeviceTextureId white = 0;
    std::uint64_t renders = 0;
    int batches = 0;
    std::size_t quadsDrawn = 0;
    bool keepDrawn = false;
    std::vector<DrawnBatch> drawn;
    // Quads are cut to what of their picture can show, unless the device copies upright quads
    // as blits of whole texels (see Device::trimsQuads).
    bool trimsQuads = false;
    bool loggedDesignSize = false;
    bool loggedDraw = false;
    std::optional<PixelRect> currentClip;  // the batch's being drawn
    bool clearPending = false;             // the frame is still to be cleared before its first draw
    bool loggedAbandoned = false;

    // Scratch buffers of one batch, kept between frames.
    std::vector<DeviceVertex> vertices;
    std::vector<std::uint16_t> indices;  // the quads' triangles, as many as a device call takes
    std::vector<std::size_t> batch;      // the commands of the batch being gathered
    // The frame read back, kept between reads (a full frame is megabytes), and the last
    // screenshot's PNG bytes and its encoder's buffers, kept for the same reason.
    std::vector<std::uint8_t> pixels;
    std::string png;
    PngEncoder pngEncoder;

    ~Impl() {
        if (!device) return;
        device->activate();
        for (auto& [id, entry] : textures)
            if (entry.texture) device->destroyTexture(entry.texture);
        if (white) device->destroyTexture(white);
    }

    // Whether there is a device to draw with; logs once when it was abandoned.
    bool live() {
        if (device) return true;
        if (!loggedAbandoned) log("The renderer's device was abandoned: it draws nothing more");
        loggedAbandoned = true;
        return false;
    }

    // What is settled once the device is made: quads are trimmed or not, every blend state is
    // warmed up, and the frame starts black.
    void started(std::unique_ptr<Device> made) {
        device = std::move(made);
        trimsQuads = device->trimsQuads();
        for (std::size_t q = 0; q < kMaxQuadsPerBatch; ++q)
            for (const std::uint16_t i : kQuadIndices) indices.push_back(static_cast<std::uint16_t>(q * 4 + i));
        warmUp();
        device->clear();
    }

    // The frame's pixels into the kept buffer, alpha as the frame holds it; empty (and a log
    // line) on failure.
    std::vector<std::uint8_t>& readFrame(int* width, int* height) {
        int w = 0, h = 0;
        std::string why = "the device was abandoned";
        if (device) {
            device->activate();
            device->frameSize(&w, &h);
            pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            why = pixels.empty() ? "the frame is empty" : "";
        }
        if (!device || pixels.empty() || !device->readPixels(pixels.data(), w, h, why)) {
            log("Cannot read the frame's pixels: %s", why.c_str());
            pixels.clear();
            w = h = 0;
        }
        if (width) *width = w;
        if (height) *height = h;
        return pixels;
    }

    // The device texture of `picture`, put on the device if it is not there yet.
    DeviceTexture& deviceTexture(const Texture& picture) {
        auto [it, added] = textures.try_emplace(picture.id());
        it->second.lastUsed = renders;
        it->second.drawn = true;
        if (!added) return it->second;
        upload(picture, it->second);
        return it->second;
    }

    void upload(const Texture& picture, DeviceTexture& entry) {
        uploaded.insert(picture.id());
        const std::vector<std::uint8_t>& rgba = picture.pixels();
        std::string why = "its pixels cannot be had";
        const int w = picture.width(), h = picture.height();
        const bool whole = w > 0 && h > 0 && rgba.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        const DeviceTextureId t = whole ? device->createTexture(rgba.data(), w, h, why) : 0;
        if (!t) {
            log("Cannot put picture \"%s\" (%dx%d) on the device: %s", picture.name().c_str(), w, h, why.c_str());
            return;
        }
        entry.texture = t;
        const AlphaFacts facts = alphaFactsOf(picture);
        entry.opaque = facts.opaque;
        entry.visible = facts.visible;
        picture.releasePixels();  // on the device now; the file has them if they are needed again
    }

    DeviceTextureId whiteTexture() {
        if (white) return white;
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        std::string why;
        white = device->createTexture(pixel, 1, 1, why);
        if (!white) log("Cannot make the texture of untextured geometry: %s", why.c_str());
        return white;
    }

    // GL drivers build a pipeline for each blend state the first time it draws (Mesa's
    // llvmpipe compiles code for it, several milliseconds): quads in each state, drawn and
    // finished at creation, keep that out of the first frames. llvmpipe builds one for a quad
    // over whole 64-pixel tiles apart from one for a pixel, and one for white corners apart
    // from tinted, translucent ones (seen as 7 ms in the frame that first drew a particle, and
    // as 5 in the first with a white background): so white tiles and tinted ones. The caller
    // clears afterwards.
    void warmUp() {
        const DeviceTextureId t = whiteTexture();
        if (!t) return;
        constexpr float kTile = 64;
        const auto tile = [&](std::uint8_t shade, std::uint8_t alpha) {
            return std::array<DeviceVertex, 4>{{{0, kTile, shade, shade, shade, alpha, 0, 1},
                                                {kTile, kTile, shade, shade, shade, alpha, 1, 1},
                                                {0, 0, shade, shade, shade, alpha, 0, 0},
                                                {kTile, 0, shade, shade, shade, alpha, 1, 0}}};
        };
        // Each blend state with the quads the renderer gives it. Unblended quads are opaque (the
        // renderer draws unblended only where every corner is) and white (pictures are tinted
        // where they fade); additive ones are tinted (particles). llvmpipe keeps no pipeline for
        // an unblended tinted quad in its shader cache: building one took 7 ms at every start.
        const std::pair<DeviceBlend, bool> kinds[] = {{DeviceBlend::None, false},
                                                      {DeviceBlend::Normal, false},
                                                      {DeviceBlend::Normal, true},
                                                      {DeviceBlend::Additive, true}};
        std::string why;
        for (const auto& [blend, tinted] : kinds) {
            const std::array<DeviceVertex, 4> quad = tinted ? tile(150, 128) : tile(255, 255);
            if (!device->draw(t, blend, quad.data(), 4, kQuadIndices, 6, why)) {
                log("Cannot warm the device up: %s", why.c_str());
                break;
            }
        }
        device->endFrame();  // and the way a frame reaches its surface
        device->finish();
    }

    void evictIdle() {
        std::erase_if(textures, [&](auto& item) {
            if (!item.second.drawn || renders - item.second.lastUsed < idleRendersBeforeEviction) return false;
            if (item.second.texture) device->destroyTexture(item.second.texture);
            return true;
        });
    }

    // Draws the commands `members` of `list`, which share texture, blending and clip, in one call
    // (or as many as the device needs for so many quads).
    void drawBatch(const DrawList& list, const std::vector<std::size_t>& members, const FrameMapping& map) {
        const DrawCommand& head = list.commands()[members.front()];
        const Rect window = map.window(head.clip);
        DeviceTextureId texture = 0;
        bool opaque = false;  // the picture, and so every quad whose vertices are all opaque
        VisibleBox visible;
        DeviceTexture* entry = nullptr;
        if (head.texture) {
            entry = &deviceTexture(*head.texture);
            texture = entry->texture;
            opaque = entry->opaque;
            if (trimsQuads) visible = entry->visible;
        } else {
            texture = whiteTexture();
        }
        if (!texture) return;
        std::optional<PixelRect> clip;
        if (head.clip) {
            clip = map.clip(*head.clip);
            if (!clip) return;
        }

        vertices.clear();
        const std::vector<Vertex>& source = list.vertices();
        for (const std::size_t c : members) {
            const DrawCommand& command = list.commands()[c];
            const std::uint32_t quadVertices = command.vertexCount / 4 * 4;
            for (std::uint32_t q = 0; q < quadVertices; q += 4) {
                Vertex quad[4];
                std::copy_n(&source[command.firstVertex + q], 4, quad);
                // Of the quads that can show (see quadShows), the rasteriser is given only what of
                // their picture can (characters stand in clear margins).
                if (!quadShows(quad, window) || !trimToVisible(quad, visible)) continue;
                for (const Vertex& v : quad) {
                    vertices.push_back(map.vertex(v));
                    opaque = opaque && v.a == 255;
                }
            }
        }
        const std::size_t quads = vertices.size() / 4;
        if (quads == 0) return;

        if (entry) {
            bool oneToOne = true;
            for (std::size_t q = 0; q < quads && oneToOne; ++q)
                oneToOne = texelForPixel(&vertices[q * 4], head.texture->width(), head.texture->height());
            // Changing a texture's sampling costs a GL driver a flush: only when it changes.
            if (oneToOne != entry->unfiltered && device->setFiltered(texture, !oneToOne)) entry->unfiltered = oneToOne;
        }
        const DeviceBlend blend = deviceBlend(head.blend, opaque);
        if (clearPending) {
            // The clear waits for the frame's first draw: an opaque picture over the whole frame
            // as the first thing drawn (a screen's background) leaves nothing of it to show, and
            // a clear is a pass over every pixel.
            if (blend != DeviceBlend::None || clip || !coversFrame(vertices, map)) device->clear();
            clearPending = false;
        }
        device->setClip(clip ? &*clip : nullptr);
        currentClip = clip;
        for (std::size_t first = 0; first < quads; first += kMaxQuadsPerBatch) {
            const std::size_t count = std::min(kMaxQuadsPerBatch, quads - first);
            std::string why;
            if (!device->draw(texture, blend, &vertices[first * 4], count * 4, indices.data(), count * 6, why)) {
                if (!loggedDraw) log("Cannot draw geometry: %s", why.c_str());
                loggedDraw = true;
                return;
            }
            ++batches;
            quadsDrawn += count;
            if (keepDrawn) keepBatch(head.texture, blend, !entry || !entry->unfiltered, &vertices[first * 4], count * 4);
        }
    }

    void keepBatch(const Texture* picture, DeviceBlend blend, bool filtered, const DeviceVertex* corners, std::size_t n) {
        DrawnBatch& b = drawn.emplace_back();
        b.picture = picture;
        b.blend = blend == DeviceBlend::None     ? DrawnBatch::Blend::None
                  : blend == DeviceBlend::Normal ? DrawnBatch::Blend::Normal
                                                 : DrawnBatch::Blend::Additive;
        b.filtered = filtered;
        if (currentClip) {
            b.clipped = true;
            b.clipX = currentClip->x;
            b.clipY = currentClip->y;
            b.clipWidth = currentClip->width;
            b.clipHeight = currentClip->height;
        }
        b.corners.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            b.corners.push_back({corners[i].x, corners[i].y, corners[i].r, corners[i].g, corners[i].b, corners[i].a,
                                 corners[i].u, corners[i].v});
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::make(std::unique_ptr<Device> device) {
    if (!device) return nullptr;
    std::unique_ptr<Renderer> out(new Renderer());
    out->impl_->started(std::move(device));
    return out;
}

#if GLIMMER_HAS_SDL
std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
    if (!window) {
        log("Cannot create a renderer: no window");
        return nullptr;
    }
    std::unique_ptr<Device> device;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) device = makeGles2WindowDevice(window);
    if (!device) device = makeSdlWindowDevice(window);
    return make(std::move(device));
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height, std::string_view preferredDriver) {
    if (width <= 0 || height <= 0) {
        log("Cannot create an offscreen renderer of %dx%d pixels", width, height);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    if (!out->impl_->video.hold()) return nullptr;
    std::unique_ptr<Device> device;
    if (preferredDriver == kOurGl) {
        device = makeGles2OffscreenDevice(width, height);
    } else if (preferredDriver != "software") {
        const std::string_view sdlDriver =
            preferredDriver.starts_with(kSdlPrefix) ? preferredDriver.substr(kSdlPrefix.size()) : preferredDriver;
        device = makeSdlOffscreenDevice(width, height, sdlDriver);
    }
    if (!device) device = makeSdlOffscreenDevice(width, height, "software");
    if (!device) return nullptr;
    out->impl_->started(std::move(device));
    return out;
}

#endif

std::unique_ptr<Renderer> Renderer::createForCurrentContext() { return make(makeGles2DeviceForCurrentContext()); }

void Renderer::setIdleRendersBeforeEviction(std::uint64_t renders) {
    impl_->idleRendersBeforeEviction = std::max<std::uint64_t>(renders, 1);
}

void Renderer::setFrameSize(int width, int height) {
    if (impl_->device) impl_->device->setFrameSize(width, height);
}

void Renderer::abandonDevice() {
    Impl& m = *impl_;
    if (!m.device) return;
    m.device->abandon();
    m.textures.clear();
    m.uploaded.clear();
    m.white = 0;
    m.device.reset();
}

void Renderer::render(const DrawList& list, Size designSize) {
    Impl& m = *impl_;
    ++m.renders;
    m.batches = 0;
    m.quadsDrawn = 0;
    m.drawn.clear();
    if (!m.live()) return;
    m.device->activate();
    m.device->beginFrame();
    m.clearPending = true;

    const bool drawable = std::isfinite(designSize.width) && std::isfinite(designSize.height) &&
                          designSize.width > 0 && designSize.height > 0;
    if (!drawable) {
        if (!m.loggedDesignSize)
            log("Cannot draw a frame of design size %gx%g", static_cast<double>(designSize.width),
                static_cast<double>(designSize.height));
        m.loggedDesignSize = true;
        m.device->clear();
        m.device->endFrame();
        return;
    }
    FrameMapping map{};
    m.device->frameSize(&map.frameW, &map.frameH);
    map.sx = static_cast<float>(map.frameW) / designSize.width;
    map.sy = static_cast<float>(map.frameH) / designSize.height;
    map.designWidth = designSize.width;
    map.designHeight = designSize.height;

    // Commands that show nothing are left out before batching, so that those around them can
    // share a call (each change of picture costs a GL driver more than many quads do).
    const std::vector<DrawCommand>& commands = list.commands();
    std::vector<std::size_t>& batch = m.batch;
    batch.clear();
    for (std::size_t c = 0; c < commands.size(); ++c) {
        if (!commandShows(list, commands[c], map.window(commands[c].clip))) continue;
        if (!batch.empty() && !sameBatch(commands[batch.front()], commands[c])) {
            m.drawBatch(list, batch, map);
            batch.clear();
        }
        batch.push_back(c);
    }
    if (!batch.empty()) m.drawBatch(list, batch, map);
    if (m.clearPending) m.device->clear();
    m.device->setClip(nullptr);
    m.device->endFrame();
    m.evictIdle();
}

void Renderer::uploadAhead(double budgetMilliseconds) {
    if (!impl_->device) return;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double, std::milli>(budgetMilliseconds));
    impl_->device->activate();
    TextureCache& cache = TextureCache::shared();
    cache.adoptPreloaded();
    cache.forEachTexture([&](Texture& picture) {
        if (impl_->uploaded.contains(picture.id())) return true;
        const auto [it, added] = impl_->textures.try_emplace(picture.id());
        if (!added) return true;
        it->second.lastUsed = impl_->renders;
        impl_->upload(picture, it->second);
        return Clock::now() < until;
    });
}

void Renderer::present() {
    if (!impl_->device) return;
    impl_->device->activate();
    impl_->device->present();
}

void Renderer::finish() {
    if (!impl_->device) return;
    impl_->device->activate();
    impl_->device->finish();
}

const std::vector<std::uint8_t>& Renderer::readPixels(int* width, int* height) {
    std::vector<std::uint8_t>& pixels = impl_->readFrame(width, height);
    // What a screen shows is opaque; blending may leave the target's alpha a little short of it.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

bool Renderer::saveScreenshot(const std::string& pngPath, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        else log("Cannot save screenshot \"%s\": %s", pngPath.c_str(), why.c_str());
        return false;
    };
    int w = 0, h = 0;
    const std::vector<std::uint8_t>& pixels = impl_->readFrame(&w, &h);  // its alpha is not written
    if (pixels.empty()) return fail("the frame could not be read");
    std::string& png = impl_->png;
    png.clear();
    std::string why;
    if (!impl_->pngEncoder.encode(pixels.data(), w, h, png, why)) return fail("cannot encode the PNG: " + why);
    return files::writeWholeFile(pngPath, png, &why, files::Sync::No) || fail(why);
}

std::string Renderer::name() const { return impl_->device ? impl_->device->name() : ""; }

int Renderer::lastBatchCount() const { return impl_->batches; }
std::size_t Renderer::lastQuadCount() const { return impl_->quadsDrawn; }
void Renderer::keepDrawnBatches(bool keep) { impl_->keepDrawn = keep; }
const std::vector<DrawnBatch>& Renderer::lastDrawnBatches() const { return impl_->drawn; }

std::size_t Renderer::deviceTextureCount() const { return impl_->textures.size(); }

}  // namespace engine
