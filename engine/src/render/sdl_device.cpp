#include "sdl_device.h"

#include <cstddef>
#include <string>

#include "engine/log.h"

namespace engine {

namespace {

// Pictures are RGBA bytes in memory; SDL names that layout ABGR8888 on little-endian machines.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ABGR8888;
// The software rasteriser's frame keeps its pixels in another byte order. SDL blends onto a
// surface of the source's own layout with a routine of the machine's (MMX on x86-64), which
// rounds differently from the portable one that arm64 runs; the sources are the pictures (RGBA)
// and, for a mirrored or turned copy, SDL's own ARGB8888 intermediate. A frame in neither layout
// takes the portable routine everywhere, so a software frame has the same pixels on both.
constexpr Uint32 kSoftwareFrameFormat = SDL_PIXELFORMAT_RGBA8888;

// SDL reads a vertex's position, colour and texture coordinates through byte strides, so our
// vertex goes to it as it is: its colour bytes are laid out as an SDL_Color.
static_assert(sizeof(SDL_Color) == 4 && alignof(SDL_Color) == 1);
static_assert(offsetof(DeviceVertex, g) == offsetof(DeviceVertex, r) + 1 &&
              offsetof(DeviceVertex, b) == offsetof(DeviceVertex, r) + 2 &&
              offsetof(DeviceVertex, a) == offsetof(DeviceVertex, r) + 3 &&
              offsetof(DeviceVertex, y) == offsetof(DeviceVertex, x) + sizeof(float) &&
              offsetof(DeviceVertex, v) == offsetof(DeviceVertex, u) + sizeof(float));

int renderDriverIndex(std::string_view name) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    return -1;
}

SDL_Texture* sdlTexture(DeviceTextureId id) { return reinterpret_cast<SDL_Texture*>(id); }

SDL_BlendMode sdlBlendMode(DeviceBlend blend) {
    switch (blend) {
        case DeviceBlend::None: return SDL_BLENDMODE_NONE;
        case DeviceBlend::Normal: return SDL_BLENDMODE_BLEND;
        case DeviceBlend::Additive: return SDL_BLENDMODE_ADD;
    }
    return SDL_BLENDMODE_BLEND;
}

class SdlDevice : public Device {
public:
    // Draws with `renderer` into `window`, or into `target` when there is one; owns the window
    // when `ownsWindow`.
    SdlDevice(SDL_Window* window, bool ownsWindow, SDL_Renderer* renderer, SDL_Texture* target)
        : window_(window), ownsWindow_(ownsWindow), renderer_(renderer), target_(target) {}

    ~SdlDevice() override {
        // An abandoned device's textures went with their renderer's context; SDL frees them with
        // the renderer all the same.
        if (target_ && !abandoned_) SDL_DestroyTexture(target_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
    }

    std::string name() const override {
        SDL_RendererInfo info;
        return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "";
    }

    // SDL's software renderer copies an upright quad as a blit of whole texels.
    bool trimsQuads() const override { return name() != "software"; }

    void frameSize(int* width, int* height) const override {
        if (SDL_GetRendererOutputSize(renderer_, width, height) != 0) *width = *height = 0;
    }

    DeviceTextureId createTexture(const std::uint8_t* rgba, int width, int height, std::string& error) override {
        SDL_Texture* t = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, width, height);
        if (t && SDL_UpdateTexture(t, nullptr, rgba, width * 4) != 0) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
        if (!t) {
            error = SDL_GetError();
            return 0;
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return reinterpret_cast<DeviceTextureId>(t);
    }

    void destroyTexture(DeviceTextureId texture) override {
        if (!abandoned_) SDL_DestroyTexture(sdlTexture(texture));
    }

    bool setFiltered(DeviceTextureId texture, bool filtered) override {
        return SDL_SetTextureScaleMode(sdlTexture(texture), filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest) == 0;
    }

    void setClip(const PixelRect* clip) override {
        if (!clip) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        const SDL_Rect r{clip->x, clip->y, clip->width, clip->height};
        SDL_RenderSetClipRect(renderer_, &r);
    }

    bool draw(DeviceTextureId texture, DeviceBlend blend, const DeviceVertex* vertices, std::size_t vertexCount,
              const std::uint16_t* indices, std::size_t indexCount, std::string& error) override {
        SDL_Texture* t = sdlTexture(texture);
        SDL_SetTextureBlendMode(t, sdlBlendMode(blend));
        constexpr int stride = sizeof(DeviceVertex);
        // SDL reads each colour as four bytes at the stride (see the layout check above).
        const auto* colours = reinterpret_cast<const SDL_Color*>(&vertices->r);
        if (SDL_RenderGeometryRaw(renderer_, t, &vertices->x, stride, colours, stride, &vertices->u, stride,
                                  static_cast<int>(vertexCount), indices, static_cast<int>(indexCount),
                                  sizeof(std::uint16_t)) != 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }

    void clear() override {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }

    bool readPixels(std::uint8_t* rgba, int width, int /*height*/, std::string& error) override {
        if (SDL_RenderReadPixels(renderer_, nullptr, kPixelFormat, rgba, width * 4) == 0) return true;
        error = SDL_GetError();
        return false;
    }

    // Reading a pixel back makes the device run everything queued before it.
    void finish() override {
        const SDL_Rect one{0, 0, 1, 1};
        std::uint8_t pixel[4];
        SDL_RenderReadPixels(renderer_, &one, kPixelFormat, pixel, 4);
    }

    void present() override {
        if (!target_) SDL_RenderPresent(renderer_);
    }

    void abandon() override { abandoned_ = true; }

private:
    SDL_Window* window_;
    bool ownsWindow_;
    SDL_Renderer* renderer_;
    SDL_Texture* target_;  // the offscreen frame; null when drawing into the window
    bool abandoned_ = false;
};

}  // namespace

bool SdlVideo::hold() {
    if (held_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Cannot initialise SDL video: %s", SDL_GetError());
        return false;
    }
    held_ = true;
    return true;
}

SdlVideo::~SdlVideo() {
    if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Device> makeSdlWindowDevice(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("Cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlDevice>(window, false, r, nullptr);
}

std::unique_ptr<Device> makeSdlOffscreenDevice(int width, int height, std::string_view driver) {
    const int index = renderDriverIndex(driver);
    // The software renderer needs no GL, so its window does not ask for one.
    const Uint32 flags = SDL_WINDOW_HIDDEN | (driver == "software" ? 0 : SDL_WINDOW_OPENGL);
    SDL_Window* window = SDL_CreateWindow("glimmerparlor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, flags);
    // SDL leaves its own batching off when the driver is named; nothing else draws through its
    // context, so ask for it.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer =
        window && index >= 0 ? SDL_CreateRenderer(window, index, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_Texture* target =
        renderer ? SDL_CreateTexture(renderer, driver == "software" ? kSoftwareFrameFormat : kPixelFormat,
                                     SDL_TEXTUREACCESS_TARGET, width, height)
                 : nullptr;
    if (target && SDL_SetRenderTarget(renderer, target) == 0)
        return std::make_unique<SdlDevice>(window, true, renderer, target);
    log("Cannot render offscreen with \"%.*s\": %s", static_cast<int>(driver.size()), driver.data(),
        index < 0 ? "no such render driver" : SDL_GetError());
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    return nullptr;
}

}  // namespace engine
