#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "emitter_file.h"
#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/random.h"

namespace engine {

using particles::EmitterDescription;
using particles::EmitterType;

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Vec2 polar(float degrees, float length) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::cos(rad) * length, std::sin(rad) * length};
}

// A colour channel as a byte, rounded half up. Adding 0.5 in double precision is exact for every
// float from 0 to 255, so this equals lround without its library call; NaN gives 0.
std::uint8_t toByte(float unit) {
    const float v = clamp01(unit) * 255.0f;
    return v >= 0 ? static_cast<std::uint8_t>(static_cast<double>(v) + 0.5) : 0;
}

struct Particle {
    // The emitter's space at birth, with the emission point at its origin: maps the
    // particle's own coordinates to the world, so later moves of the emitter leave it be.
    AffineTransform frame;
    Vec2 position;  // in `frame`
    Vec2 offset;    // launch offset from the emission point
    double life = 0;  // seconds left
    // Gravity type.
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    // Radial type.
    float angle = 0, anglePerSecond = 0, radius = 0, radiusPerSecond = 0;
    // Looks, each with its change per second.
    float size = 0, sizePerSecond = 0;
    float rotation = 0, rotationPerSecond = 0;
    float color[4] = {}, colorPerSecond[4] = {};
};

}  // namespace

struct ParticleSystem::Impl {
    std::optional<EmitterDescription> description;
    RefPtr<Texture> texture;
    Random random{random::nextDerivedSeed()};
    std::vector<Particle> particles;  // in emission order
    bool active = false;
    double elapsed = 0;  // since creation or the last reset, while emitting
    double pending = 0;  // particles owed by the emission rate

    void step(Particle& p, float dt) const;
    void emit(const AffineTransform& frame);
};

void ParticleSystem::Impl::step(Particle& p, float dt) const {
    if (description->type == EmitterType::Gravity) {
        const float distance = p.position.length();
        const Vec2 radial = distance > 0 ? p.position / distance : Vec2{};
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = description->gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
    } else {
        p.angle += p.anglePerSecond * dt;
        p.radius += p.radiusPerSecond * dt;
        p.position = p.offset + polar(p.angle, p.radius);
    }
    p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
    p.rotation += p.rotationPerSecond * dt;
    for (int i = 0; i < 4; ++i) p.color[i] = clamp01(p.color[i] + p.colorPerSecond[i] * dt);
}

void ParticleSystem::Impl::emit(const AffineTransform& frame) {
    const EmitterDescription& d = *description;
    const float life = d.life.pick(random);
    // A particle with no life left would only flash: it is never born.
    if (life < kTimeEpsilon) return;
    Particle p;
    p.frame = frame;
    p.life = life;
    p.offset = {d.positionVariance.x * random.nextSigned(), d.positionVariance.y * random.nextSigned()};
    if (d.type == EmitterType::Gravity) {
        const float angle = d.angle.pick(random);
        p.velocity = polar(angle, d.speed.pick(random));
        p.radialAccel = d.radialAccel.pick(random);
        p.tangentialAccel = d.tangentialAccel.pick(random);
        p.position = p.offset;
    } else {
        p.angle = d.angle.pick(random);
        p.radius = d.startRadius.pick(random);
        p.radiusPerSecond = (d.endRadius.pick(random) - p.radius) / life;
        p.anglePerSecond = d.rotatePerSecond.pick(random);
        p.position = p.offset + polar(p.angle, p.radius);
    }
    p.size = std::max(0.0f, d.startSize.pick(random));
    const float finish = d.finishSize.base == -1.0f ? p.size : std::max(0.0f, d.finishSize.pick(random));
    p.sizePerSecond = (finish - p.size) / life;
    p.rotation = d.rotationStart.pick(random);
    p.rotationPerSecond = (d.rotationEnd.pick(random) - p.rotation) / life;
    const particles::Spread* start[4] = {&d.startColor.r, &d.startColor.g, &d.startColor.b, &d.startColor.a};
    const particles::Spread* end[4] = {&d.finishColor.r, &d.finishColor.g, &d.finishColor.b, &d.finishColor.a};
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(start[i]->pick(random));
        p.colorPerSecond[i] = (clamp01(end[i]->pick(random)) - p.color[i]) / life;
    }
    particles.push_back(p);
}

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = engine::create<ParticleSystem>();
    if (!system) return nullptr;
    Impl& impl = *system->impl_;
    impl.description = particles::loadEmitterDescription(plistFile);
    if (impl.description) {
        impl.texture = particles::loadEmitterTexture(*impl.description, plistFile);
        impl.active = true;
    }
    return system;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    impl_->active = false;
    impl_->pending = 0;
}

void ParticleSystem::resetSystem() {
    impl_->particles.clear();
    impl_->active = impl_->description.has_value();
    impl_->elapsed = 0;
    impl_->pending = 0;
}

bool ParticleSystem::isActive() const { return impl_->active; }

int ParticleSystem::getParticleCount() const { return static_cast<int>(impl_->particles.size()); }

bool ParticleSystem::isValid() const { return impl_->description.has_value(); }

void ParticleSystem::update(float dt) {
    Impl& impl = *impl_;
    if (!impl.description) return;
    const EmitterDescription& d = *impl.description;

    auto dead = [](const Particle& p) { return p.life < kTimeEpsilon; };
    for (Particle& p : impl.particles) {
        p.life -= dt;
        if (!dead(p)) impl.step(p, dt);
    }
    std::erase_if(impl.particles, dead);

    if (!impl.active) return;
    const bool endless = d.duration < 0;
    // Only the part of this step that lies within the duration emits.
    const double window = endless ? dt : std::clamp(d.duration - impl.elapsed, 0.0, static_cast<double>(dt));
    impl.pending += d.emissionRate() * window;
    const AffineTransform frame = nodeToWorldTransform() *
                                  AffineTransform::translation(getAnchorPointInPoints().x,
                                                               getAnchorPointInPoints().y);
    // A particle of no life is never born, so the count alone may never end this loop.
    for (int born = 0; born < particles::kMaxEmissionsPerStep && impl.pending + kTimeEpsilon >= 1.0 &&
                       getParticleCount() < d.maxParticles;
         ++born) {
        impl.pending -= 1.0;
        // A node that cannot be drawn (a non-finite transform) emits nothing visible.
        if (frame.isFinite()) impl.emit(frame);
    }
    // While the emitter is full, owe at most the next particle.
    impl.pending = std::min(impl.pending, 1.0);
    impl.elapsed += dt;
    if (!endless && impl.elapsed + kTimeEpsilon >= d.duration) impl.active = false;
}

void ParticleSystem::draw(DrawList& list, const AffineTransform&, float globalZ) {
    const Impl& impl = *impl_;
    if (impl.particles.empty() || !impl.texture) return;
    // Particles carry their own birth frames; the emitter's current transform does not move them.
    list.begin(this, impl.texture.get(), impl.description->blend, globalZ);
    const float opacity = getOpacity() / 255.0f;
    Vertex* out = list.appendQuads(impl.particles.size());
    for (const Particle& p : impl.particles) {
        // Once per particle: where it is, how it is turned and its colour; the four corners
        // then differ only in position and texture coordinates. The birth frame moved to the
        // particle's position is the frame with the position as its origin.
        AffineTransform t = p.frame;
        const Vec2 origin = p.frame.apply(p.position);
        t.tx = origin.x;
        t.ty = origin.y;
        // No turn is the identity: most emitters never turn their particles.
        if (p.rotation != 0) t = t * AffineTransform::rotation(p.rotation);
        const std::uint8_t r = toByte(p.color[0]), g = toByte(p.color[1]), b = toByte(p.color[2]),
                           a = toByte(p.color[3] * opacity);
        const float h = p.size / 2;
        const auto put = [&](float x, float y, float u, float v) {
            Vertex& corner = *out++;
            corner.position = t.apply(Vec2{x, y});
            corner.u = u;
            corner.v = v;
            corner.r = r;
            corner.g = g;
            corner.b = b;
            corner.a = a;
        };
        put(-h, -h, 0, 1);  // lower left
        put(h, -h, 1, 1);   // lower right
        put(-h, h, 0, 0);   // upper left
        put(h, h, 1, 0);    // upper right
    }
}

}  // namespace engine
