// The audio engine as the game uses it: music that starts, pauses and resumes, volumes that are
// the engine's, effects with handles, and files that are missing or broken. Each story runs
// without a device (headless) and on SDL's dummy audio driver, where the mixer itself is checked.
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/trace.h"
#include "decoder.h"
#include "sound_files.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using audiotest::wavBytes;
using audiotest::WavSpec;
using Lines = std::vector<std::string>;

// Waits (at most a few seconds of real time) until `done` holds: the dummy driver mixes in
// real time.
template <typename Done>
bool waitFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::files::setSearchPaths({scratch.path().string(), audiotest::generatedFolder()});
        audio().reset();
        engine::trace::setSink([this](std::string_view line) { traced.emplace_back(line); });
    }
    void TearDown() override {
        engine::trace::setSink({});
        audio().reset();
        audio().closeDevice();
        engine::files::setSearchPaths({});
    }

    static engine::AudioEngine& audio() { return engine::AudioEngine::shared(); }

    static void openDevice() {
        engine::platform::preferHeadlessDrivers();
        ASSERT_TRUE(audio().openDevice());
    }

    // "none", or the track's file and what it does: "tune.wav playing" / "paused" / "silent".
    static std::string music() {
        const auto s = audio().state();
        if (!s.music) return (s.playing || s.paused) ? "none, but playing or paused" : "none";
        return *s.music + (s.playing ? " playing" : s.paused ? " paused" : " silent");
    }

    audiotest::ScratchFolder scratch;
    testsupport::LogCapture log;
    Lines traced;
};

// The same stories without a device and with the dummy driver's.
class AudioEitherWay : public AudioTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (GetParam()) openDevice();
    }
};

INSTANTIATE_TEST_SUITE_P(, AudioEitherWay, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Device" : "NoDevice"; });

TEST_P(AudioEitherWay, MusicPlaysPausesAndResumes) {
    scratch.write("tune.wav", wavBytes({.seconds = 1.0}));
    scratch.write("other.wav", wavBytes({.seconds = 0.5}));

    audio().pauseBackgroundMusic();  // nothing started yet: nothing to pause
    audio().resumeBackgroundMusic();
    EXPECT_EQ(music(), "none");

    audio().playBackgroundMusic("tune.wav", true);
    EXPECT_EQ(music(), "tune.wav playing");
    audio().pauseBackgroundMusic();
    EXPECT_EQ(music(), "tune.wav paused");
    audio().pauseBackgroundMusic();
    EXPECT_EQ(music(), "tune.wav paused");
    audio().resumeBackgroundMusic();
    EXPECT_EQ(music(), "tune.wav playing");
    audio().resumeBackgroundMusic();
    EXPECT_EQ(music(), "tune.wav playing");

    // A new track replaces a paused one and plays.
    audio().pauseBackgroundMusic();
    audio().playBackgroundMusic("other.wav", false);
    EXPECT_EQ(music(), "other.wav playing");

    EXPECT_EQ(traced, (Lines{"music pause", "music resume", "music play tune.wav loop",
                             "music pause", "music pause", "music resume", "music resume",
                             "music pause", "music play other.wav once"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_P(AudioEitherWay, VolumesBelongToTheEngineAndStayInUnitRange) {
    scratch.write("tune.wav", wavBytes({}));
    audio().setBackgroundMusicVolume(0.25f);
    audio().setEffectsVolume(0.5f);
    audio().playBackgroundMusic("tune.wav", true);
    EXPECT_EQ(audio().state().musicVolume, 0.25f);
    EXPECT_EQ(audio().state().effectsVolume, 0.5f);

    struct Case {
        float given, kept;
        const char* traced;
    };
    const Case cases[] = {{1.5f, 1.0f, "1.5"},
                          {-0.5f, 0.0f, "-0.5"},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f, "nan"},
                          {0.8f, 0.8f, "0.8"},
                          {0.0f, 0.0f, "0"}};
    for (const Case& c : cases) {
        traced.clear();
        audio().setBackgroundMusicVolume(c.given);
        audio().setEffectsVolume(c.given);
        EXPECT_EQ(audio().backgroundMusicVolume(), c.kept) << c.traced;
        EXPECT_EQ(audio().effectsVolume(), c.kept) << c.traced;
        EXPECT_EQ(audio().state().musicVolume, c.kept) << c.traced;
        EXPECT_EQ(traced, (Lines{std::string("music volume ") + c.traced,
                                 std::string("effects volume ") + c.traced}));
    }
    // Muting never stops the track.
    EXPECT_EQ(music(), "tune.wav playing");
}

TEST_P(AudioEitherWay, EffectHandlesCountUpFromOneAndStoppingIsHarmless) {
    scratch.write("a.wav", wavBytes({}));
    scratch.write("b.wav", wavBytes({}));

    EXPECT_EQ(audio().playEffect("a.wav"), 1u);
    EXPECT_EQ(audio().playEffect("b.wav", true), 2u);
    EXPECT_EQ(audio().playEffect("missing.wav"), 3u);  // plays nothing, but is an effect like any
    EXPECT_EQ(audio().playEffect("a.wav", false, 1.0f, -1.0f, 0.5f), 4u);
    audio().stopEffect(0);
    audio().stopEffect(2);
    audio().stopEffect(2);
    audio().stopEffect(3);
    audio().stopEffect(12345);
    EXPECT_EQ(audio().playEffect("b.wav"), 5u);

    EXPECT_EQ(traced, (Lines{"effect play a.wav -> 1", "effect play b.wav -> 2",
                             "effect play missing.wav -> 3", "effect play a.wav -> 4",
                             "effect stop 0", "effect stop 2", "effect stop 2", "effect stop 3",
                             "effect stop 12345", "effect play b.wav -> 5"}));

    audio().reset();
    EXPECT_EQ(audio().playEffect("b.wav"), 1u);
}

TEST_P(AudioEitherWay, UnplayableFilesLogOnceAndPlayNothing) {
    const std::string wav = wavBytes({});
    struct Case {
        std::string file;
        std::optional<std::string> bytes;  // nothing: the file does not exist
    };
    const Case cases[] = {
        {"missing.mp3", std::nullopt},
        {"empty.wav", ""},
        {"text.mp3", "These are not the sounds you are looking for.\n"},
        {"no samples.wav", wavBytes({.seconds = 0})},
        {"cut header.wav", wav.substr(0, 20)},
        {"stub.flac", std::string("fLaC\0\0", 6)},  // shorter than the mixer's first read
    };
    for (const Case& c : cases)
        if (c.bytes) scratch.write(c.file, *c.bytes);

    // Whatever the mixer and SDL allocate for a file that fails is given back.
    const int allocations = SDL_GetNumAllocations();
    for (const Case& c : cases) {
        const unsigned first = audio().playEffect(c.file);
        EXPECT_NE(first, 0u) << c.file;
        EXPECT_EQ(audio().playEffect(c.file), first + 1) << c.file;
        audio().stopEffect(first);
        audio().playBackgroundMusic(c.file, true);
        EXPECT_EQ(music(), c.file + " silent");
        audio().pauseBackgroundMusic();
        EXPECT_EQ(music(), c.file + " silent");
    }
    EXPECT_EQ(SDL_GetNumAllocations(), allocations);
    for (const Case& c : cases) {
        int naming = 0;
        for (const std::string& line : log.lines())
            naming += line.find('"' + c.file + '"') != std::string::npos;
        EXPECT_EQ(naming, 1) << c.file;
    }
    EXPECT_EQ(log.lines().size(), std::size(cases));

    // A good file still plays after all that.
    scratch.write("good.wav", wav);
    EXPECT_EQ(audio().playEffect("good.wav"), 2 * std::size(cases) + 1);
}

TEST_P(AudioEitherWay, TheGamesOwnSoundsPlay) {
    REQUIRE_GENERATED("BackgroudMusic.mp3");
    REQUIRE_GENERATED("tap button.mp3");
    REQUIRE_GENERATED("ParticleNew.m4a");

    audio().playBackgroundMusic("BackgroudMusic.mp3", true);
    EXPECT_EQ(music(), "BackgroudMusic.mp3 playing");
    EXPECT_EQ(audio().playEffect("tap button.mp3"), 1u);
    EXPECT_EQ(audio().playEffect("ParticleNew.m4a"), 2u);
    EXPECT_EQ(audio().playEffect("ParticleNew.m4a"), 3u);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// ---- On the dummy driver: what the mixer does ----

class AudioDevice : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        openDevice();
    }

    static int channelCount() { return Mix_AllocateChannels(-1); }
    // The channels playing `chunk`.
    static std::vector<int> channelsPlaying(const Mix_Chunk* chunk) {
        std::vector<int> found;
        for (int c = 0; c < channelCount(); ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) found.push_back(c);
        return found;
    }
    static Mix_Chunk* chunkOnFirstBusyChannel() {
        for (int c = 0; c < channelCount(); ++c)
            if (Mix_Playing(c)) return Mix_GetChunk(c);
        return nullptr;
    }
};

// Peak sample of each side of the device's mixed output, read from the mixer's post-mix hook.
class OutputMeter {
public:
    OutputMeter() { Mix_SetPostMix(&OutputMeter::hear, this); }
    ~OutputMeter() { Mix_SetPostMix(nullptr, nullptr); }

    // The peaks of the next few buffers mixed. The first buffer is left out: it may have been
    // mixed before the caller's last change.
    std::pair<int, int> peaks() {
        {
            std::lock_guard lock(mutex_);
            buffers_ = -1;
            left_ = right_ = 0;
        }
        const bool heard = waitFor([this] {
            std::lock_guard lock(mutex_);
            return buffers_ >= 3;
        });
        EXPECT_TRUE(heard) << "the device mixed nothing";
        std::lock_guard lock(mutex_);
        return {left_, right_};
    }

private:
    static void hear(void* self, Uint8* stream, int bytes) {
        auto& m = *static_cast<OutputMeter*>(self);
        std::lock_guard lock(m.mutex_);
        if (m.buffers_++ < 0) return;
        const auto* s = reinterpret_cast<const Sint16*>(stream);
        for (int i = 0; i + 1 < bytes / 2; i += 2) {
            m.left_ = std::max(m.left_, std::abs(static_cast<int>(s[i])));
            m.right_ = std::max(m.right_, std::abs(static_cast<int>(s[i + 1])));
        }
    }

    std::mutex mutex_;
    int buffers_ = 0;
    int left_ = 0, right_ = 0;
};

// The files of this process open under `folder`.
std::vector<std::string> openFilesUnder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const std::string inside = fs::canonical(folder).string() + "/";
    std::vector<std::string> open;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const std::string target = fs::read_symlink(entry.path(), ec).string();
        if (!ec && target.rfind(inside, 0) == 0) open.push_back(target);
    }
    return open;
}

// Tracks play from the file's bytes, read once: no file stays open for programs the game starts
// to inherit, nor for a file swapped under a playing track to change it.
TEST_F(AudioDevice, APlayingTrackHoldsNoFileOpen) {
    scratch.write("tune.wav", wavBytes({.seconds = 1.0}));
    audio().playBackgroundMusic("tune.wav", true);
    ASSERT_EQ(music(), "tune.wav playing");
    EXPECT_EQ(openFilesUnder(scratch.path()), std::vector<std::string>{});
}

// A steady level at the device's own rate, so that what is heard is level * volume / 128.
std::string steadyTone(double seconds, int level) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return wavBytes({.rate = rate, .channels = 2, .seconds = seconds, .level = static_cast<Sint16>(level), .sine = false});
}

TEST_F(AudioDevice, MusicPlaysAtTheVolumeSetBeforeIt) {
    const int level = 16000;
    scratch.write("tune.wav", steadyTone(1.0, level));
    scratch.write("other.wav", steadyTone(1.0, level));
    OutputMeter meter;
    const auto heard = [&] { return meter.peaks().first; };
    audio().setBackgroundMusicVolume(0.5f);
    audio().playBackgroundMusic("tune.wav", true);
    EXPECT_NEAR(heard(), level / 2, 0.02 * level);

    audio().pauseBackgroundMusic();
    EXPECT_EQ(heard(), 0);
    audio().resumeBackgroundMusic();
    EXPECT_NEAR(heard(), level / 2, 0.02 * level);

    audio().setBackgroundMusicVolume(0.25f);
    audio().playBackgroundMusic("other.wav", false);
    EXPECT_NEAR(heard(), level / 4, 0.02 * level);
}

TEST_F(AudioDevice, EffectsVolumeAndGainScaleWhatIsHeard) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
    // A steady level at the device's own rate: what is heard is level * volume / 128.
    const int level = 16000;
    scratch.write("hum.wav", wavBytes({.rate = rate,
                                       .channels = 2,
                                       .seconds = 1.0,
                                       .level = static_cast<Sint16>(level),
                                       .sine = false}));
    OutputMeter meter;
    const auto near = [](int heard, double expected) {
        return std::abs(heard - expected) <= 0.02 * level;
    };

    const unsigned half = audio().playEffect("hum.wav", true, 1.0f, 0.0f, 0.5f);
    ASSERT_NE(half, 0u);
    auto [left, right] = meter.peaks();
    EXPECT_TRUE(near(left, level * 0.5)) << left;
    EXPECT_TRUE(near(right, level * 0.5)) << right;

    // The effects volume reaches the effect that is already playing...
    audio().setEffectsVolume(0.5f);
    std::tie(left, right) = meter.peaks();
    EXPECT_TRUE(near(left, level * 0.25)) << left;
    EXPECT_TRUE(near(right, level * 0.25)) << right;

    // ...and the effects started after it, here panned hard left.
    audio().stopEffect(half);
    const unsigned leftOnly = audio().playEffect("hum.wav", true, 1.0f, -1.0f, 1.0f);
    ASSERT_NE(leftOnly, 0u);
    std::tie(left, right) = meter.peaks();
    EXPECT_TRUE(near(left, level * 0.5)) << left;
    EXPECT_EQ(right, 0);

    // Muted effects still play (and keep their handles), silently.
    audio().setEffectsVolume(0.0f);
    EXPECT_EQ(meter.peaks(), std::make_pair(0, 0));
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioDevice, StoppingByHandleHaltsOnlyThatEffect) {
    scratch.write("blip.wav", wavBytes({.seconds = 0.02}));
    scratch.write("loop.wav", wavBytes({.seconds = 0.5}));

    const unsigned blip = audio().playEffect("blip.wav");
    ASSERT_TRUE(waitFor([] { return Mix_Playing(-1) == 0; })) << "the blip never finished";

    // The loop takes the channel the finished blip had; the blip's stale handle leaves it alone.
    const unsigned loop = audio().playEffect("loop.wav", true);
    const unsigned other = audio().playEffect("loop.wav", true);
    audio().stopEffect(blip);
    audio().stopEffect(0);
    EXPECT_EQ(Mix_Playing(-1), 2);

    audio().stopEffect(loop);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio().stopEffect(loop);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio().stopEffect(other);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioDevice, EachFileIsDecodedOnceAndManyEffectsPlayTogether) {
    scratch.write("loop.wav", wavBytes({.seconds = 0.5}));
    std::vector<unsigned> handles;
    for (int i = 0; i < 40; ++i) handles.push_back(audio().playEffect("loop.wav", true));
    EXPECT_EQ(handles.front(), 1u);
    EXPECT_EQ(handles.back(), 40u);
    EXPECT_EQ(channelsPlaying(chunkOnFirstBusyChannel()).size(), 40u);  // one chunk for all
    EXPECT_EQ(Mix_Playing(-1), 40);

    for (unsigned h : handles) audio().stopEffect(h);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// SDL2_mixer cannot stream AAC: the decoder streams it into the mixer, with the music's
// pause and volume, looping past its end, on no channel that effects use.
TEST_F(AudioDevice, AacMusicStreamsWithItsPauseAndVolume) {
    REQUIRE_GENERATED("ParticleNew.m4a");
    scratch.write("loop.wav", wavBytes({.seconds = 0.5}));
    OutputMeter meter;
    audio().playBackgroundMusic("ParticleNew.m4a", true);
    EXPECT_EQ(music(), "ParticleNew.m4a playing");
    EXPECT_EQ(Mix_Playing(-1), 0);
    const int full = meter.peaks().first;
    EXPECT_GT(full, 100) << "the track is silent";

    audio().setBackgroundMusicVolume(0.0f);
    EXPECT_EQ(meter.peaks(), std::make_pair(0, 0));
    audio().setBackgroundMusicVolume(1.0f);
    audio().pauseBackgroundMusic();
    EXPECT_EQ(meter.peaks(), std::make_pair(0, 0));
    audio().resumeBackgroundMusic();

    // Still heard after its own length has gone by: it loops.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const std::string bytes = testsupport::readFile(audiotest::generatedFolder() + "/ParticleNew.m4a");
    const auto decoded = engine::audio::decode(bytes, {rate, channels, format}, engine::audio::DecodeExtent::Whole);
    std::this_thread::sleep_for(std::chrono::duration<double>(
        static_cast<double>(decoded.samples.size()) / (rate * channels * 2) + 0.2));
    EXPECT_GT(meter.peaks().first, 100) << "the track did not loop";

    // Effects play beside it; an MP3 track replaces it on the mixer's own music stream.
    for (int i = 0; i < 20; ++i) audio().playEffect("loop.wav", true);
    EXPECT_EQ(Mix_Playing(-1), 20);
    if (audiotest::haveGenerated("BackgroudMusic.mp3")) {
        audio().setEffectsVolume(0.0f);
        audio().playBackgroundMusic("BackgroudMusic.mp3", true);
        EXPECT_EQ(music(), "BackgroudMusic.mp3 playing");
        EXPECT_GT(meter.peaks().first, 100) << "the MP3 track is silent";
    }
    EXPECT_TRUE(log.lines().empty());
}

// Sound files that once froze the game or reached outside the asset folder: each says why in one
// line naming it and plays nothing, while a long track still plays whole.
TEST_F(AudioDevice, OddSoundFilesSayWhyAndCostLittle) {
    audiotest::ScratchFolder outside;
    const std::string recording = outside.write("private-recording.wav", wavBytes({}));
    const audiotest::OpenWatch watch(recording);
    scratch.write("slow.wav", wavBytes({.rate = 1, .seconds = 16000}));  // 32 KB: four and a half hours
    scratch.write("playlist.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + recording + "\n#EXT-X-ENDLIST\n");
    scratch.write("huge.mp3", "");
    std::filesystem::resize_file(scratch / "huge.mp3", engine::AudioEngine::kMaxFileBytes + 1);
    scratch.write("minute.wav", wavBytes({.rate = 8000, .seconds = 59}));
    scratch.write("long.wav", wavBytes({.rate = 8000, .seconds = 90}));

    for (const char* effect : {"slow.wav", "playlist.mp3", "huge.mp3"}) audio().playEffect(effect);
    audio().playBackgroundMusic("playlist.mp3", true);
    EXPECT_EQ(music(), "playlist.mp3 silent");
    EXPECT_EQ(Mix_Playing(-1), 0);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "Cannot decode sound \"slow.wav\": longer than 60 s");
    EXPECT_EQ(log.lines()[1].rfind("Cannot decode sound \"playlist.mp3\": ", 0), 0u) << log.lines()[1];
    EXPECT_EQ(log.lines()[2], "Cannot read sound \"huge.mp3\": too large: 33554433 bytes, more than the 32 MiB allowed");
    EXPECT_FALSE(watch.touched()) << "a sound file opened " << recording;

    audio().playEffect("minute.wav");
    EXPECT_EQ(Mix_Playing(-1), 1);
    OutputMeter meter;
    audio().playBackgroundMusic("long.wav", false);
    EXPECT_EQ(music(), "long.wav playing");
    audio().setEffectsVolume(0.0f);
    EXPECT_GT(meter.peaks().first, 1000) << "the long track is silent";
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(AudioDevice, AacEffectPlaysItsDecodedSamples) {
    REQUIRE_GENERATED("ParticleNew.m4a");
    ASSERT_NE(audio().playEffect("ParticleNew.m4a"), 0u);
    const Mix_Chunk* chunk = chunkOnFirstBusyChannel();
    ASSERT_NE(chunk, nullptr);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const double seconds = static_cast<double>(chunk->alen) / (rate * channels * 2);
    EXPECT_GT(seconds, 0.1);
    const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
    int peak = 0;
    for (Uint32 i = 0; i < chunk->alen / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    EXPECT_GT(peak, 100) << "the decoded AAC is silent";
}

TEST_F(AudioDevice, ClosingKeepsTheStateAndReopeningPicksTheTrackUp) {
    const int level = 16000;
    scratch.write("tune.wav", steadyTone(1.0, level));
    audio().setBackgroundMusicVolume(0.5f);
    audio().playBackgroundMusic("tune.wav", true);
    audio().pauseBackgroundMusic();

    audio().closeDevice();
    EXPECT_FALSE(audio().hasDevice());
    EXPECT_EQ(music(), "tune.wav paused");
    EXPECT_EQ(audio().playEffect("tune.wav"), 1u);  // without a device, handles go on

    ASSERT_TRUE(audio().openDevice());
    OutputMeter meter;
    EXPECT_EQ(meter.peaks(), std::make_pair(0, 0));  // still paused
    audio().resumeBackgroundMusic();
    EXPECT_NEAR(meter.peaks().first, level / 2, 0.02 * level);
    EXPECT_EQ(audio().playEffect("tune.wav"), 2u);
}

}  // namespace

namespace {

// How many of this process's threads are the engine's load-ahead workers.
int loadAheadWorkers() {
    int n = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "load-ahead") ++n;
    }
    return n;
}

// The device opened ahead, on the engine's worker: until it is there the engine plays nothing
// and keeps its state; from the first call after, it is the engine's, with the track asked for
// meanwhile playing and effects decoded for it.
TEST_F(AudioTest, ADeviceOpenedAheadIsTakenOnceOpenAndPlaysWhatWasAskedMeanwhile) {
    const int level = 16000;
    scratch.write("tune.wav", wavBytes({.seconds = 1.0, .level = static_cast<Sint16>(level), .sine = false}));
    scratch.write("blip.wav", wavBytes({.seconds = 0.5}));
    engine::platform::preferHeadlessDrivers();
    audio().playBackgroundMusic("tune.wav", true);
    audio().openDeviceAhead();
    ASSERT_TRUE(waitFor([] { return audio().hasDevice(); }));
    EXPECT_EQ(music(), "tune.wav playing");
    {
        OutputMeter meter;
        EXPECT_GT(meter.peaks().first, level / 2);
    }
    const unsigned handle = audio().playEffect("blip.wav");
    EXPECT_EQ(handle, 1u);
    EXPECT_TRUE(Mix_Playing(-1) > 0);
    EXPECT_EQ(log.lines(), Lines{});
}

// Closing the device while it is still being opened ahead waits for the worker, closes what it
// opened, and leaves no worker running.
TEST_F(AudioTest, ClosingAtOnceStopsTheWorkerAndClosesItsDevice) {
    engine::platform::preferHeadlessDrivers();
    audio().openDeviceAhead();
    audio().closeDevice();
    EXPECT_FALSE(audio().hasDevice());
    EXPECT_EQ(loadAheadWorkers(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
