#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace engine {

namespace {

// Two triangles per quad over its vertices lower-left, lower-right, upper-left, upper-right.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Pictures are RGBA bytes in memory; SDL names that layout ABGR8888 on little-endian machines.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ABGR8888;

int renderDriverIndex(std::string_view name) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    return -1;
}

SDL_BlendMode sdlBlendMode(BlendMode mode) {
    // Textures hold straight alpha, which is what SDL's blend modes expect.
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

bool sameBatch(const DrawCommand& a, const DrawCommand& b) {
    return a.texture == b.texture && a.blend == b.blend && a.clip == b.clip;
}

// Where the design-space stretch puts things on a frame of `frameW` × `frameH` pixels.
struct FrameMapping {
    float sx, sy, designHeight;
    int frameW, frameH;

    SDL_FPoint point(Vec2 p) const { return {p.x * sx, (designHeight - p.y) * sy}; }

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
    };
    std::unordered_map<std::uint64_t, DeviceTexture> textures;  // by Texture::id()
    std::uint64_t renders = 0;
    int batches = 0;
    bool loggedDesignSize = false;
    bool loggedGeometry = false;

    // Scratch buffers of one batch, kept between frames.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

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

    SDL_Texture* deviceTexture(const Texture& picture) {
        auto [it, added] = textures.try_emplace(picture.id());
        it->second.lastUsed = renders;
        if (!added) return it->second.texture;
        SDL_Texture* t = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC,
                                           picture.width(), picture.height());
        if (t && SDL_UpdateTexture(t, nullptr, picture.pixels().data(), picture.width() * 4) != 0) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
        if (!t) {
            log("Cannot put picture \"%s\" (%dx%d) on the device: %s", picture.name().c_str(),
                picture.width(), picture.height(), SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        it->second.texture = t;
        return t;
    }

    SDL_Texture* whiteTexture() {
        if (white) return white;
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        white = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (white) SDL_UpdateTexture(white, nullptr, pixel, 4);
        else log("Cannot make the texture of untextured geometry: %s", SDL_GetError());
        return white;
    }

    void evictIdle() {
        std::erase_if(textures, [&](auto& item) {
            if (renders - item.second.lastUsed < kIdleRendersBeforeEviction) return false;
            if (item.second.texture) SDL_DestroyTexture(item.second.texture);
            return true;
        });
    }

    // Draws commands [first, last) of `list`, which share texture, blending and clip, in one call.
    void drawBatch(const DrawList& list, std::size_t first, std::size_t last, const FrameMapping& map) {
        const DrawCommand& head = list.commands()[first];
        SDL_Texture* texture = head.texture ? deviceTexture(*head.texture) : whiteTexture();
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
        for (std::size_t c = first; c < last; ++c) {
            const DrawCommand& command = list.commands()[c];
            const std::uint32_t quadVertices = command.vertexCount / 4 * 4;
            for (std::uint32_t i = 0; i < quadVertices; ++i) {
                const Vertex& v = source[command.firstVertex + i];
                vertices.push_back({map.point(v.position), {v.r, v.g, v.b, v.a}, {v.u, v.v}});
            }
        }
        const std::size_t quads = vertices.size() / 4;
        if (quads == 0) return;
        for (std::size_t q = indices.size() / 6; q < quads; ++q)
            for (int i : kQuadIndices) indices.push_back(static_cast<int>(q * 4) + i);

        SDL_SetTextureBlendMode(texture, sdlBlendMode(head.blend));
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
            m.target = SDL_CreateTexture(m.renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, width, height);
        if (m.target && SDL_SetRenderTarget(m.renderer, m.target) == 0) {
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
    map.designHeight = designSize.height;

    const std::vector<DrawCommand>& commands = list.commands();
    for (std::size_t first = 0; first < commands.size();) {
        std::size_t last = first + 1;
        while (last < commands.size() && sameBatch(commands[first], commands[last])) ++last;
        m.drawBatch(list, first, last, map);
        first = last;
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
    m.evictIdle();
}

void Renderer::present() {
    if (!impl_->target) SDL_RenderPresent(impl_->renderer);
}

std::vector<std::uint8_t> Renderer::readPixels(int* width, int* height) {
    int w = 0, h = 0;
    impl_->frameSize(&w, &h);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (pixels.empty() ||
        SDL_RenderReadPixels(impl_->renderer, nullptr, kPixelFormat, pixels.data(), w * 4) != 0) {
        log("Cannot read the frame's pixels: %s", SDL_GetError());
        pixels.clear();
        w = h = 0;
    }
    // What a screen shows is opaque; blending may leave the target's alpha a little short of it.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

namespace {
// An SDL stream that appends whatever is written to it to a string: PNGs are encoded in memory
// and only then written out, so that a failed write can be seen and leaves no torn file.
SDL_RWops* stringWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}
}  // namespace

bool Renderer::saveScreenshot(const std::string& pngPath, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        else log("Cannot save screenshot \"%s\": %s", pngPath.c_str(), why.c_str());
        return false;
    };
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = readPixels(&w, &h);
    if (pixels.empty()) return fail("the frame could not be read");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, kPixelFormat);
    std::string png;
    SDL_RWops* out = surface ? stringWriter(png) : nullptr;
    const bool encoded = out && IMG_SavePNG_RW(surface, out, 1) == 0;
    SDL_FreeSurface(surface);
    if (!encoded) return fail(SDL_GetError());
    std::string why;
    return files::writeWholeFile(pngPath, png, &why) || fail(why);
}

std::string Renderer::name() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(impl_->renderer, &info) == 0 ? info.name : "";
}

int Renderer::lastBatchCount() const { return impl_->batches; }

std::size_t Renderer::deviceTextureCount() const { return impl_->textures.size(); }

}  // namespace engine
