/*
 * Emits, ages and moves the particles of one effect inside storage of a fixed size. The first
 * reservation happens in awake(), which also seeds a private random generator and may start the
 * effect; play() then fires the burst, and lateUpdate() moves the living particles and emits new
 * ones while the effect plays. New particles are born in emit(), which drops whatever does not
 * fit. Stopping ends the emission but leaves the particles already out to live to their end.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

void ParticleSystem::describe(FieldVisitor& v) {
    v.field("sprite", sprite, FieldKind::Designer);
    v.field("playOnAwake", playOnAwake, FieldKind::Designer);
    v.field("loop", loop, FieldKind::Designer);
    v.field("duration", duration, FieldKind::Designer);
    v.field("rate", rate, FieldKind::Designer);
    v.field("burst", burst, FieldKind::Designer);
    v.field("lifetime", lifetime, FieldKind::Designer);
    v.field("speedMin", speedMin, FieldKind::Designer);
    v.field("speedMax", speedMax, FieldKind::Designer);
    v.field("spreadDeg", spreadDeg, FieldKind::Designer);
    v.field("sizeStart", sizeStart, FieldKind::Designer);
    v.field("sizeEnd", sizeEnd, FieldKind::Designer);
    v.field("colorStart", colorStart, FieldKind::Designer);
    v.field("colorEnd", colorEnd, FieldKind::Designer);
    v.field("gravity", gravity, FieldKind::Designer);
    v.field("order", order, FieldKind::Designer);
    v.field("maxParticles", maxParticles, FieldKind::Designer);
    // The visitor gets a copy, so a value written to this field would not start or stop the
    // effect.
    bool playing = m_playing;
    v.field("playing", playing, FieldKind::Code);
    v.operation("Play", &ParticleSystem::play);
    v.operation("Stop", &ParticleSystem::stop);
}

namespace {

// However many the designer asks for: the storage is reserved up front, so 2^31 would be 48 GB.
constexpr int32_t kMostParticles = 4096;

size_t particleCapacity(int32_t maxParticles) { return size_t(std::clamp(maxParticles, 0, kMostParticles)); }

}  // namespace

void ParticleSystem::awake() {
    // The particles live in fixed storage: no frame ever allocates.
    m_particles.reserve(particleCapacity(maxParticles));
    // A generator of its own, so that effects never shift the game's seeded random draws.
    ObjectId id = gameObject().id();
    // The index fills the upper half and the odd multiplier keeps different inputs apart. This has
    // to come before play(), whose burst already draws random numbers.
    m_rng = (uint64_t(id.index) << 32 | id.gen) * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
    m_drawSprite = sprite ? sprite.id : world().content().spriteId("particle_dot");
    if (playOnAwake) play();
}

float ParticleSystem::nextRandom() {
    // splitmix64
    uint64_t z = (m_rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1: at most 16777215 /
    // 16777216.
    return float(z >> 40) / float(1ull << 24);
}

void ParticleSystem::play() {
    // Nothing is reserved yet if awake() has not run or found maxParticles at 0, and emit() stays
    // within the capacity.
    if (m_particles.capacity() == 0) m_particles.reserve(particleCapacity(maxParticles));
    m_playing = true;
    m_emitTime = 0;
    m_emitCarry = 0;
    emit(burst);
}

void ParticleSystem::stop() { m_playing = false; }

int ParticleSystem::aliveCount() const { return int(m_particles.size()); }

void ParticleSystem::emit(int n) {
    if (n <= 0) return;
    Vec2 origin = gameObject().position().xy();
    // An unrotated object shoots straight up: with spreadDeg 60 the angles run from 60 to 120
    // degrees.
    float base = 90.0f + gameObject().rotation().zAngle();
    // The smaller limit counts, so raising maxParticles later never makes push_back() reallocate.
    size_t cap = std::min(m_particles.capacity(), particleCapacity(maxParticles));
    for (int i = 0; i < n && m_particles.size() < cap; ++i) {
        float deg = base + (nextRandom() - 0.5f) * spreadDeg;
        float rad = deg * std::numbers::pi_v<float> / 180.0f;
        float speed = speedMin + (speedMax - speedMin) * nextRandom();
        Particle p;
        p.pos = origin;
        p.vel = {std::cos(rad) * speed, std::sin(rad) * speed};
        p.age = 0;
        p.life = lifetime > 0 ? lifetime : 0.0001f;
        m_particles.push_back(p);
    }
}

void ParticleSystem::lateUpdate() {
    float dt = time().deltaTime;
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap and i stays put, so the moved one is still aged in
            // this pass. The order of the particles is not kept.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.vel.y -= gravity * dt;
        p.pos = p.pos + p.vel * dt;
        ++i;
    }
    if (!m_playing) return;
    m_emitTime += dt;
    if (rate > 0) {
        // More than the storage holds can never be emitted; the bound also keeps the count an int.
        m_emitCarry = std::min(m_emitCarry + rate * dt, float(particleCapacity(maxParticles)));
        int n = int(m_emitCarry);
        // The fraction waits for later frames: rate 10 at 0.016 s adds 0.16 a frame, so the
        // seventh frame reaches 1.12, emits one and keeps 0.12.
        m_emitCarry -= float(n);
        emit(n);
    }
    if (m_emitTime >= duration) {
        if (loop && duration > 0) {
            // The overshoot carries into the next cycle: 1.25 s with a duration of 1 goes on at
            // 0.25. A frame spanning several cycles still fires one burst.
            m_emitTime = std::fmod(m_emitTime, duration);
            emit(burst);
        } else {
            m_playing = false;
        }
    }
}

}  // namespace engine
