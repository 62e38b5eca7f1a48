// Reading emitters from property lists: the keys, the embedded pictures, and bad files.
#include <gtest/gtest.h>

#include <filesystem>

#include <zlib.h>

extern "C" {
#include <libavutil/base64.h>
}

#include "emitter_file.h"
#include "particle_fixture.h"

using namespace engine;
using particles::EmitterDescription;
using particles::EmitterType;
using particles::Spread;

namespace {

// Runs each emitter test against property lists read from disk: some ship with the tests, the
// others are written into a scratch folder just before use. A test either parses a file straight
// into a description and compares fields, or creates an emitter in the running scene, steps frames
// and looks at particle counts and draw commands. The log is the third witness: a good file must
// leave it empty, and a bad one must add exactly one line, so loops over several cases clear it at
// the start of each pass.
class ParticleFile : public particletest::ParticleTest {};

// Both halves go through a non-fatal check with the label attached, so one run reports every wrong
// key instead of stopping at the first.
void expectSpread(const Spread& s, float base, float variance, const char* what) {
    EXPECT_FLOAT_EQ(s.base, base) << what;
    EXPECT_FLOAT_EQ(s.variance, variance) << what;
}

// The values differ from key to key, so a loader that swaps two keys or mixes up a base with its
// variance fails here. The file is not written by the test; it is found through the fixture's
// second search path.
TEST_F(ParticleFile, EveryKeyOfTheDesignerFormatIsRead) {
    const std::optional<EmitterDescription> d = particles::loadEmitterDescription("every_key.plist");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->type, EmitterType::Radial);
    EXPECT_EQ(d->maxParticles, 120);
    EXPECT_FLOAT_EQ(d->duration, 2.5f);
    expectSpread(d->life, 1.5f, 0.25f, "life");
    expectSpread(d->angle, 90, 15, "angle");
    expectSpread(d->speed, 60, 6, "speed");
    EXPECT_EQ(d->gravity, Vec2(-3, -40));
    expectSpread(d->radialAccel, 7, 0.5f, "radial acceleration");
    expectSpread(d->tangentialAccel, -8, 1.5f, "tangential acceleration");
    EXPECT_EQ(d->positionVariance, Vec2(11, 12));
    expectSpread(d->startSize, 32, 4, "start size");
    expectSpread(d->finishSize, 16, 2, "finish size");
    expectSpread(d->startColor.r, 0.9f, 0.01f, "start red");
    expectSpread(d->startColor.g, 0.8f, 0.02f, "start green");
    expectSpread(d->startColor.b, 0.7f, 0.03f, "start blue");
    expectSpread(d->startColor.a, 0.6f, 0.04f, "start alpha");
    expectSpread(d->finishColor.r, 0.1f, 0.05f, "finish red");
    expectSpread(d->finishColor.g, 0.2f, 0.06f, "finish green");
    expectSpread(d->finishColor.b, 0.3f, 0.07f, "finish blue");
    expectSpread(d->finishColor.a, 0.0f, 0.08f, "finish alpha");
    expectSpread(d->rotationStart, 10, 5, "rotation start");
    expectSpread(d->rotationEnd, 190, 20, "rotation end");
    expectSpread(d->rotatePerSecond, 45, 9, "rotate per second");
    expectSpread(d->startRadius, 100, 10, "max radius");
    expectSpread(d->endRadius, 5, 1, "min radius");
    EXPECT_EQ(d->blend, BlendMode::Additive);
    EXPECT_EQ(d->textureFileName, "spark.png");
    EXPECT_FLOAT_EQ(d->emissionRate(), 80.0f);  // 120 particles over a 1.5 s life
    EXPECT_TRUE(log.lines().empty());
}

// With only a particle count given, the life stays 0 and the rate would be 5 / 0. The expected
// rate of 0 pins down that the division is guarded.
TEST_F(ParticleFile, MissingKeysTakeDefaults) {
    write("sparse.plist", "<plist><dict><key>maxParticles</key><integer>5</integer></dict></plist>");
    const std::optional<EmitterDescription> d = particles::loadEmitterDescription("sparse.plist");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->type, EmitterType::Gravity);
    EXPECT_FLOAT_EQ(d->duration, -1);
    EXPECT_FLOAT_EQ(d->finishSize.base, -1);
    EXPECT_FLOAT_EQ(d->startColor.a.base, 1);
    EXPECT_FLOAT_EQ(d->finishColor.r.base, 1);
    EXPECT_EQ(d->blend, BlendMode::Normal);
    EXPECT_FLOAT_EQ(d->emissionRate(), 0);  // no life, no emission
}

// The numbers are OpenGL blend factors: 1 is ONE, 770 is SRC_ALPHA and 771 is ONE_MINUS_SRC_ALPHA.
// The last case shows that a destination of ONE is not enough by itself; the source factor counts
// too.
TEST_F(ParticleFile, OnlyOneOrSourceAlphaOverOneIsAdditive) {
    const struct { int source, destination; BlendMode blend; } cases[] = {
        {1, 1, BlendMode::Additive},        {770, 1, BlendMode::Additive},
        {770, 771, BlendMode::Normal},      {1, 771, BlendMode::Normal},
        {0x0306, 1, BlendMode::Normal},  // DST_COLOR over ONE
    };
    // Each pass overwrites the same file, so the loader has to pick up the new contents rather
    // than an earlier result. The factors are written as reals, for example 770.000000, so these
    // keys must also be accepted in that form.
    for (const auto& c : cases) {
        writePlist("blend.plist", {{"blendFuncSource", c.source}, {"blendFuncDestination", c.destination}});
        const auto d = particles::loadEmitterDescription("blend.plist");
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->blend, c.blend) << c.source << " / " << c.destination;
    }
}

TEST_F(ParticleFile, EmbeddedPicturesDecodeAndJoinTheTextureCache) {
    const struct { const char* file; const char* cachedAs; } cases[] = {
        {"embedded_gzip.plist", "embedded_spark.png"},          // gzip, named by textureFileName
        {"embedded_zlib.plist", "embedded_zlib.plist#texture"},  // raw zlib, no name
    };
    // A draw command can only be expected once a particle is alive, hence the wait for the first
    // one before the texture is taken from the draw list.
    for (const auto& c : cases) {
        ParticleSystem* e = emitter(c.file);
        framesUntilCount(e, 1);
        const auto commands = commandsOf(e);
        ASSERT_EQ(commands.size(), 1u) << c.file;
        const Texture* t = commands[0].texture;
        ASSERT_NE(t, nullptr) << c.file;
        EXPECT_EQ(t->width(), 6) << c.file;
        EXPECT_EQ(t->height(), 3) << c.file;
        EXPECT_EQ(t->pixels()[1], 200) << c.file;  // the green of the picture
        // Comparing pointers shows that the decoded picture itself sits in the cache under this
        // name. Without a textureFileName the key is built from the particle file's name, which
        // keeps it distinct per file.
        EXPECT_EQ(TextureCache::shared().load(c.cachedAs), t) << c.file;
    }
    EXPECT_TRUE(log.lines().empty());
}

// The cases fail at successive stages: the base64 text, the compression header, then the picture
// inside. The last one has an empty `problem`, which any line contains, so for it only the line
// count and the file name are checked.
TEST_F(ParticleFile, BadEmbeddedPicturesLogOnceAndDrawNothing) {
    const struct { const char* data; const char* problem; } cases[] = {
        {"not*base64", "not base64"},
        {"aGVs=bG8g", "not base64"},  // padding inside the text
        {"aGVsb", "not base64"},      // a character short of a whole byte
        {"aGVsbG8gdGhlcmU=", "not gzip or zlib"},  // "hello there"
        {"eJzLSM3JyVcozy/KSQEAGgsEXQ==", ""},      // zlib of "hello world": no picture in it
    };
    for (const auto& c : cases) {
        log.clear();
        write("bad_picture.plist",
              std::string("<plist><dict><key>maxParticles</key><real>10</real>"
                          "<key>particleLifespan</key><real>1</real>"
                          "<key>textureImageData</key><string>") + c.data + "</string></dict></plist>");
        ParticleSystem* e = emitter("bad_picture.plist");
        EXPECT_TRUE(e->isValid());
        // Ten particles over a one-second life is 10 a second, so half a second of frames is
        // enough for some to be alive. It also gives a per-frame complaint the chance to show up
        // as more than one log line.
        frames(30);
        EXPECT_GT(e->getParticleCount(), 0) << c.data;  // it simulates, it just shows nothing
        EXPECT_TRUE(commandsOf(e).empty()) << c.data;
        ASSERT_EQ(log.lines().size(), 1u) << c.data;
        EXPECT_NE(log.lines()[0].find("\"bad_picture.plist\": "), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.problem), std::string::npos) << log.lines()[0];
        // The emitter must leave the scene before the next pass, which reuses the file name with
        // other data.
        e->removeFromParent();
    }
}

// Plain zlib data of `size` zero bytes, as a property list's base64.
std::string base64OfZeros(std::size_t size) {
    const std::string zeros(size, '\0');
    // compressBound gives the worst-case size, so the output fits whatever the input. The real
    // length is known only after compressing.
    std::string packed(compressBound(static_cast<uLong>(size)), '\0');
    // Goes in as the capacity of the buffer and comes back as the number of bytes written; only
    // that many are encoded below.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()),
              static_cast<uLong>(size), 9);
    // The macro counts the terminating zero as well: 3 packed bytes need 4 characters plus 1.
    std::string text(AV_BASE64_SIZE(packedSize), '\0');
    av_base64_encode(text.data(), static_cast<int>(text.size()), reinterpret_cast<const std::uint8_t*>(packed.data()),
                     static_cast<int>(packedSize));
    // Going through the C string builds the result only up to the terminator, so no zero byte ends
    // up inside the property list.
    return text.c_str();
}

TEST_F(ParticleFile, AnEmbeddedPictureThatInflatesWithoutEndIsCutOff) {
    // One byte over the limit is the smallest picture that must be refused. Zeros pack roughly a
    // thousandfold, so the file itself stays far below the file size limit and the refusal has to
    // come from inflating.
    write("bomb.plist", "<plist><dict><key>maxParticles</key><real>10</real>"
                        "<key>particleLifespan</key><real>1</real><key>textureImageData</key><string>" +
                            base64OfZeros(particles::kMaxEmbeddedPicture + 1) + "</string></dict></plist>");
    ParticleSystem* e = emitter("bomb.plist");
    frames(5);
    EXPECT_TRUE(commandsOf(e).empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Cannot decode the texture of particle file \"bomb.plist\": the image data "
                              "inflates to more than 16 MiB");
}

TEST_F(ParticleFile, CountsAndRatesBeyondTheLimitsAreClampedWithOneLine) {
    // The rate is count / life after the count is clamped: crowd.plist gives 10000 / 1000 = 10 a
    // second, not 2147483647 / 1000. At 10 a second, one frame is too short for a first particle,
    // so 0 are alive. burst.plist asks for 10000 / 0.001 = 10 million a second, gets the maximum
    // rate, and its first frame is held to the per-step limit.
    const struct {
        const char* file;
        const char* maxParticles;
        const char* lifespan;
        int clampedCount;
        float clampedRate;
        int afterOneFrame;  // particles alive after the first frame
        const char* says;
    } cases[] = {
        // A vanishing life asks for 1e32 particles a second, none of which would live.
        {"instant.plist", "100", "1e-30", 100, particles::kMaxEmissionRate, 0,
         "clamped the emission rate (maxParticles / particleLifespan 1e-30) to 60000 a second"},
        {"crowd.plist", "2147483647", "1000", particles::kMaxParticles, 10, 0,
         "clamped maxParticles 2147483647 to 10000"},
        {"burst.plist", "10000", "0.001", particles::kMaxParticles, particles::kMaxEmissionRate,
         particles::kMaxEmissionsPerStep, "to 60000 a second"},
    };
    for (const auto& c : cases) {
        log.clear();
        write(c.file, std::string("<plist><dict><key>maxParticles</key><integer>") + c.maxParticles +
                          "</integer><key>particleLifespan</key><real>" + c.lifespan +
                          "</real><key>textureFileName</key><string>dot.png</string></dict></plist>");
        const std::optional<EmitterDescription> d = particles::loadEmitterDescription(c.file);
        ASSERT_TRUE(d.has_value()) << c.file;
        EXPECT_EQ(d->maxParticles, c.clampedCount) << c.file;
        EXPECT_FLOAT_EQ(d->emissionRate(), c.clampedRate) << c.file;
        ASSERT_EQ(log.lines().size(), 1u) << c.file;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(log.lines()[0].rfind(std::string("Particle file \"") + c.file + "\" asks too much: ", 0), 0u)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.says), std::string::npos) << log.lines()[0];

        ParticleSystem* e = emitter(c.file);
        frame();  // returns: no frame is frozen
        EXPECT_EQ(e->getParticleCount(), c.afterOneFrame) << c.file;
        frames(60);
        // After many more frames the population must still respect the global cap, whatever the
        // file asked for.
        EXPECT_LE(e->getParticleCount(), particles::kMaxParticles) << c.file;
        e->removeFromParent();
    }
}

TEST_F(ParticleFile, MissingAndMalformedFilesLogOnceAndNeverEmit) {
    // A null `text` means the loop writes nothing: absent.plist must not exist, and huge.plist is
    // prepared before the loop.
    const struct { const char* file; const char* text; const char* says; } cases[] = {
        {"absent.plist", nullptr, "Cannot find particle file \"absent.plist\""},
        {"empty.plist", "", "\"empty.plist\": not a property list"},
        {"torn.plist", "<plist><dict><key>maxParticles</key><real>1", "\"torn.plist\": not a property list"},
        {"array.plist", "<plist><array/></plist>", "\"array.plist\": no <plist><dict>"},
        {"lonely.plist", "<plist><dict><key>speed</key></dict></plist>", "key \"speed\" has no value"},
        {"words.plist", "<plist><dict><key>speed</key><real>fast</real></dict></plist>",
         "key \"speed\" is not a number"},
        {"nested.plist", "<plist><dict><key>angle</key><dict/></dict></plist>", "key \"angle\" is not a number"},
        {"type.plist", "<plist><dict><key>emitterType</key><integer>3</integer></dict></plist>",
         "unknown emitterType 3"},
        // Refused from its size, unread: a property list is a few kilobytes.
        {"huge.plist", nullptr, "Cannot read particle file \"huge.plist\": too large: 8388609 bytes, more than the 8 MiB allowed"},
    };
    // resize_file needs an existing file, so an empty one is created first and then stretched to 8
    // × 1048576 + 1 = 8388609 bytes, one past the limit and the figure the message quotes.
    write("huge.plist", "");
    std::filesystem::resize_file(scratch / "huge.plist", particles::kMaxFileBytes + 1);
    for (const auto& c : cases) {
        log.clear();
        if (c.text) write(c.file, c.text);
        ParticleSystem* e = emitter(c.file);
        // Creation hands back an emitter even for a bad file, so callers can add it to the scene
        // without a null check; isValid tells the two apart.
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->isValid()) << c.file;
        EXPECT_FALSE(e->isActive()) << c.file;
        frames(30);
        // A restart must not bring a failed emitter to life or log again. Emitters of earlier
        // cases are still in the scene here, so the single-line check below covers their silence
        // too.
        e->resetSystem();
        frames(30);
        e->stopSystem();
        EXPECT_EQ(e->getParticleCount(), 0) << c.file;
        EXPECT_TRUE(commandsOf(e).empty()) << c.file;
        ASSERT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_NE(log.lines()[0].find(c.says), std::string::npos) << log.lines()[0];
    }
}

TEST_F(ParticleFile, ABadFileSaysSoOnceHoweverOftenScenesCreateItsEmitter) {
    // Every visit of a screen creates its emitters again: the log names a bad file once, and
    // again only when the file has changed.
    write("wrong.plist", "<plist><dict><key>speed</key><real>fast</real></dict></plist>");
    for (int visit = 0; visit < 3; ++visit) emitter("wrong.plist")->removeFromParent();
    emitter("nowhere.plist")->removeFromParent();
    emitter("nowhere.plist")->removeFromParent();
    // Comparing the whole log checks the order and that the repeated visits added nothing, for a
    // malformed file and a missing one alike.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Cannot load particle file \"wrong.plist\": key \"speed\" is not a number",
                               "Cannot find particle file \"nowhere.plist\""}));
    // The same name with a different mistake: the new line must name the new key, which shows the
    // file was read again.
    write("wrong.plist", "<plist><dict><key>angle</key><dict/></dict></plist>");
    emitter("wrong.plist")->removeFromParent();
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[2], "Cannot load particle file \"wrong.plist\": key \"angle\" is not a number");
}

}  // namespace
