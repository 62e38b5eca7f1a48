// Emitters in a running scene: how many particles live over time, where they go, how they look.
#include <gtest/gtest.h>

#include "particle_fixture.h"

using namespace engine;

namespace {

class ParticleEmission : public particletest::ParticleTest {};
class ParticleMotion : public particletest::ParticleTest {};

// 10 particles a second, each living 1 s.
const std::vector<std::pair<std::string, double>> kTenASecond = {
    {"maxParticles", 10}, {"particleLifespan", 1}, {"startParticleSize", 4}};

// The first list is taken by value, so the shared table passed in stays as it is. The extra pairs
// go after it; nothing is merged, so a key given in both lists would stand twice.
std::vector<std::pair<std::string, double>> with(std::vector<std::pair<std::string, double>> keys,
                                                 const std::vector<std::pair<std::string, double>>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// The rate follows from the file: 10 particles over a 1 s life is one every 0.1 s, so 3 are alive
// at 0.3 s and 5 when the duration of 0.5 s runs out. None has died by then, since the oldest is
// under half a second old.
TEST_F(ParticleEmission, AFiniteDurationEmitsAtTheFileRateThenLetsParticlesDie) {
    writePlist("burst.plist", with(kTenASecond, {{"duration", 0.5}}));
    ParticleSystem* e = emitter("burst.plist");
    EXPECT_TRUE(e->isActive());
    advance(0.3);
    EXPECT_EQ(e->getParticleCount(), 3);
    advance(0.2);
    EXPECT_EQ(e->getParticleCount(), 5);
    EXPECT_FALSE(e->isActive());
    int last = e->getParticleCount();
    // Checking after each frame, and not just at the end, catches a late emission even if that
    // particle also dies before the loop is over.
    for (int i = 0; i < 60; ++i) {
        frame();
        EXPECT_LE(e->getParticleCount(), last);
        last = e->getParticleCount();
    }
    EXPECT_EQ(e->getParticleCount(), 0);
    // An emitter without live particles must add no draw command, not an empty one.
    EXPECT_TRUE(commandsOf(e).empty());
    EXPECT_EQ(e->getParent(), scene);  // it stays, ready to be reset
}

// A duration of -1 has no end. Ten seconds are ten particle lives, so the count can stay up only
// if new particles keep replacing the dead.
TEST_F(ParticleEmission, AnEndlessEmitterKeepsItsParticlesUp) {
    writePlist("glow.plist", with(kTenASecond, {{"duration", -1}}));
    ParticleSystem* e = emitter("glow.plist");
    advance(10);
    EXPECT_TRUE(e->isActive());
    // In the steady state one particle dies about when the next is born, so a frame may catch the
    // count one short of the maximum of 10.
    EXPECT_GE(e->getParticleCount(), 9);
    EXPECT_LE(e->getParticleCount(), 10);
    // All the particles share one draw command, which holds one quad for each of them.
    ASSERT_EQ(commandsOf(e).size(), 1u);
    EXPECT_EQ(quadsOf(e).size(), static_cast<std::size_t>(e->getParticleCount()));
}

TEST_F(ParticleEmission, StopEndsEmissionAndTheCountOnlyFalls) {
    // No duration key is given here; the count of 9 or more after 1.5 s relies on emission going
    // on without it.
    writePlist("glow.plist", kTenASecond);
    ParticleSystem* e = emitter("glow.plist");
    advance(1.5);
    ASSERT_GE(e->getParticleCount(), 9);
    e->stopSystem();
    EXPECT_FALSE(e->isActive());
    int last = e->getParticleCount();
    // The youngest particle may have been born just before the stop, so the loop has to span a
    // whole life of 1 s.
    for (int i = 0; i < 61; ++i) {
        frame();
        EXPECT_LE(e->getParticleCount(), last);
        last = e->getParticleCount();
    }
    EXPECT_EQ(e->getParticleCount(), 0);
    // One more second would bring about ten new particles if emission had merely been held up.
    advance(1);
    EXPECT_EQ(e->getParticleCount(), 0);
}

TEST_F(ParticleEmission, StoppedAtSetUpThenResetToCelebrateAgainAndAgain) {
    writePlist("celebrate.plist", with(kTenASecond, {{"duration", 0.5}}));
    ParticleSystem* e = emitter("celebrate.plist");
    // Stopped before any time has passed, so no particle may be born, though the 2 s that follow
    // are four times the duration.
    e->stopSystem();
    advance(2);
    EXPECT_EQ(e->getParticleCount(), 0);

    e->resetSystem();  // the first celebration
    EXPECT_TRUE(e->isActive());
    advance(0.5);
    EXPECT_EQ(e->getParticleCount(), 5);

    e->resetSystem();  // again before the first has faded: its particles go at once
    EXPECT_EQ(e->getParticleCount(), 0);
    EXPECT_TRUE(e->isActive());
    // At one particle every 0.1 s nothing is due after a single frame. A particle here would mean
    // that emission time from the earlier run was carried over.
    frame();
    EXPECT_EQ(e->getParticleCount(), 0);  // and the rate starts from the beginning
    // With the frame before, this runs past the 0.5 s duration, so emission has ended, yet all 5
    // particles still live.
    advance(0.5);
    EXPECT_EQ(e->getParticleCount(), 5);
    EXPECT_FALSE(e->isActive());

    advance(3);  // long finished: a reset still restarts it
    e->resetSystem();
    advance(0.3);
    EXPECT_EQ(e->getParticleCount(), 3);
}

TEST_F(ParticleMotion, ParticlesFlyGrowTurnAndFadeAsTheFileSays) {
    // One particle a second, each living 4 s: launched straight up at 60 units/s, pushed right
    // by gravity, growing 10 -> 30, turning 0 -> 90 degrees, red -> transparent blue.
    writePlist("fly.plist", {{"maxParticles", 4}, {"particleLifespan", 4}, {"angle", 90}, {"speed", 60},
                             {"gravityx", 12}, {"startParticleSize", 10}, {"finishParticleSize", 30},
                             {"rotationStart", 0}, {"rotationEnd", 90},
                             {"startColorRed", 1}, {"startColorGreen", 0}, {"startColorBlue", 0},
                             {"startColorAlpha", 1}, {"finishColorRed", 0}, {"finishColorGreen", 0},
                             {"finishColorBlue", 1}, {"finishColorAlpha", 0},
                             {"blendFuncSource", 770}, {"blendFuncDestination", 1}});
    // Scale must multiply lengths (path, size) and leave turn and colour alone, so the same
    // expectations run at 1 and at 2.
    for (const float scale : {1.0f, 2.0f}) {
        ParticleSystem* e = emitter("fly.plist", {300, 400});
        e->setScale(scale);
        // Waiting for the birth makes the next second the particle's own age, whatever frame it
        // was born on.
        framesUntilCount(e, 1);
        advance(1);  // a quarter of its life
        const auto commands = commandsOf(e);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].blend, BlendMode::Additive);
        EXPECT_EQ(commands[0].texture, TextureCache::shared().load("dot.png"));
        // A second particle may have been born by now, at one a second; the older one is drawn
        // first, so the front quad is the one being timed.
        const particletest::Quad q = quadsOf(e).front();
        EXPECT_NEAR(q.centre.y, 400 + 60 * scale, 0.05 * scale) << "scale " << scale;
        EXPECT_NEAR(q.centre.x, 300 + 6 * scale, 0.2 * scale) << "scale " << scale;  // ½ · 12 · 1²
        // A quarter of the way from 10 to 30 is 15, and 30 at scale 2.
        EXPECT_NEAR(q.side, 15 * scale, 0.05 * scale) << "scale " << scale;
        // A quarter of the 90 degree turn.
        EXPECT_NEAR(q.clockwiseTurn, 22.5, 0.1) << "scale " << scale;
        // Red and alpha have fallen to three quarters, 255 × 0.75 = 191.25; blue has risen to one
        // quarter, 63.75.
        EXPECT_NEAR(q.corner.r, 191, 1);
        EXPECT_NEAR(q.corner.b, 64, 1);
        EXPECT_NEAR(q.corner.a, 191, 1);
        // The scene is shared by both passes, so the first emitter must go before the second is
        // added.
        e->removeFromParent();
    }
}

TEST_F(ParticleMotion, ParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
    // No speed or gravity is given, so a particle has no motion of its own and a shifted quad
    // could come only from the emitter or its parent.
    writePlist("still.plist", {{"maxParticles", 10}, {"particleLifespan", 10}, {"startParticleSize", 4}});
    Node* holder = Node::create();
    holder->setPosition(50, 50);
    scene->addChild(holder);
    // The emitter's place adds to its parent's: 50 + 100 gives 150 on both axes.
    ParticleSystem* e = emitter("still.plist", {100, 100}, holder);
    framesUntilCount(e, 1);
    ASSERT_EQ(quadsOf(e).size(), 1u);
    EXPECT_NEAR(quadsOf(e)[0].centre.distance({150, 150}), 0, 1e-3);

    e->setPosition(200, 100);  // the emitter moves, and its parent too
    holder->setPosition(50, 80);
    // The second particle is born after both moves, at x 50 + 200 = 250 and y 80 + 100 = 180.
    framesUntilCount(e, 2);
    const auto quads = quadsOf(e);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].centre.distance({150, 150}), 0, 1e-3);  // the old one, drawn first
    EXPECT_NEAR(quads[1].centre.distance({250, 180}), 0, 1e-3);  // the new one, at the new place
}

TEST_F(ParticleMotion, TheSameSeedGivesTheSameParticles) {
    writePlist("spray.plist", {{"maxParticles", 30}, {"particleLifespan", 1}, {"angle", 90},
                               {"angleVariance", 60}, {"speed", 100}, {"speedVariance", 50},
                               {"sourcePositionVariancex", 20}, {"startParticleSize", 8},
                               {"startParticleSizeVariance", 4}, {"radialAcceleration", 10},
                               {"radialAccelVariance", 30}});
    // Runs the emitter afresh and returns three floats for each particle. The seed is set before
    // the emitter exists, so every random draw the particles depend on comes after it.
    auto positions = [&](std::uint32_t seed) {
        random::setSeed(seed);
        ParticleSystem* e = emitter("spray.plist");
        advance(0.5);
        std::vector<float> out;
        for (const auto& q : quadsOf(e)) out.insert(out.end(), {q.centre.x, q.centre.y, q.side});
        e->removeFromParent();
        return out;
    };
    const std::vector<float> first = positions(11);
    // 30 particles a second for half a second make 15. Without this check two empty runs would
    // count as equal.
    EXPECT_EQ(first.size(), 15u * 3);
    // Compared exactly, with no tolerance: the same seed must repeat to the last bit.
    EXPECT_EQ(positions(11), first);
    EXPECT_NE(positions(12), first);
}

// The radius shrinks from 100 to 20 over a 2 s life, so after 1 s it is halfway, at 60. The angle
// starts at 30 and gains the turn rate times the age: 30 + 90 × 1 = 120, or 30 still when the rate
// is 0.
TEST_F(ParticleMotion, RadialParticlesTravelFromMaxToMinRadius) {
    const struct { double turnPerSecond; float angleAfterOneSecond; } cases[] = {{0, 30}, {90, 120}};
    for (const auto& c : cases) {
        writePlist("swirl.plist", {{"emitterType", 1}, {"maxParticles", 2}, {"particleLifespan", 2},
                                   {"angle", 30}, {"maxRadius", 100}, {"minRadius", 20},
                                   {"rotatePerSecond", c.turnPerSecond}, {"startParticleSize", 4}});
        ParticleSystem* e = emitter("swirl.plist", {384, 512});
        framesUntilCount(e, 1);
        // Reads the quads anew at each call, so the same lambda measures the offset from the
        // emitter both before and after the second passes.
        auto where = [&] { return quadsOf(e).front().centre - Vec2{384, 512}; };
        EXPECT_NEAR(where().length(), 100, 0.01);
        EXPECT_NEAR(std::atan2(where().y, where().x) * 180 / std::numbers::pi, 30, 0.01);
        advance(1);
        EXPECT_NEAR(where().length(), 60, 0.05) << c.turnPerSecond;
        EXPECT_NEAR(std::atan2(where().y, where().x) * 180 / std::numbers::pi, c.angleAfterOneSecond, 0.1)
            << c.turnPerSecond;
        e->removeFromParent();
    }
}

}  // namespace
