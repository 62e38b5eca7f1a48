// The game in a web page: the exports the page's host (web/host.js) calls, one for each of
// GameLib's natives, and the host activity's calls turned into calls of the page. The engine's
// host driver does the work, on the page's one thread, in the WebGL context made here on the
// page's canvas; this file only turns the page's arguments into the driver's.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/HostCalls.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/host_driver.h"
#include "engine/log.h"

using namespace engine;

namespace {

constexpr const char* kAppName = "glimmerparlor";

// The page's host method `name`, with `text` or without (null): Module.hostCall on the page.
// Returns whether the page has it.
EM_JS(bool, web_call_host, (const char* name, const char* text), {
    if (typeof Module['hostCall'] !== 'function') return false;
    return Module['hostCall'](UTF8ToString(name), text ? UTF8ToString(text) : null) !== false;
});

}  // namespace

// The host activity's static methods are the page's (their arguments are none or one text).
bool callHost(const char* name, const char* /*signature*/, const jvalue* /*args*/) {
    return web_call_host(name, nullptr);
}

bool callHostWithText(const char* name, std::string_view text) {
    return web_call_host(name, std::string(text).c_str());
}

extern "C" {

// Starts the game on the page's canvas (#canvas): `assets` is the art set's folder in the
// page's file system, `dataFolder` the store's, `seed` the seed of every random source or
// negative for none. Makes the WebGL context with what the game asks for and hands it to the
// driver. False, logged, when nothing started.
EMSCRIPTEN_KEEPALIVE bool web_start(const char* assets, const char* dataFolder, double seed) {
    HostDriver& driver = HostDriver::shared();
    if (driver.started()) {
        log("host: the game has started already; this start changes nothing");
        return true;
    }
    HostDriver::Setup setup;
    const std::string folder = assets ? assets : "";
    setup.selectAssets = [folder] { files::setSearchPaths({folder}); };
    if (dataFolder && *dataFolder) setup.dataFolder = dataFolder;
    setup.appName = kAppName;
    if (seed >= 0 && seed <= 4294967295.0) setup.seed = static_cast<std::uint32_t>(seed);
    // Addresses open in a new tab, behind the page's grown-up check.
    Application::setUrlOpener([](const std::string& url) { return callHostWithText("openURL", url); });
    const std::optional<GLContextAttrs> attrs = driver.start(nullptr, setup);
    if (!attrs) return false;

    EmscriptenWebGLContextAttributes gl;
    emscripten_webgl_init_context_attributes(&gl);
    gl.alpha = EM_FALSE;  // nothing of the page shows through the game
    gl.depth = attrs->depthBits > 0;
    gl.stencil = attrs->stencilBits > 0;
    gl.antialias = EM_FALSE;
    gl.premultipliedAlpha = EM_FALSE;
    gl.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &gl);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        log("host: this page cannot make a WebGL context; not started");
        return false;
    }
    AudioEngine::shared().openDevice();
    driver.surfaceCreated();
    return true;
}

EMSCRIPTEN_KEEPALIVE void web_surface_changed(int width, int height) { HostDriver::shared().surfaceChanged(width, height); }

EMSCRIPTEN_KEEPALIVE void web_draw_frame(double seconds) { HostDriver::shared().drawFrame(seconds); }

// One touch event of `count` pointers (ids, xs, ys: arrays in the page's memory), as
// HostDriver::touches takes it.
EMSCRIPTEN_KEEPALIVE void web_touches(int action, int actionIndex, int count, const int* ids, const float* xs,
                                      const float* ys) {
    if (count <= 0 || !ids || !xs || !ys) {
        log("host: a touch event without its pointers; ignored");
        return;
    }
    std::vector<TouchPoint> pointers;
    for (int i = 0; i < count; ++i) pointers.push_back({ids[i], {xs[i], ys[i]}});
    HostDriver::shared().touches(action, actionIndex, pointers);
}

EMSCRIPTEN_KEEPALIVE void web_back_key() { HostDriver::shared().backKey(); }

EMSCRIPTEN_KEEPALIVE void web_pause() { HostDriver::shared().pause(); }

EMSCRIPTEN_KEEPALIVE void web_resume() { HostDriver::shared().resume(); }

}  // extern "C"
