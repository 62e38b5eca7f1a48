#include "engine/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "png_encode.h"
#include "visible_part.h"

namespace engine {

namespace {

// Two triangles per quad over its vertices lower-left, lower-right, upper-left, upper-right.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Pictures are RGBA bytes in memory; SDL names that layout ABGR8888 on little-endian machines.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ABGR8888;
// The software rasteriser's frame keeps its pixels in another byte order. SDL blends onto a
// surface of the source's own layout with a routine of the machine's (MMX on x86-64), which
// rounds differently from the portable one that arm64 runs; the sources are the pictures (RGBA)
// and, for a mirrored or turned copy, SDL's own ARGB8888 intermediate. A frame in neither layout
// takes the portable routine everywhere, so a software frame has the same pixels on both.
constexpr Uint32 kSoftwareFrameFormat = SDL_PIXELFORMAT_RGBA8888;

int renderDriverIndex(std::string_view name) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    return -1;
}

SDL_BlendMode sdlBlendMode(BlendMode mode, bool opaque) {
    // Textures hold straight alpha, which is what SDL's blend modes expect. Normal blending of
    // an opaque source gives the source itself: it is drawn without blending, which costs the
    // rasteriser no read of what lies below (a full-screen background is most of a frame).
    if (mode == BlendMode::Additive) return SDL_BLENDMODE_ADD;
    return opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

// Whether quad `q` (four vertices) can change a pixel inside `window` (design units): one of
// alpha 0 changes none, blended or added (the spa's drops and bubbles wait on the face at
// opacity 0), nor does one wholly outside the window (the tray's other pages, a scroll row's
// items beyond its window).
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
bool texelForPixel(const SDL_Vertex* q, int textureWidth, int textureHeight) {
    constexpr float kSlack = 1e-3f;
    const auto whole = [](float v) { return std::abs(v - std::round(v)) < kSlack; };
    const auto same = [](float a, float b) { return std::abs(a - b) < kSlack; };
    const SDL_FPoint ll = q[0].position, lr = q[1].position, ul = q[2].position, ur = q[3].position;
    if (!same(ll.x, ul.x) || !same(lr.x, ur.x) || !same(ll.y, lr.y) || !same(ul.y, ur.y)) return false;
    if (!whole(ll.x) || !whole(ll.y) || !whole(ur.x) || !whole(ur.y)) return false;
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    return same(std::abs(ur.x - ll.x), std::abs(q[3].tex_coord.x - q[0].tex_coord.x) * w) &&
           same(std::abs(ur.y - ll.y), std::abs(q[3].tex_coord.y - q[0].tex_coord.y) * h) &&
           whole(q[0].tex_coord.x * w) && whole(q[0].tex_coord.y * h);
}

bool sameBatch(const DrawCommand& a, const DrawCommand& b) {
    return a.texture == b.texture && a.blend == b.blend && a.clip == b.clip;
}

// Where the design-space stretch puts things on a frame of `frameW` × `frameH` pixels.
struct FrameMapping {
    float sx, sy, designWidth, designHeight;
    int frameW, frameH;

    SDL_FPoint point(Vec2 p) const { return {p.x * sx, (designHeight - p.y) * sy}; }

    // The part of design space that reaches the frame: all of the frame's, or what of it lies
    // inside `clip`.
    Rect window(const std::optional<Rect>& clip) const {
        const Rect frame{{0, 0}, {designWidth, designHeight}};
        return clip ? frame.intersection(*clip) : frame;
    }

    // The clip window in pixels, cut to the frame; nothing when no pixel is left inside.
    std::optional<SDL_Rect> clip(const Rect& r) const {
        if (!r.isFinite()) return std::nullopt;
        const auto px = [&](float v, int limit) {
            return static_cast<int>(std::lround(std::clamp(v, 0.0f, static_cast<float>(limit))));
        };
        const int x0 = px(r.minX() * sx, frameW), x1 = px(r.maxX() * sx, frameW);
        const int y0 = px((designHeight - r.maxY()) * sy, frameH);
        const int y1 = px((designHeight - r.minY()) * sy, frameH);
        if (x1 <= x0 || y1 <= y0) return std::nullopt;
        return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace

struct Renderer::Impl {
    SDL_Window* window = nullptr;
    bool ownsWindow = false;
    bool ownsVideo = false;  // SDL video was initialised for this renderer
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;  // the offscreen frame; null when drawing into a window
    // Untextured geometry is drawn through one white pixel: the software renderer ignores the
    // blend mode of geometry without a texture.
    SDL_Texture* white = nullptr;

    struct DeviceTexture {
        SDL_Texture* texture = nullptr;  // null: it could not be made (logged once)
        std::uint64_t lastUsed = 0;      // the render that last drew it
        bool opaque = false;             // every pixel has alpha 255
        VisibleBox visible;              // where its pixels are not all clear
        bool unfiltered = false;         // sampled without filtering (see texelForPixel)
        bool drawn = false;              // false while it waits, put there ahead, for its first draw
    };
    std::unordered_map<std::uint64_t, DeviceTexture> textures;  // by Texture::id()
    // Every picture ever put on the device: one let go after its idle time comes back only when
    // it is drawn again, never ahead.
    std::unordered_set<std::uint64_t> uploaded;
    std::uint64_t renders = 0;
    int batches = 0;
    // Quads are cut to what of their picture can show, except by the software renderer: it
    // copies an upright quad as a blit of whole texels, and a cut one would shift its texels.
    bool trimsQuads = false;
    bool loggedDesignSize = false;
    bool loggedGeometry = false;

    // Scratch buffers of one batch, kept between frames.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<std::size_t> batch;  // the commands of the batch being gathered
    // The frame read back, kept between reads (a full frame is megabytes), and the last
    // screenshot's PNG bytes and its encoder's buffers, kept for the same reason.
    std::vector<std::uint8_t> pixels;
    std::string png;
    PngEncoder pngEncoder;

    ~Impl() {
        for (auto& [id, entry] : textures)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (target) SDL_DestroyTexture(target);
        if (white) SDL_DestroyTexture(white);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (ownsWindow && window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void frameSize(int* w, int* h) const {
        if (SDL_GetRendererOutputSize(renderer, w, h) != 0) *w = *h = 0;
    }

    // The frame's pixels into the kept buffer, alpha as the target holds it; empty (and a log
    // line) on failure.
    std::vector<std::uint8_t>& readFrame(int* width, int* height) {
        int w = 0, h = 0;
        frameSize(&w, &h);
        pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        if (pixels.empty() || SDL_RenderReadPixels(renderer, nullptr, kPixelFormat, pixels.data(), w * 4) != 0) {
            log("Cannot read the frame's pixels: %s", SDL_GetError());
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
        SDL_Texture* t = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC,
                                           picture.width(), picture.height());
        if (t && SDL_UpdateTexture(t, nullptr, picture.pixels().data(), picture.width() * 4) != 0) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
        if (!t) {
            log("Cannot put picture \"%s\" (%dx%d) on the device: %s", picture.name().c_str(),
                picture.width(), picture.height(), SDL_GetError());
            return;
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        entry.texture = t;
        const AlphaFacts facts = alphaFactsOf(picture);
        entry.opaque = facts.opaque;
        entry.visible = facts.visible;
        picture.releasePixels();  // on the device now; the file has them if they are needed again
    }

    SDL_Texture* whiteTexture() {
        if (white) return white;
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        white = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (white) SDL_UpdateTexture(white, nullptr, pixel, 4);
        else log("Cannot make the texture of untextured geometry: %s", SDL_GetError());
        return white;
    }

    // What is settled once the SDL renderer is made.
    void started() {
        SDL_RendererInfo info;
        trimsQuads = SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) != "software";
        warmUp();
    }

    // GL drivers build a pipeline for each blend state the first time it draws (Mesa's
    // llvmpipe compiles code for it, several milliseconds): a tiny quad in each state, drawn and
    // finished at creation, keeps that out of the first frame. The caller clears afterwards.
    void warmUp() {
        SDL_Texture* t = whiteTexture();
        if (!t) return;
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex quad[4] = {{{0, 1}, white, {0, 1}}, {{1, 1}, white, {1, 1}},
                                    {{0, 0}, white, {0, 0}}, {{1, 0}, white, {1, 0}}};
        for (const SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
            SDL_SetTextureBlendMode(t, mode);
            SDL_RenderGeometry(renderer, t, quad, 4, kQuadIndices, 6);
        }
        finish();
    }

    // Reading a pixel back makes the device run everything queued before it.
    void finish() {
        const SDL_Rect one{0, 0, 1, 1};
        std::uint8_t pixel[4];
        SDL_RenderReadPixels(renderer, &one, kPixelFormat, pixel, 4);
    }

    void evictIdle() {
        std::erase_if(textures, [&](auto& item) {
            if (!item.second.drawn || renders - item.second.lastUsed < kIdleRendersBeforeEviction) return false;
            if (item.second.texture) SDL_DestroyTexture(item.second.texture);
            return true;
        });
    }

    // Draws the commands `batch` of `list`, which share texture, blending and clip, in one call.
    void drawBatch(const DrawList& list, const std::vector<std::size_t>& batch, const FrameMapping& map) {
        const DrawCommand& head = list.commands()[batch.front()];
        const Rect window = map.window(head.clip);
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // the picture, and so every quad whose vertices are all opaque
        VisibleBox visible;
        DeviceTexture* device = nullptr;
        if (head.texture) {
            device = &deviceTexture(*head.texture);
            texture = device->texture;
            opaque = device->opaque;
            if (trimsQuads) visible = device->visible;
        } else {
            texture = whiteTexture();
        }
        if (!texture) return;
        if (head.clip) {
            const std::optional<SDL_Rect> clip = map.clip(*head.clip);
            if (!clip) return;
            SDL_RenderSetClipRect(renderer, &*clip);
        } else {
            SDL_RenderSetClipRect(renderer, nullptr);
        }

        vertices.clear();
        const std::vector<Vertex>& source = list.vertices();
        for (const std::size_t c : batch) {
            const DrawCommand& command = list.commands()[c];
            const std::uint32_t quadVertices = command.vertexCount / 4 * 4;
            for (std::uint32_t q = 0; q < quadVertices; q += 4) {
                Vertex quad[4];
                std::copy_n(&source[command.firstVertex + q], 4, quad);
                // Of the quads that can show (see quadShows), the rasteriser is given only what of
                // their picture can (characters stand in clear margins).
                if (!quadShows(quad, window) || !trimToVisible(quad, visible)) continue;
                for (int i = 0; i < 4; ++i) {
                    const Vertex& v = quad[i];
                    vertices.push_back({map.point(v.position), {v.r, v.g, v.b, v.a}, {v.u, v.v}});
                    opaque = opaque && v.a == 255;
                }
            }
        }
        const std::size_t quads = vertices.size() / 4;
        if (quads == 0) return;
        for (std::size_t q = indices.size() / 6; q < quads; ++q)
            for (int i : kQuadIndices) indices.push_back(static_cast<int>(q * 4) + i);

        if (device) {
            bool oneToOne = true;
            for (std::size_t q = 0; q < quads && oneToOne; ++q)
                oneToOne = texelForPixel(&vertices[q * 4], head.texture->width(), head.texture->height());
            // Changing a texture's sampling costs the GL driver a flush: only when it changes.
            if (oneToOne != device->unfiltered &&
                SDL_SetTextureScaleMode(texture, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear) == 0)
                device->unfiltered = oneToOne;
        }
        SDL_SetTextureBlendMode(texture, sdlBlendMode(head.blend, opaque));
        if (SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(quads * 6)) != 0) {
            if (!loggedGeometry) log("Cannot draw geometry: %s", SDL_GetError());
            loggedGeometry = true;
            return;
        }
        ++batches;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
    if (!window) {
        log("Cannot create a renderer: no window");
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("Cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->impl_->window = window;
    out->impl_->renderer = r;
    out->impl_->started();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    return out;
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height, std::string_view preferredDriver) {
    if (width <= 0 || height <= 0) {
        log("Cannot create an offscreen renderer of %dx%d pixels", width, height);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Cannot initialise SDL video for offscreen rendering: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    Impl& m = *out->impl_;
    m.ownsVideo = true;
    m.ownsWindow = true;

    // Makes a window and a renderer of driver `driver` drawing into a frame target; on failure
    // logs why and leaves nothing behind.
    const auto tryDriver = [&](std::string_view driver, Uint32 windowFlags) {
        const int index = renderDriverIndex(driver);
        m.window = SDL_CreateWindow("glimmerparlor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    width, height, SDL_WINDOW_HIDDEN | windowFlags);
        if (m.window && index >= 0) m.renderer = SDL_CreateRenderer(m.window, index, SDL_RENDERER_TARGETTEXTURE);
        if (m.renderer)
            m.target = SDL_CreateTexture(m.renderer, driver == "software" ? kSoftwareFrameFormat : kPixelFormat,
                                         SDL_TEXTUREACCESS_TARGET, width, height);
        if (m.target && SDL_SetRenderTarget(m.renderer, m.target) == 0) {
            m.started();
            // A new target's content is undefined: start from the black of an empty frame.
            SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
            SDL_RenderClear(m.renderer);
            return true;
        }
        log("Cannot render offscreen with \"%.*s\": %s", static_cast<int>(driver.size()), driver.data(),
            index < 0 ? "no such render driver" : SDL_GetError());
        if (m.target) SDL_DestroyTexture(m.target);
        if (m.renderer) SDL_DestroyRenderer(m.renderer);
        if (m.window) SDL_DestroyWindow(m.window);
        m.target = nullptr;
        m.renderer = nullptr;
        m.window = nullptr;
        return false;
    };

    // SDL leaves its own batching off when the driver is named; we issue no raw GL, so ask for it.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (preferredDriver != "software" && tryDriver(preferredDriver, SDL_WINDOW_OPENGL)) return out;
    // The software renderer needs no GL, so its window does not ask for one.
    if (tryDriver("software", 0)) return out;
    return nullptr;
}

void Renderer::render(const DrawList& list, Size designSize) {
    Impl& m = *impl_;
    ++m.renders;
    m.batches = 0;
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    SDL_RenderClear(m.renderer);

    const bool drawable = std::isfinite(designSize.width) && std::isfinite(designSize.height) &&
                          designSize.width > 0 && designSize.height > 0;
    if (!drawable) {
        if (!m.loggedDesignSize)
            log("Cannot draw a frame of design size %gx%g", static_cast<double>(designSize.width),
                static_cast<double>(designSize.height));
        m.loggedDesignSize = true;
        return;
    }
    FrameMapping map{};
    m.frameSize(&map.frameW, &map.frameH);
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
    SDL_RenderSetClipRect(m.renderer, nullptr);
    m.evictIdle();
}

void Renderer::uploadAhead(double budgetMilliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double, std::milli>(budgetMilliseconds));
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
    if (!impl_->target) SDL_RenderPresent(impl_->renderer);
}

void Renderer::finish() { impl_->finish(); }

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

std::string Renderer::name() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(impl_->renderer, &info) == 0 ? info.name : "";
}

int Renderer::lastBatchCount() const { return impl_->batches; }

std::size_t Renderer::deviceTextureCount() const { return impl_->textures.size(); }

}  // namespace engine
