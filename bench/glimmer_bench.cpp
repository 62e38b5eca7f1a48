// glimmerparlor's benchmark: one table of where a frame's time and the game's memory go,
// screen by screen, with the bare SDL backend and SFML as baselines. Run it with tools/bench.sh
// (an X server for the SFML peer, llvmpipe's threads and the cores fixed); --quick for a short
// smoke run. Times are medians of this machine, to be read, never to be asserted: the machine
// is shared, so every comparison runs its two sides alternately in rounds and reports the
// ratio's min and median over the rounds.
//
// A screen is reached from launch by a runner script (kScreens) and measured in its busiest
// state there. Rows in-process drive the game's director headless; the runner's own rows
// (start-up, game seconds per wall second, memory) run the glimmerparlor executable.
//
// The rows:
//   1  the engine's work in a frame (input, actions, timers, particles, the draw list; nothing
//      rasterised), as a share of a 1/60 s frame
//   2  the screen's frame rasterised by our renderer on SDL's GL renderer against that renderer
//      given the very geometry and states ours gave it, straight through SDL_RenderGeometry;
//      beside it the naive bare side (every command, uncut, blended and filtered) against our
//      OpenGL ES 2 renderer, on the same GL driver
//   3  the peer scene (peer_scene.h) drawn by our engine against SFML, in windows of one X server
//   4  SDL_RenderGeometry calls of the screen's frame against the quads in it
//   5  the worst frame of a screen's first visit, with nothing decoded or on the device at
//      launch and every frame rasterised, as in a window (the art set decoded ahead on the
//      cache's worker, uploads ahead a little each frame, the sound device opened and the
//      sounds decoded on the audio engine's worker): from the frame that builds the screen to
//      the busiest state
//   6  a headless screenshot of the screen (read-back and PNG file)
//   7  the runner headless from process start to its exit after one frame
//   8  game seconds per wall second of the runner headless, staying on a screen
//   9  the runner's peak resident memory over a tour, and its growth over round trips
//  10  the screen's frame drawn by our OpenGL ES 2 renderer (an ES 2 context of SDL's, into a
//      framebuffer object) against SDL's GL renderer (into its render target), same frames
// The window's rows run the glimmerparlor executable in a window of the bench's X server, a fresh
// process each time, with SDL's dummy sound device (one that opens), as a player pays:
//  11  start-up: from exec to the return of the first present after the window is mapped
//  12  the worst frame of a screen's first visit, from the frame that builds it to the busiest
//      state (the process loads its GL library and decoders as it goes, as a player's does)
//  13  processor time per second of play on a screen, and in the background (window hidden)
//  14  over a window tour, the frames in which a sound first plays against the median frame of
//      their screen (each screen's first frame left out)
//   6  is also measured as a tester pays it: the runner headless with and without screenshots
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Globals.h"
#include "app/LookSelection.h"
#include "child.h"
#include "command_player.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/glview.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "script.h"

using namespace engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// --- what is measured --------------------------------------------------------------------------

struct Screen {
    const char* name;
    const char* reach;  // runner script from launch to the screen's busiest state
    bool stays;         // the screen stays until the player leaves it (the splash moves on)
};
// One line per screen.
const Screen kScreens[] = {
    {"splash", "wait 1", false},
    {"title", "wait 4", true},  // the buttons bouncing, the shine drifting
    {"level select", "wait 4\ntap @mainscreen_Play-Button.png\nwait 2.5\ntap @Level_1.png\nwait 0.1", true},  // a burst
    // The hair row open and flung upwards: it glides and settles.
    {"makeup",
     "wait 4\ntap @mainscreen_Play-Button.png\nwait 2.5\ntap @Level_1.png\nwait 1\ntap @makeup_character_tool_1.png\n"
     "wait 1.5\ndrag 716 700 716 250 0.2",
     true},
    // The item panel sliding in, its selectors pulsing.
    {"dress-up", "wait 4\ntap @mainscreen_Play-Button.png\nwait 2.5\ntap @Level_2.png\nwait 2.1", true},
    // The page-1 shower held over the face: its spray, the 52 drops dripping and filling, the
    // steamer's steam emitting where it is parked.
    {"spa",
     "wait 4\ntap @mainscreen_Play-Button.png\nwait 2.5\ntap @Level_3.png\nwait 1\ndown 0 384 909\n"
     "move 0 390 760\nmove 0 396 599\nwait 1",
     true},
};

// Round trips from the title and back, for the memory rows: one line per screen left and
// come back to.
struct Trip {
    const char* name;
    const char* script;
};
const Trip kTrips[] = {
    {"level select", "tap @mainscreen_Play-Button.png\nwait 2.5\nkey back\nwait 2.5"},
    {"makeup", "tap @mainscreen_Play-Button.png\nwait 2.5\ntap @Level_1.png\nwait 2\nkey back\nwait 2.5\nkey back\nwait 2.5"},
    {"dress-up", "tap @mainscreen_Play-Button.png\nwait 2.5\ntap @Level_2.png\nwait 3\nkey back\nwait 2.5\nkey back\nwait 2.5"},
    {"spa", "tap @mainscreen_Play-Button.png\nwait 2.5\ntap @Level_3.png\nwait 2\nkey back\nwait 2.5\nkey back\nwait 2.5"},
};
constexpr const char* kToTitle = "wait 4";

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 768, kHeight = 1024;

struct Settings {
    int launches = 20;        // row 1: launches, each measured over `busyFrames` frames
    int busyFrames = 30;
    int rounds = 7;           // rows 2 and 3 (row 10: three times as many): rounds of each side
    int roundFrames = 10;     // frames of each side in a round
    int coldLaunches = 5;     // rows 5 and 6
    int startups = 9;         // row 7
    int rateRuns = 5;         // row 8, over `rateSeconds` of game time
    int rateSeconds = 3000;
    int trips = 100;          // row 9
    int windowLaunches = 3;   // rows 11 to 13: fresh window processes per screen
    double tourSeconds = 160;  // row 14: the window tour, as far as the spa's first sparkle
};
// Fewer samples of every row: a smoke run of seconds.
constexpr Settings kQuick{.launches = 3, .busyFrames = 30, .rounds = 2, .roundFrames = 4, .coldLaunches = 2,
                          .startups = 3, .rateRuns = 1, .rateSeconds = 600, .trips = 10, .windowLaunches = 1,
                          .tourSeconds = 40};

// --- numbers -----------------------------------------------------------------------------------

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double minimum(const std::vector<double>& v) { return v.empty() ? NAN : *std::min_element(v.begin(), v.end()); }

[[gnu::format(printf, 1, 2)]] std::string format(const char* f, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buffer, sizeof buffer, f, args);
    va_end(args);
    return buffer;
}

template <class F>
double millisecondsOf(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rounds of two sides run alternately (which goes first alternates too); each round gives the
// ratio of the sides' median frame times.
struct SideBySide {
    std::vector<double> ratios, first, second;  // ratios; each side's median per round

    template <class A, class B>
    void run(int rounds, A&& a, B&& b) {
        for (int r = 0; r < rounds; ++r) {
            double ma = 0, mb = 0;
            if (r % 2 == 0) {
                ma = median(a());
                mb = median(b());
            } else {
                mb = median(b());
                ma = median(a());
            }
            first.push_back(ma);
            second.push_back(mb);
            ratios.push_back(ma / mb);
        }
    }
};

// --- the table ---------------------------------------------------------------------------------

struct Row {
    int number;
    std::string measure, screen, value, detail;
};
std::vector<Row> gRows;

void addRow(int number, const std::string& measure, const std::string& screen, const std::string& value,
              const std::string& detail) {
    gRows.push_back({number, measure, screen, value, detail});
}

// The one table, in the order of its row numbers.
void printTable() {
    std::stable_sort(gRows.begin(), gRows.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
    std::printf("%-3s %-44s %-14s %-12s %s\n", "#", "measure", "screen", "value", "detail");
    std::printf("%s\n", std::string(140, '-').c_str());
    for (const Row& r : gRows)
        std::printf("%-3d %-44s %-14s %-12s %s\n", r.number, r.measure.c_str(), r.screen.c_str(), r.value.c_str(),
                    r.detail.c_str());
}

// --- the game in this process ------------------------------------------------------------------

// The game started and played as the headless runner does, on the virtual clock. With a
// renderer attached every frame is also rasterised, and each frame's time is kept.
class Game : private desktop::CommandPlayer {
public:
    explicit Game(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

    // A fresh start: director, sound, globals and settings as on a new install; with
    // `coldPictures` no picture is decoded yet either. Not the whole reset of a run's end
    // (resetGameState): a warm launch keeps the pictures decoded, and the bench's renderer stays.
    void launch(bool coldPictures) {
        Director* director = Director::getInstance();
        director->reset();
        AudioEngine::shared().reset();
        if (coldPictures) TextureCache::shared().clear();
        files::setSearchPaths({GLIMMER_ASSET_DIR});
        // Cold and drawn every frame, the game is as a window runs it: the art set decoded
        // ahead while it starts.
        if (coldPictures && renderer) TextureCache::shared().preloadSearchFolders();
        random::setSeed(1);
        screenSize = {0, 0};
        isMusicOn = true;
        viewScaleRatio = 1.0f;
        resetLookSelection();
        Application::setUrlOpener([](const std::string&) { return true; });
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        Store::shared().setFolder(dataDir_.string());

        engine_app_init(nullptr);
        Application* app = Application::getInstance();
        app->initGLContextAttrs();
        director->setOpenGLView(GLView::createWithFrame("glimmerparlor", {kWidth, kHeight}));
        app->applicationDidFinishLaunching();
        frameTimes.clear();
        splits.clear();
        sceneStarts.clear();
    }

    // Plays a runner script as the runner does (screenshots and dumps aside). Returns why it
    // cannot, if it cannot.
    std::optional<std::string> play(const std::string& script) {
        const desktop::ParsedScript parsed = desktop::parseScript(script);
        if (!parsed.error.empty()) return parsed.error;
        return playCommands(parsed.commands);
    }

    void frame() override {
        Director* director = Director::getInstance();
        const Scene* before = director->getRunningScene();
        const double step = millisecondsOf([&] { director->mainLoop(kFrame); });
        Split split{step};
        if (renderer) {
            split.render = millisecondsOf([&] { renderer->render(director->drawList(), director->getWinSize()); });
            split.wait = millisecondsOf([&] { renderer->finish(); });
            split.upload = millisecondsOf([&] { renderer->uploadAhead(Renderer::kUploadAheadMilliseconds); });
        }
        if (director->getRunningScene() != before) sceneStarts.push_back(frameTimes.size());
        frameTimes.push_back(step + split.render + split.wait + split.upload);
        splits.push_back(split);
        // As a window does once its first frame is shown: the sound device (SDL's dummy one)
        // opens on a worker, which loads the decoders and decodes the art set's sounds meanwhile.
        if (soundAhead && frameTimes.size() == 1) AudioEngine::shared().openDeviceAhead();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    Renderer* renderer = nullptr;       // rasterises every frame when set
    bool soundAhead = false;            // opens the sound device ahead after the first frame
    // Where a frame's time went, in milliseconds: the game's step; our renderer turning the draw
    // list into the device's calls (SDL's and the GL driver's work on them up to its flush
    // included); waiting for the rasteriser to finish the frame; pictures put on the device
    // ahead.
    struct Split {
        double step = 0, render = 0, wait = 0, upload = 0;
    };
    std::vector<double> frameTimes;     // milliseconds, one per frame since launch
    std::vector<Split> splits;          // each frame's, split
    std::vector<std::size_t> sceneStarts;  // frames in which a scene started

private:
    fs::path dataDir_;
};

// --- the bare backend: the same quads straight to SDL_RenderGeometry ---------------------------

// The draw list of a frame as SDL vertices in pixels, one SDL_RenderGeometry call per run of
// commands sharing picture, blending and clip, every picture blended, drawn into a render
// target of its own renderer on the same driver (the naive side); or the very geometry and
// states our renderer gave its device, culled, cut, blended and sampled as it chose (the
// same-geometry side). Everything is prepared before timing.
class BareBackend {
public:
    static std::unique_ptr<BareBackend> create(const DrawList& list, Size design, std::string& error) {
        std::unique_ptr<BareBackend> b = open(error);
        if (b) b->build(list, design);
        return b;
    }
    static std::unique_ptr<BareBackend> createSameAs(const std::vector<DrawnBatch>& drawn, std::string& error) {
        std::unique_ptr<BareBackend> b = open(error);
        if (b) b->build(drawn);
        return b;
    }
    ~BareBackend() {
        for (auto& [picture, texture] : textures_) SDL_DestroyTexture(texture);
        if (target_) SDL_DestroyTexture(target_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void drawFrame() {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Batch& b : batches_) {
            SDL_RenderSetClipRect(renderer_, b.clip ? &*b.clip : nullptr);
            SDL_SetTextureBlendMode(b.texture, b.blend);
            // Sampling changes only when it must, as ours changes it: SDL sends it at once.
            if (SDL_ScaleMode now; SDL_GetTextureScaleMode(b.texture, &now) == 0 && now != b.scale)
                SDL_SetTextureScaleMode(b.texture, b.scale);
            SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                               b.indices.data(), static_cast<int>(b.indices.size()));
        }
        const SDL_Rect one{0, 0, 1, 1};
        std::uint8_t pixel[4];
        SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
    }

private:
    struct Batch {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        std::optional<SDL_Rect> clip;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
    };

    // A hidden window's GL renderer drawing into a target of the frame's size.
    static std::unique_ptr<BareBackend> open(std::string& error) {
        std::unique_ptr<BareBackend> b(new BareBackend());
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        b->window_ = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) index = i;
        }
        if (b->window_) b->renderer_ = SDL_CreateRenderer(b->window_, index, SDL_RENDERER_TARGETTEXTURE);
        if (b->renderer_)
            b->target_ = SDL_CreateTexture(b->renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        if (!b->target_ || SDL_SetRenderTarget(b->renderer_, b->target_) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        return b;
    }

    SDL_Texture* textureOf(const Texture* picture) {
        static const std::uint8_t white[4] = {255, 255, 255, 255};
        const auto it = textures_.find(picture);
        if (it != textures_.end()) return it->second;
        const int w = picture ? picture->width() : 1, h = picture ? picture->height() : 1;
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, picture ? picture->pixels().data() : white, w * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return textures_[picture] = t;
    }

    void build(const DrawList& list, Size design) {
        const float sx = kWidth / design.width, sy = kHeight / design.height;
        const DrawCommand* last = nullptr;
        for (const DrawCommand& c : list.commands()) {
            if (!last || c.texture != last->texture || c.blend != last->blend || c.clip != last->clip) {
                Batch b{textureOf(c.texture), c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                        std::nullopt, {}, {}, SDL_ScaleModeLinear};
                if (c.clip) {
                    const Rect& r = *c.clip;
                    b.clip = SDL_Rect{static_cast<int>(std::lround(r.minX() * sx)),
                                      static_cast<int>(std::lround((design.height - r.maxY()) * sy)),
                                      static_cast<int>(std::lround(r.size.width * sx)),
                                      static_cast<int>(std::lround(r.size.height * sy))};
                }
                batches_.push_back(std::move(b));
            }
            last = &c;
            Batch& b = batches_.back();
            for (std::uint32_t i = 0; i < c.vertexCount / 4 * 4; ++i) {
                const Vertex& v = list.vertices()[c.firstVertex + i];
                addCorner(b, i, {{v.position.x * sx, (design.height - v.position.y) * sy}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
            }
        }
    }

    // Corner `i` of a batch's quads (four a quad, the first of each bringing its two triangles).
    static void addCorner(Batch& b, std::size_t i, const SDL_Vertex& v) {
        if (i % 4 == 0)
            for (int k : {0, 1, 2, 2, 1, 3}) b.indices.push_back(static_cast<int>(b.vertices.size()) + k);
        b.vertices.push_back(v);
    }

    void build(const std::vector<DrawnBatch>& drawn) {
        for (const DrawnBatch& d : drawn) {
            Batch b{textureOf(d.picture),
                    d.blend == DrawnBatch::Blend::None     ? SDL_BLENDMODE_NONE
                    : d.blend == DrawnBatch::Blend::Normal ? SDL_BLENDMODE_BLEND
                                                           : SDL_BLENDMODE_ADD,
                    std::nullopt, {}, {}, d.filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest};
            if (d.clipped) b.clip = SDL_Rect{d.clipX, d.clipY, d.clipWidth, d.clipHeight};
            for (std::size_t i = 0; i < d.corners.size() / 4 * 4; ++i) {
                const DrawnBatch::Corner& v = d.corners[i];
                addCorner(b, i, {{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
            }
            batches_.push_back(std::move(b));
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::map<const Texture*, SDL_Texture*> textures_;
    std::vector<Batch> batches_;
};

// --- rows --------------------------------------------------------------------------------------

fs::path gScratch;

void failRow(int number, const std::string& measure, const std::string& screen, const std::string& why) {
    addRow(number, measure, screen, "n/a", why);
}

// 1: the engine's own work in a frame, no rasterising.
void engineWork(const Settings& s, Game& game, const Screen& screen) {
    std::vector<double> times;
    for (int l = 0; l < s.launches; ++l) {
        game.launch(false);
        if (auto failure = game.play(screen.reach)) return failRow(1, "engine work per frame, % of 1/60 s", screen.name, *failure);
        const std::size_t from = game.frameTimes.size();
        game.frames(s.busyFrames);
        times.insert(times.end(), game.frameTimes.begin() + static_cast<std::ptrdiff_t>(from), game.frameTimes.end());
    }
    const double m = median(times);
    addRow(1, "engine work per frame, % of 1/60 s", screen.name, format("%.3f %%", m / (kFrame * 1000) * 100),
             format("median %.1f us, min %.1f us; %d launches x %d frames", m * 1000, minimum(times) * 1000,
                    s.launches, s.busyFrames));
}

// 2 and 4: the screen's frame rasterised by our renderer against the bare backend.
void fullFrame(const Settings& s, Game& game, const Screen& screen) {
    game.launch(false);
    if (auto failure = game.play(screen.reach)) return failRow(2, "full frame, ours / bare SDL_RenderGeometry", screen.name, *failure);
    Director* director = Director::getInstance();
    const DrawList& list = director->drawList();
    const Size design = director->getWinSize();
    std::string error;
    // The bare side copies the pictures from their pixels (decoded again from their files if a
    // renderer let them go), so it is made before ours.
    std::unique_ptr<BareBackend> bare = BareBackend::create(list, design, error);
    std::unique_ptr<Renderer> ours = Renderer::createOffscreen(kWidth, kHeight, "opengl");
    if (!bare || !ours || ours->name() != "gles2")
        return failRow(2, "full frame, ours / bare SDL_RenderGeometry", screen.name, "no GL renderer: " + error);
    // A round's frames of our renderer `r`, and of a bare backend `b`.
    const auto oursFrames = [&](Renderer& r) {
        std::vector<double> t;
        for (int f = 0; f < s.roundFrames; ++f)
            t.push_back(millisecondsOf([&] {
                r.render(list, design);
                r.finish();
            }));
        return t;
    };
    const auto bareFrames = [&](BareBackend& b) {
        std::vector<double> t;
        for (int f = 0; f < s.roundFrames; ++f) t.push_back(millisecondsOf([&] { b.drawFrame(); }));
        return t;
    };
    const auto oursSide = [&] { return oursFrames(*ours); };
    const auto bareSide = [&] { return bareFrames(*bare); };
    oursSide();  // pictures go up to the device
    bareSide();
    SideBySide sides;
    sides.run(s.rounds, oursSide, bareSide);
    // Like with like: our renderer on SDL's GL renderer against the same SDL renderer given the
    // very geometry and states ours gave it.
    std::unique_ptr<Renderer> oursOnSdl = Renderer::createOffscreen(kWidth, kHeight, "sdl-opengl");
    if (!oursOnSdl || oursOnSdl->name() != "opengl")
        return failRow(2, "full frame, ours / bare SDL_RenderGeometry", screen.name, "no SDL GL renderer");
    oursOnSdl->keepDrawnBatches(true);
    oursOnSdl->render(list, design);
    oursOnSdl->keepDrawnBatches(false);
    std::unique_ptr<BareBackend> same = BareBackend::createSameAs(oursOnSdl->lastDrawnBatches(), error);
    if (!same) return failRow(2, "full frame, ours / bare SDL_RenderGeometry", screen.name, "no bare renderer: " + error);
    const auto oursOnSdlSide = [&] { return oursFrames(*oursOnSdl); };
    const auto sameSide = [&] { return bareFrames(*same); };
    oursOnSdlSide();
    sameSide();
    SideBySide like;
    like.run(s.rounds * 3, oursOnSdlSide, sameSide);
    addRow(2, "full frame, ours / bare SDL_RenderGeometry", screen.name, format("x%.3f", median(like.ratios)),
           format("same geometry and states, both on SDL's GL renderer: min x%.3f, ours %.2f ms, bare %.2f ms, "
                  "%d rounds; naive bare (every command, uncut, blended, filtered) against our ES 2 renderer: "
                  "x%.3f (min x%.3f; ours %.2f ms, bare %.2f ms, %d rounds); %d frames a round",
                  minimum(like.ratios), median(like.first), median(like.second), s.rounds * 3,
                  median(sides.ratios), minimum(sides.ratios), median(sides.first), median(sides.second), s.rounds,
                  s.roundFrames));
    std::size_t quads = 0;
    for (const DrawCommand& c : list.commands()) quads += c.vertexCount / 4;
    addRow(4, "draw calls / quads drawn / quads listed", screen.name,
           format("%d / %zu / %zu", ours->lastBatchCount(), ours->lastQuadCount(), quads),
           format("%zu draw commands; drawn: what is left after culling", list.commands().size()));
}

// 3: 2,000 moving, turning, fading sprites, our engine against SFML.
void peers(const Settings& s) {
    const char* measure = "2,000 sprites, our engine / SFML";
    std::string error;
    std::unique_ptr<bench::Peer> engineSide =
        bench::Peer::start(GLIMMER_PEER_ENGINE, (gScratch / "peer_engine.err").string(), error);
    std::unique_ptr<bench::Peer> sfmlSide =
        engineSide ? bench::Peer::start(GLIMMER_PEER_SFML, (gScratch / "peer_sfml.err").string(), error) : nullptr;
    if (!engineSide || !sfmlSide) return failRow(3, measure, "-", error);
    engineSide->frames(s.roundFrames);  // warm: pictures go up, caches fill
    sfmlSide->frames(s.roundFrames);
    SideBySide sides;
    sides.run(s.rounds, [&] { return engineSide->frames(s.roundFrames); },
              [&] { return sfmlSide->frames(s.roundFrames); });
    const char* threads = std::getenv("LP_NUM_THREADS");
    addRow(3, measure, "-", format("x%.3f", median(sides.ratios)),
             format("min x%.3f; engine %.2f ms, SFML %.2f ms a frame; %d rounds x %d frames; LP_NUM_THREADS=%s",
                    minimum(sides.ratios), median(sides.first), median(sides.second), s.rounds, s.roundFrames,
                    threads ? threads : "unset"));
}

// 5 and 6: the first visit of a screen with nothing decoded or uploaded yet, every frame
// rasterised; then a screenshot of it.
void firstVisit(const Settings& s, Game& game, const Screen& screen) {
    // Per launch, the worst over the visit's frames: of the whole frame, of each part, and of
    // ours (all but the wait for the rasteriser).
    std::vector<double> worst, worstStep, worstRender, worstWait, worstUpload, worstOurs, shots, reads;
    const std::string shot = (gScratch / "shot.png").string();
    for (int l = 0; l < s.coldLaunches; ++l) {
        std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(kWidth, kHeight, "opengl");
        game.renderer = renderer.get();
        game.launch(true);
        game.soundAhead = true;
        const auto failure = game.play(screen.reach);
        game.soundAhead = false;
        AudioEngine::shared().closeDevice();
        game.renderer = nullptr;
        if (failure) return failRow(5, "worst frame at first visit, upload included", screen.name, *failure);
        // From the frame that built the screen (the one before it started) to the end.
        const std::size_t start = game.sceneStarts.empty() ? 0 : game.sceneStarts.back();
        const std::size_t from = start > 0 ? start - 1 : 0;
        Game::Split most;
        double w = 0, ours = 0;
        for (std::size_t f = from; f < game.frameTimes.size(); ++f) {
            const Game::Split& p = game.splits[f];
            w = std::max(w, game.frameTimes[f]);
            ours = std::max(ours, p.step + p.render + p.upload);
            most = {std::max(most.step, p.step), std::max(most.render, p.render), std::max(most.wait, p.wait),
                    std::max(most.upload, p.upload)};
        }
        worst.push_back(w);
        worstOurs.push_back(ours);
        worstStep.push_back(most.step);
        worstRender.push_back(most.render);
        worstWait.push_back(most.wait);
        worstUpload.push_back(most.upload);
        const DrawList& list = Director::getInstance()->drawList();
        renderer->render(list, Director::getInstance()->getWinSize());
        reads.push_back(millisecondsOf([&] { renderer->readPixels(nullptr, nullptr); }));
        shots.push_back(millisecondsOf([&] { renderer->saveScreenshot(shot); }));
    }
    addRow(5, "worst frame at first visit, upload included", screen.name, format("%.2f ms", median(worst)),
           format("max %.2f ms; ours at most %.2f ms, the rest the wait for the rasteriser; worst of each part: "
                  "game step %.2f, our renderer's calls %.2f, the wait %.2f, uploads ahead %.2f ms; %d launches, "
                  "nothing decoded at launch",
                  *std::max_element(worst.begin(), worst.end()), median(worstOurs), median(worstStep),
                  median(worstRender), median(worstWait), median(worstUpload), s.coldLaunches));
    addRow(6, "headless screenshot (read-back + PNG)", screen.name, format("%.2f ms", median(shots)),
             format("min %.2f ms; the read-back alone %.2f ms; %d shots", minimum(shots), median(reads), s.coldLaunches));
}

std::string writeScript(const std::string& name, const std::string& text) {
    const fs::path path = gScratch / name;
    std::ofstream(path) << text << "\n";
    return path.string();
}

bench::Finished runGame(const std::string& script) {
    return bench::runToEnd({GLIMMER_GAME, "--headless", "--seed", "1", "--data-dir", (gScratch / "runner-data").string(),
                            "--script", script});
}

// 7: from exec to the exit after one frame.
void startUp(const Settings& s) {
    const std::string script = writeScript("one-frame.script", "wait 0.017");
    std::vector<double> times;
    for (int r = 0; r < s.startups; ++r) {
        const bench::Finished f = runGame(script);
        if (f.status != 0) return failRow(7, "start-up to the first draw list, headless", "-", "the runner failed");
        times.push_back(f.seconds * 1000);
    }
    addRow(7, "start-up to the first draw list, headless", "-", format("%.1f ms", median(times)),
             format("min %.1f ms; process start to exit after one frame; %d runs", minimum(times), s.startups));
}

// 8: game seconds per wall second on a screen: a long wait there, less the way there. The
// same per second of processor time shows how much of it is the machine's other load.
void gameRate(const Settings& s, const Screen& screen) {
    const std::string there = writeScript("there.script", screen.reach);
    const std::string stay = writeScript("stay.script", std::string(screen.reach) + format("\nwait %d", s.rateSeconds));
    std::vector<double> rates, cpuRates;
    for (int r = 0; r < s.rateRuns; ++r) {
        const bench::Finished a = runGame(stay), b = runGame(there);
        if (a.status != 0 || b.status != 0) return failRow(8, "headless game seconds per wall second", screen.name, "the runner failed");
        rates.push_back(s.rateSeconds / (a.seconds - b.seconds));
        cpuRates.push_back(s.rateSeconds / (a.cpuSeconds - b.cpuSeconds));
    }
    addRow(8, "headless game seconds per wall second", screen.name, format("%.0f", median(rates)),
           format("min %.0f, max %.0f; per processor second %.0f; %d s of game time there, %d runs", minimum(rates),
                  *std::max_element(rates.begin(), rates.end()), median(cpuRates), s.rateSeconds, s.rateRuns));
}

// 9: peak resident memory over a tour of every screen, and its growth over round trips.
// /usr/bin/time forks the runner from its own small process and reports its peak alone: a
// child spawned straight from the bench begins life counted with the bench's memory.
std::optional<double> peakMegabytes(const std::string& script) {
    const std::string report = (gScratch / "peak.txt").string();
    const bench::Finished f = bench::runToEnd({"/usr/bin/time", "-f", "%M", "-o", report, GLIMMER_GAME, "--headless",
                                               "--seed", "1", "--data-dir", (gScratch / "runner-data").string(),
                                               "--script", script});
    long kilobytes = 0;
    if (f.status != 0 || !(std::ifstream(report) >> kilobytes)) return std::nullopt;
    return kilobytes / 1024.0;
}

void memory(const Settings& s) {
    std::string tour = kToTitle;
    for (const Trip& t : kTrips) tour += std::string("\n") + t.script;
    const auto peak = peakMegabytes(writeScript("tour.script", tour));
    if (!peak) return failRow(9, "peak resident memory, tour", "-", "the runner (or /usr/bin/time) failed");
    addRow(9, "peak resident memory, tour", "-", format("%.1f MB", *peak),
             "the runner headless: launch, title, each screen and back");
    for (const Trip& t : kTrips) {
        std::string once = std::string(kToTitle) + "\n" + t.script, many = once;
        for (int k = 0; k < s.trips; ++k) many += std::string("\n") + t.script;
        const auto a = peakMegabytes(writeScript("once.script", once));
        const auto b = peakMegabytes(writeScript("many.script", many));
        const std::string measure = format("peak memory growth over %d round trips", s.trips);
        if (!a || !b) return failRow(9, measure, t.name, "the runner (or /usr/bin/time) failed");
        addRow(9, measure, t.name, format("%+.1f MB", *b - *a),
                 format("%.1f MB after one trip, %.1f MB after %d more", *a, *b, s.trips));
    }
}

// 10: the screen's frame drawn by our OpenGL ES 2 renderer against SDL's GL renderer.
void esAgainstSdlGl(const Settings& s, Game& game, const Screen& screen) {
    const char* measure = "ES 2 renderer / SDL GL renderer";
    game.launch(false);
    if (auto failure = game.play(screen.reach)) return failRow(10, measure, screen.name, *failure);
    Director* director = Director::getInstance();
    const DrawList& list = director->drawList();
    const Size design = director->getWinSize();
    std::unique_ptr<Renderer> es = Renderer::createOffscreen(kWidth, kHeight, "opengl");
    std::unique_ptr<Renderer> sdl = Renderer::createOffscreen(kWidth, kHeight, "sdl-opengl");
    if (!es || es->name() != "gles2") return failRow(10, measure, screen.name, "no OpenGL ES 2 context");
    if (!sdl || sdl->name() != "opengl") return failRow(10, measure, screen.name, "no SDL GL renderer");
    const auto side = [&](Renderer& r) {
        std::vector<double> t;
        for (int f = 0; f < s.roundFrames; ++f)
            t.push_back(millisecondsOf([&] {
                r.render(list, design);
                r.finish();
            }));
        return t;
    };
    side(*es);  // pictures go up to each device
    side(*sdl);
    // The two sides rasterise the same pixels on the same driver and differ by a few percent at
    // most: the ratio settles only over more rounds than row 2's.
    const int rounds = s.rounds * 3;
    SideBySide sides;
    sides.run(rounds, [&] { return side(*es); }, [&] { return side(*sdl); });
    addRow(10, measure, screen.name, format("x%.3f", median(sides.ratios)),
           format("min x%.3f; ES 2 %.2f ms, SDL GL %.2f ms a frame; %d rounds x %d frames", minimum(sides.ratios),
                  median(sides.first), median(sides.second), rounds, s.roundFrames));
}

// 6, as a tester pays it: the runner headless to a screen, with one screenshot more than
// without (the renderer's set-up and the rasterising of the frame included), and with many.
void screenshotCost(const Settings& s, const Screen& screen) {
    const char* measure = "headless screenshot, whole cost in the runner";
    const std::string shot = (gScratch / "cost.png").string();
    const std::string none = writeScript("no-shot.script", std::string(screen.reach) + "\nwait 0.017");
    const std::string one = writeScript("one-shot.script", std::string(screen.reach) + "\nscreenshot " + shot);
    constexpr int kMore = 10;
    std::string many = std::string(screen.reach) + "\nscreenshot " + shot;
    for (int k = 0; k < kMore; ++k) many += "\nscreenshot " + shot;
    const std::string manyPath = writeScript("many-shots.script", many);
    std::vector<double> first, later;
    for (int r = 0; r < s.coldLaunches; ++r) {
        const bench::Finished a = runGame(none), b = runGame(one), c = runGame(manyPath);
        if (a.status != 0 || b.status != 0 || c.status != 0) return failRow(6, measure, screen.name, "the runner failed");
        first.push_back((b.seconds - a.seconds) * 1000);
        later.push_back((c.seconds - b.seconds) * 1000 / kMore);
    }
    addRow(6, measure, screen.name, format("%.1f ms", median(first)),
           format("the run's first (renderer set-up included); later ones %.1f ms each; %d runs", median(later),
                  s.coldLaunches));
}

// The game in a window of the bench's X server, a fresh process and data folder, with SDL's
// dummy sound device: its exit, when its first frame was shown (ms after the spawn), each frame's
// time and the trace.
struct WindowRun {
    bench::Finished finished;
    double firstFrameMs = NAN;
    double backgroundCpuPercent = NAN;  // of one core, over its (last) stay in the background
    std::vector<double> frameMs;   // by frame
    std::vector<bool> drawn;       // by frame
    std::vector<std::pair<long, std::string>> trace;  // frame, event
};

constexpr Uint32 kServerSettleMs = 150;

WindowRun runInWindow(const std::string& script) {
    const fs::path data = gScratch / "window-data", log = gScratch / "window.log", trace = gScratch / "window.trace",
                   frames = gScratch / "window.frames";
    fs::remove_all(data);
    // The X server is busy for some 30 ms after a client leaves (the last run's window and GL
    // buffers freed): a player's launch finds it idle, and so does each of these.
    SDL_Delay(kServerSettleMs);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    WindowRun run;
    // The bench itself prefers SDL's headless drivers: the window's process gets the X server's.
    run.finished = bench::runToEnd({"/usr/bin/env", "-u", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy", GLIMMER_GAME, "--seed",
                                    "1", "--data-dir", data.string(), "--script", script, "--log", log.string(),
                                    "--trace", trace.string(), "--frame-times", frames.string()});
    std::ifstream logIn(log);
    const std::string shown = "The first frame was shown at ", back = "Back from the background after ";
    for (std::string line; std::getline(logIn, line);) {
        if (line.starts_with(shown)) {
            const double at = std::strtod(line.c_str() + shown.size(), nullptr);
            run.firstFrameMs = (at - static_cast<double>(start.tv_sec) - static_cast<double>(start.tv_nsec) / 1e9) * 1000;
        }
        // "... after N frames, M of them drawn, P ms of processor time"
        if (line.starts_with(back)) {
            const double hidden = std::strtod(line.c_str() + back.size(), nullptr);
            const std::size_t comma = line.rfind(", ");
            run.backgroundCpuPercent = std::strtod(line.c_str() + comma + 2, nullptr) / (hidden / 60 * 1000) * 100;
        }
    }
    std::ifstream framesIn(frames);
    for (std::string line; std::getline(framesIn, line);) {
        const char* ms = std::strchr(line.c_str(), ' ');
        if (!ms) continue;
        run.frameMs.push_back(std::strtod(ms + 1, nullptr));
        run.drawn.push_back(line.ends_with(" drawn"));
    }
    std::ifstream traceIn(trace);
    for (std::string line; std::getline(traceIn, line);) {
        if (!line.starts_with("t=")) continue;
        const std::size_t space = line.find(' ');
        run.trace.emplace_back(std::lround(std::strtod(line.c_str() + 2, nullptr) * 60), line.substr(space + 1));
    }
    return run;
}

// The frame in which the last scene of a window run started.
std::size_t lastSceneStart(const WindowRun& run) {
    std::size_t start = 0;
    for (const auto& [frame, event] : run.trace)
        if (event.starts_with("scene ")) start = static_cast<std::size_t>(frame);
    return start;
}

// 11 to 13: start-up, each screen's first visit and its processor time per second, in fresh
// processes; the background on the title.
void windowRows(const Settings& s) {
    std::vector<double> startUps;
    constexpr double kCpuSeconds = 4;
    for (const Screen& screen : kScreens) {
        const std::string reach = writeScript("window-reach.script", screen.reach);
        const std::string stay = writeScript("window-stay.script", std::string(screen.reach) + format("\nwait %g", kCpuSeconds));
        std::vector<double> worst, cpu;
        for (int l = 0; l < s.windowLaunches; ++l) {
            const WindowRun a = runInWindow(reach);
            const WindowRun b = screen.stays ? runInWindow(stay) : WindowRun{};
            if (a.finished.status != 0 || std::isnan(a.firstFrameMs))
                return failRow(11, "window start-up to the first frame shown", screen.name, "the window run failed");
            startUps.push_back(a.firstFrameMs);
            const std::size_t start = lastSceneStart(a), from = start > 0 ? start - 1 : 0;
            double w = 0;
            for (std::size_t f = from; f < a.frameMs.size(); ++f) w = std::max(w, a.frameMs[f]);
            worst.push_back(w);
            if (screen.stays && b.finished.status == 0)
                cpu.push_back((b.finished.cpuSeconds - a.finished.cpuSeconds) / (b.finished.seconds - a.finished.seconds) * 100);
        }
        addRow(12, "window: worst frame at first visit", screen.name, format("%.2f ms", median(worst)),
               format("max %.2f ms; fresh processes, dummy sound device; %d launches",
                      *std::max_element(worst.begin(), worst.end()), s.windowLaunches));
        if (!cpu.empty())
            addRow(13, "window: processor per second of play", screen.name, format("%.1f %%", median(cpu)),
                   format("of one core; min %.1f %%; %g s more on the screen, %zu runs", minimum(cpu), kCpuSeconds,
                          cpu.size()));
    }
    addRow(11, "window start-up to the first frame shown", "-", format("%.1f ms", median(startUps)),
           format("min %.1f ms, max %.1f ms; exec to the return of the first present, dummy sound device; %zu runs",
                  minimum(startUps), *std::max_element(startUps.begin(), startUps.end()), startUps.size()));
    // The background: the title, then in the background for a while, as the runner measured it.
    const std::string away =
        writeScript("window-away.script", std::string(kScreens[1].reach) + format("\nbackground\nwait %g\nforeground", kCpuSeconds));
    std::vector<double> cpu;
    for (int l = 0; l < s.windowLaunches; ++l) {
        const WindowRun b = runInWindow(away);
        if (b.finished.status == 0 && !std::isnan(b.backgroundCpuPercent)) cpu.push_back(b.backgroundCpuPercent);
    }
    if (cpu.empty()) return failRow(13, "window: processor per second of play", "background", "the window run failed");
    addRow(13, "window: processor per second of play", "background", format("%.1f %%", median(cpu)),
           format("of one core; min %.1f %%; %g s in the background from the title, %zu runs", minimum(cpu),
                  kCpuSeconds, cpu.size()));
}

// The window tour of row 14: the tour script without its screenshots, up to `seconds` of play.
std::string windowTour(double seconds) {
    std::ifstream in(GLIMMER_TOUR_SCRIPT);
    std::string out, line;
    double frames = 0;
    while (frames < seconds * 60 && std::getline(in, line)) {
        const std::string command = line.substr(0, line.find('#'));
        if (command.find_first_not_of(" \t") == std::string::npos || command.starts_with("screenshot")) continue;
        out += command + "\n";
        if (command.starts_with("+")) continue;
        const desktop::ParsedScript p = desktop::parseScript(command);
        if (!p.error.empty() || p.commands.empty()) continue;
        const desktop::Command& c = p.commands.front();
        using Kind = desktop::Command::Kind;
        frames += c.kind == Kind::Wait ? static_cast<double>(c.frames)
                  : c.kind == Kind::Tap ? 2.0
                  : c.kind == Kind::Drag ? static_cast<double>(c.frames) + 2
                  : 1.0;
    }
    return out;
}

// 14: the frames in which a sound first plays, each against the median drawn frame of its
// screen, over a window tour of every screen.
void soundFirstPlays(const Settings& s) {
    const char* measure = "window: sound's first play / screen median";
    const WindowRun run = runInWindow(writeScript("window-tour.script", windowTour(s.tourSeconds)));
    if (run.finished.status != 0 || run.frameMs.empty()) return failRow(14, measure, "tour", "the window run failed");
    // Each screen's frames, from the frame it started in.
    std::vector<std::size_t> starts;
    for (const auto& [frame, event] : run.trace)
        if (event.starts_with("scene ")) starts.push_back(static_cast<std::size_t>(frame));
    const auto screenOf = [&](std::size_t frame) {
        std::size_t from = 0, to = run.frameMs.size();
        for (std::size_t i = 0; i < starts.size(); ++i)
            if (starts[i] <= frame) {
                from = starts[i];
                to = i + 1 < starts.size() ? starts[i + 1] : run.frameMs.size();
            }
        return std::make_pair(from, to);
    };
    std::set<std::string> played;
    double worst = 0;
    std::string worstSound;
    int sounds = 0;
    for (const auto& [frame, event] : run.trace) {
        const bool effect = event.starts_with("effect play "), music = event.starts_with("music play ");
        if (!effect && !music) continue;
        const std::string file = event.substr(effect ? 12 : 11, event.rfind(effect ? " -> " : " ") - (effect ? 12 : 11));
        if (!played.insert(file).second) continue;
        const auto [from, to] = screenOf(static_cast<std::size_t>(frame));
        if (static_cast<std::size_t>(frame) == from || static_cast<std::size_t>(frame) >= run.frameMs.size()) continue;
        std::vector<double> screen;
        for (std::size_t f = from + 1; f < to; ++f)
            if (run.drawn[f]) screen.push_back(run.frameMs[f]);
        const double ratio = run.frameMs[static_cast<std::size_t>(frame)] / median(screen);
        ++sounds;
        if (ratio > worst) {
            worst = ratio;
            worstSound = file + format(" (%.2f ms against %.2f ms)", run.frameMs[static_cast<std::size_t>(frame)], median(screen));
        }
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    addRow(14, measure, "tour", format("x%.2f", worst),
           format("worst of %d first plays: %s; %.0f s of the tour, LP_NUM_THREADS=%s", sounds, worstSound.c_str(),
                  s.tourSeconds, threads ? threads : "unset"));
}

// "5,6" into {5, 6}; false for anything but row numbers 1 to 14 separated by commas.
bool parseRows(const char* text, std::set<int>& rows) {
    std::string_view rest = text;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        int n = 0;
        const auto [end, failure] = std::from_chars(item.data(), item.data() + item.size(), n);
        if (failure != std::errc() || end != item.data() + item.size() || n < 1 || n > 14) return false;
        rows.insert(n);
        if (comma == std::string_view::npos) return true;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    std::set<int> rows;  // empty: every row
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            s = kQuick;
        } else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc && parseRows(argv[++i], rows)) {
        } else {
            std::fprintf(stderr, "usage: glimmer_bench [--quick] [--rows N,N...]\n");
            return 2;
        }
    }
    // Rows measured together (2 and 4, 5 and 6) run when either is asked for.
    const auto wanted = [&](std::initializer_list<int> numbers) {
        if (rows.empty()) return true;
        for (int n : numbers)
            if (rows.contains(n)) return true;
        return false;
    };
    // The game's rows run headless as the runner does (the peers choose their own drivers).
    // SDL video and the GL library are held for the whole run, as the runner holds them:
    // renderers come and go, and unloading Mesa with the last of them would strand its memory.
    platform::preferHeadlessDrivers();
    // SDL batches its renderer's calls only when asked once a driver is named: ask for every
    // renderer the bench makes, the bare ones too, as ours asks for its own.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);
    setLogSink([](std::string_view) {});
    gScratch = fs::temp_directory_path() / ("glimmer-bench-" + std::to_string(getpid()));
    fs::create_directories(gScratch);
    Game game(gScratch / "data");

    if (wanted({1}))
        for (const Screen& screen : kScreens) engineWork(s, game, screen);
    if (wanted({2, 4}))
        for (const Screen& screen : kScreens) fullFrame(s, game, screen);
    if (wanted({3})) peers(s);
    if (wanted({5, 6}))
        for (const Screen& screen : kScreens) firstVisit(s, game, screen);
    if (wanted({6}))
        for (const Screen& screen : kScreens) screenshotCost(s, screen);
    if (wanted({7})) startUp(s);
    if (wanted({8}))
        for (const Screen& screen : kScreens)
            if (screen.stays) gameRate(s, screen);
    if (wanted({9})) memory(s);
    if (wanted({10}))
        for (const Screen& screen : kScreens) esAgainstSdlGl(s, game, screen);
    if (wanted({11, 12, 13})) windowRows(s);
    if (wanted({14})) soundFirstPlays(s);
    printTable();
    std::fflush(stdout);

    resetGameState();
    fs::remove_all(gScratch);
    return 0;
}
