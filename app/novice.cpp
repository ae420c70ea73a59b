#include "app/novice.hpp"

#include <algorithm>
#include <cmath>

#include "core/vocabulary.hpp"
#include "enemies/enemy.hpp"
#include "enemies/wanderers.hpp"
#include "engine/world.hpp"

namespace app {

namespace {

// The expert already acts 0.2 s after it decides; a newcomer takes this much longer.
constexpr double kExtraReaction = 0.15;
// Something this close (world units, centre to centre) gets the newcomer moving, and keeps them
// moving a moment after it has gone.
constexpr float kVirusNear = 4.6f;
constexpr float kShotNear = 3.0f;
constexpr float kBacteriumNear = 3.2f;
constexpr double kStayAlert = 0.5;
// A push goes this far off the intended deflection, and is let go up to this late.
constexpr float kGainSpread = 0.35f;
constexpr double kLateRelease = 0.12;
// Small corrections are not made at all.
constexpr float kDeadZone = 0.3f;

}  // namespace

void NoviceHands::describe(engine::FieldVisitor& v) { v.field("alert", alert, engine::FieldKind::Code); }

float NoviceHands::nextNoise() {
    // splitmix64
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull) + seed * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return float(double(z >> 11) / double(1ull << 53)) * 2.0f - 1.0f;
}

bool NoviceHands::threatNear() {
    engine::Vec2 me = gameObject().position().xy();
    auto near = [&](engine::GameObject* o, float r) { return (o->position().xy() - me).length() < r; };
    world().findAllWithTag(game::tags::virus, m_found);
    for (engine::GameObject* o : m_found) {
        auto* e = o->getComponent<game::Enemy>();
        if ((!e || e->vidaEnemy >= 1) && near(o, kVirusNear)) return true;
    }
    bool found = false;
    world().forEachObject([&](engine::GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (o.getComponent<game::balaEnemy>()) found = near(&o, kShotNear);
        else if (auto* b = o.getComponent<game::Vacteria>()) found = b->vidaEnemy > 0 && near(&o, kBacteriumNear);
    });
    return found;
}

float NoviceHands::move(float decision) {
    const double now = time().time;
    m_past.push_back({now, decision});
    // What the hands do now is what was decided a moment ago.
    while (!m_past.empty() && m_past.front().at <= now - kExtraReaction) {
        m_seen = m_past.front().decision;
        m_past.pop_front();
    }
    const float seen = m_seen;
    if (threatNear()) m_alertUntil = now + kStayAlert;
    alert = now < m_alertUntil;
    float wanted = alert && std::abs(seen) >= kDeadZone ? seen : 0.0f;

    if (wanted != 0.0f && wanted != m_gesture) {
        // A new push: its own error, kept for as long as it lasts.
        m_gesture = wanted;
        m_gain = 1.0f + kGainSpread * nextNoise();
        m_releaseAt = -1;
    }
    if (wanted == 0.0f && m_gesture != 0.0f) {
        if (m_releaseAt < 0) m_releaseAt = now + kLateRelease * (0.5 + 0.5 * double(nextNoise()));
        if (now < m_releaseAt) return m_held;  // still pushing
        m_gesture = 0;
    }
    m_held = std::clamp(m_gesture * m_gain, -1.0f, 1.0f);
    return m_held;
}

AutoPilot& addPilot(engine::GameObject& player, BotProfile profile, uint64_t seed) {
    auto& pilot = player.addComponent<AutoPilot>();
    if (profile == BotProfile::Novice) {
        auto& hands = player.addComponent<NoviceHands>();
        hands.seed = seed;
        pilot.hands = &hands;
    }
    return pilot;
}

}  // namespace app
