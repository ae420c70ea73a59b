#include "app/autoplay.hpp"

#include "app/novice.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/vocabulary.hpp"
#include "enemies/enemy.hpp"
#include "enemies/wanderers.hpp"
#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/physics.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "match/game_manager.hpp"
#include "player/movement.hpp"
#include "player/projectiles.hpp"
#include "player/time_bala.hpp"

namespace app {

using engine::GameObject;
using engine::Vec2;

void AutoPilot::describe(engine::FieldVisitor& v) {
    float give = float(giveUpAfter);
    v.field("giveUpAfter", give, engine::FieldKind::Designer);
    giveUpAfter = give;
    v.field("lastDecision", lastDecision, engine::FieldKind::Code);
}

namespace {

// How far ahead the bot looks, in how fine steps, and how long the first move of a plan lasts.
constexpr float kHorizon = 2.4f;
constexpr float kStep = 0.08f;
constexpr int kSteps = int(kHorizon / kStep + 0.5f);
constexpr int kFirstSteps = 3;
// A new plan this often (game time): about as often as a person changes their mind.
constexpr double kReplan = 0.15;
// Like a person, the bot acts a moment after it decides, and judges speeds only roughly: each virus's
// speed is seen off by up to this share, the same for the whole of its flight. Without these it
// hardly ever loses, which makes its matches no measure of the levels.
constexpr float kReaction = 0.2f;
constexpr float kMisjudge = 0.15f;
// Inputs tried for the first move and for the rest of the look-ahead.
constexpr std::array<float, 5> kFirstMoves{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
constexpr std::array<float, 5> kLaterMoves{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};

// What a plan costs: running into a threat outweighs everything; coming close costs by how close,
// more so soon (the near future is seen better); shooting down and collecting earn.
constexpr float kHitCost = 1e5f;
constexpr float kHitLateness = 1e4f;
constexpr float kMargin = 0.75f;      // wanted clearance between the capsule's edge and a threat's
constexpr float kCloseCost = 3000.0f; // per second, times the shortfall squared
constexpr float kKillValue = 200.0f;
constexpr float kKingValue = 260.0f;
constexpr float kBacteriumValue = 15.0f;
constexpr float kCoinValue = 45.0f;
constexpr float kPowerValue = 60.0f;
constexpr float kLineUpShare = 0.3f;  // of a kill, for being lined up under a virus at the end
constexpr float kTurnCost = 8.0f;    // changing the input against the last decision
constexpr float kPlanBendCost = 1.5f; // a plan that changes its mind halfway
constexpr float kEffortCost = 8.0f;   // per second of full deflection: no running about for nothing
// The background is drawn this far either side of the start; beyond it the bot heads back.
constexpr float kHomeRange = 150.0f;
constexpr float kAwayCost = 0.5f;
constexpr float kAwayCostCap = 200.0f;  // per second: never worth meeting a threat for
constexpr float kShotRest = 0.3f;     // a mite's shot lingers this long where it lands
constexpr float kDyingTime = 1.0f;    // a virus shot down stays this long, standing
constexpr int kMaxBodies = 24;
constexpr int kMaxBullets = 24;

// The bot's own fixed error for one object, in [-1, 1]: a hash of the object's handle, so the same
// seed gives the same match (the game's random generator is left alone).
float misjudgement(engine::ObjectId id) {
    uint32_t h = id.index * 2654435761u ^ (id.gen + 0x9e3779b9u) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return float(h % 2001) / 1000.0f - 1.0f;
}

float colliderRadius(const GameObject& o, float fallback) {
    if (auto* c = o.getComponent<engine::CircleCollider2D>()) return c->radius;
    if (auto* b = o.getComponent<engine::BoxCollider2D>()) return 0.5f * std::max(b->size.x, b->size.y);
    return fallback;
}

// Whether an offset moving from d0 to d1 stays farther than `lim` along x or along y all the way.
bool staysApart(Vec2 d0, Vec2 d1, float lim) {
    return (d0.x > lim && d1.x > lim) || (d0.x < -lim && d1.x < -lim) || (d0.y > lim && d1.y > lim) ||
           (d0.y < -lim && d1.y < -lim);
}

// How close two points moving in straight lines over one step come: their offset goes from d0 to d1.
float closestApproach(Vec2 d0, Vec2 d1) {
    Vec2 dd = d1 - d0;
    float len2 = dd.x * dd.x + dd.y * dd.y;
    float s = len2 > 1e-12f ? std::clamp(-(d0.x * dd.x + d0.y * dd.y) / len2, 0.0f, 1.0f) : 0.0f;
    return (d0 + dd * s).length();
}

// One body of the look-ahead.
struct Body {
    AutoPilot::Kind kind;
    Vec2 p, prev, v, aim, stopAt;  // prev: where it was at the start of the step
    float r, speed, value;
    double restEnd;
    int32_t lives;
    bool active, dying, resting;
    float dieAt;
};

struct Bullet {
    Vec2 p;
    float launch;  // look-ahead time it leaves the muzzle; 0 for those already flying
    uint32_t hit;  // bodies it has passed through
};

struct Scene {
    std::array<Body, kMaxBodies> bodies;
    int count = 0;
    std::array<Bullet, kMaxBullets> bullets;
    int flying = 0;
};

// What the bot sees, set out once per plan() and copied for every plan it tries.
thread_local Scene g_start;

}  // namespace

AutoPilot::AutoPilot() {
    // Room for a crowded screen from the start: a frame in which more comes into view than ever before
    // must not allocate.
    m_tracks.reserve(2 * kMaxBodies);
    m_bullets.reserve(2 * kMaxBullets);
    m_lastBullets.reserve(2 * kMaxBullets);
    m_plans.reserve(16);
}

AutoPilot::Track* AutoPilot::follow(GameObject& o, Kind kind, float value) {
    Vec2 q = o.position().xy();
    Track* t = nullptr;
    for (Track& k : m_tracks)
        if (k.id == o.id()) t = &k;
    if (!t) {
        m_tracks.push_back({});
        t = &m_tracks.back();
        t->id = o.id();
        t->kind = kind;
        t->pos = q;
        t->radius = colliderRadius(o, 0.45f);
    }
    t->seen = true;
    t->value = value;
    if (m_lookDt > 0) {
        Vec2 step = q - t->pos;
        float d = step.length();
        t->vel = step / float(m_lookDt);
        // Viruses move in physics steps, which not every frame has: the speed is the path over
        // all the time since it started moving.
        if (d > 1e-5f || t->pathLength > 0) t->pathTime += float(m_lookDt);
        if (d > 1e-5f) {
            t->pathLength += d;
            if (kind == Kind::Virus) {
                // It moved along a line through its target, as placed beside the capsule then.
                Vec2 h = step / d;
                Vec2 rel = t->pos - m_lastMe;
                if (t->nxx + t->nyy == 0) {
                    // Until the capsule moves, all lines agree: guess the point below the row.
                    Vec2 guess = h.y < -0.05f ? rel + h * ((-2.5f - rel.y) / h.y) : rel + h * 5.0f;
                    constexpr double prior = 0.02;
                    t->nxx = t->nyy = prior;
                    t->bx = prior * guess.x;
                    t->by = prior * guess.y;
                }
                double ax = h.y, ay = -h.x;
                double b = ax * rel.x + ay * rel.y;
                t->nxx += ax * ax;
                t->nxy += ax * ay;
                t->nyy += ay * ay;
                t->bx += ax * b;
                t->by += ay * b;
                double det = t->nxx * t->nyy - t->nxy * t->nxy;
                if (det > 1e-12)
                    t->aim = {float((t->nyy * t->bx - t->nxy * t->by) / det),
                              float((t->nxx * t->by - t->nxy * t->bx) / det)};
            } else if (kind == Kind::Shot && t->vel.y < -1e-3f) {
                float s = (m_me.y - q.y) / t->vel.y;
                t->stopAt = q + t->vel * s;
            }
        } else if (kind == Kind::Shot && t->pathLength > 0 && !t->resting) {
            t->resting = true;
            t->restSince = m_now;
            t->stopAt = q;
        }
    }
    t->pos = q;
    return t;
}


void AutoPilot::see(GameObject& o, const engine::Camera* camera) {
    if (!o.activeInHierarchy()) return;
    const std::string& tag = o.tag();
    if (tag.empty()) return;
    // What it is comes first: most tagged objects are none of these, and need no projecting.
    const bool virus = tag == game::tags::virus, bullet = tag == game::tags::bala, coin = tag == game::tags::powerUp;
    const bool power = tag == game::tags::Maxpower || tag == game::tags::atomic ||
                       (tag == game::tags::Escudo && o.parent() == nullptr);
    const game::balaEnemy* shot = nullptr;
    const game::Vacteria* bacterium = nullptr;
    const game::Acaro* mite = nullptr;
    if (!virus && !bullet && !coin && !power && !(shot = o.getComponent<game::balaEnemy>()) &&
        !(bacterium = o.getComponent<game::Vacteria>()) && !(mite = o.getComponent<game::Acaro>()))
        return;
    if (camera && !bullet) {
        // Off the screen is out of sight (a little of the edge shows a thing coming in).
        constexpr float edge = 60;
        Vec2 c = camera->worldToCanvas(o.position());
        if (c.x < -edge || c.x > 1080 + edge || c.y < -edge || c.y > 1920 + edge) return;
    }
    if (virus) {
        auto* e = o.getComponent<game::Enemy>();
        Track* t = follow(o, Kind::Virus, e && e->rey ? kKingValue : kKillValue);
        t->lives = e ? e->vidaEnemy : 1;
        t->dying = e && e->vidaEnemy < 1;
    } else if (bullet) {
        if (o.getComponent<game::bala>()) {
            m_bullets.push_back({o.id(), o.position().xy(), o.position().y, m_now});
            m_bulletRadius = colliderRadius(o, m_bulletRadius);
        }
    } else if (coin) {
        follow(o, Kind::Pickup, kCoinValue);
    } else if (power) {
        follow(o, Kind::Pickup, kPowerValue);
    } else if (shot) {
        follow(o, Kind::Shot, 0);
    } else if (bacterium) {
        Track* t = follow(o, Kind::Bacterium, kBacteriumValue);
        t->lives = bacterium->vidaEnemy;
        t->dying = bacterium->vidaEnemy <= 0;
    } else {
        Track* t = follow(o, Kind::Mite, kKillValue);
        t->lives = mite->vidaEnemy;
        t->dying = mite->vidaEnemy <= 0;
    }
}

void AutoPilot::observe() {
    engine::World& w = world();
    GameObject& me = gameObject();
    m_now = time().time;
    Vec2 here = me.position().xy();
    double dt = m_lastLook < 0 ? 0 : m_now - m_lastLook;
    if (m_lastLook >= 0 && dt <= 0) return;  // time stands still: nothing new to see
    m_lookDt = dt;
    m_me = here;

    if (auto* mover = me.getComponent<game::Player3DExample>()) m_moveSpeed = mover->moveSpeed;
    if (auto* c = me.getComponent<engine::CircleCollider2D>()) {
        m_myRadius = c->radius;
        m_myOffset = c->offset;
    }
    if (auto* weapon = me.getComponent<game::timeBala>())
        if (GameObject* tip = weapon->balaIniPoint.get()) m_muzzle = tip->position().y - here.y;

    for (Track& t : m_tracks) t.seen = false;
    m_lastBullets.swap(m_bullets);
    m_bullets.clear();

    if (!m_camera)
        w.forEachObject([this](GameObject& o) {
            if (o.getComponent<engine::Camera>() && !m_camera) m_camera.id = o.id();
        });
    const engine::Camera* camera = m_camera.get();
    w.forEachObject([this, camera](GameObject& o) { see(o, camera); });
    std::erase_if(m_tracks, [](const Track& t) { return !t.seen; });

    // The capsule's own bullets: their speed, and when the weapon fires (a bullet back at the muzzle).
    for (Shot& b : m_bullets) {
        const Shot* before = nullptr;
        for (const Shot& o : m_lastBullets)
            if (o.id == b.id) before = &o;
        float aboveMuzzle = b.pos.y - (here.y + m_muzzle);
        bool fresh = (!before || b.pos.y < before->pos.y - 0.5f) && aboveMuzzle < 1.0f;
        if (before && !fresh) {
            // Bullets move in physics steps: measure over a long stretch of their flight.
            b.fromY = before->fromY;
            b.since = before->since;
            float flown = float(m_now - b.since);
            if (flown > 0.3f) m_bulletSpeed = 0.9f * m_bulletSpeed + 0.1f * (b.pos.y - b.fromY) / flown;
        }
        if (!fresh) continue;
        double firedAt = m_now - std::max(aboveMuzzle, 0.0f) / m_bulletSpeed;
        if (m_lastFire >= 0 && firedAt > m_lastFire + 0.04) {
            float gap = float(firedAt - m_lastFire);
            if (gap < 2.0f)
                m_fireInterval = std::abs(gap - m_fireInterval) > 0.08f ? gap : 0.7f * m_fireInterval + 0.3f * gap;
        }
        if (m_lastFire < 0 || firedAt > m_lastFire + 0.04) m_lastFire = firedAt;
    }
    m_lastMe = here;
    m_lastLook = m_now;
}

// --- the look-ahead ---
//
// A plan is tried by playing the next kHorizon seconds forward in steps of kStep: input u1 for the
// first steps of the plan and u2 after, with the plans made before still in force until this one
// reaches the finger. Those first steps are the same for every plan tried, and the u1 steps the
// same for every plan with that u1, so each is played once and its state handed on. A plan's cost is
// a float sum whose value depends on the order of its terms: the shared parts keep their terms in
// order, and each plan adds them to its own starting cost as if it had played them itself.

namespace {

// The terms a stretch of the look-ahead added, in order, and whether it ended the plan there: a
// hit (the plan's cost then ends with the penalty) or, when meeting, the meeting's time.
struct CostTerms {
    static constexpr int kMax = kSteps * (2 + 2 * kMaxBodies);  // two per step, at most two per body
    std::array<float, size_t(kMax)> terms;
    int count = 0;
    bool ended = false;
    float endAt = 0;
    void add(float t) { terms[size_t(count++)] = t; }
};

// Adds up a plan's cost as it comes, for the steps no other plan shares.
struct RunningCost {
    float cost = 0;
    bool ended = false;
    float endAt = 0;
    void add(float t) { cost += t; }
};

float hitCost(float cost, float t0) { return cost + kHitCost + kHitLateness * (kHorizon - t0); }

// The input of a stretch in which the plans already made are in force.
const float kPlansInForce = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// The world as the bot foresees it, step by step.
class Lookahead {
public:
    Lookahead(const AutoPilot& pilot, bool meet) : m_pilot(pilot), m_meet(meet) {
        s = g_start;
        x = pilot.m_me.x;
        nextFire = pilot.m_lastFire < 0 ? 0.0f : float(pilot.m_lastFire + pilot.m_fireInterval - pilot.m_now);
        while (nextFire < 0) nextFire += pilot.m_fireInterval;
    }

    // Plays steps [from, to) with input `u` (or kPlansInForce); false if the plan ended.
    template <class Cost>
    bool play(int from, int to, float u, Cost& cost) {
        for (int k = from; k < to; ++k)
            if (!step(k, u, cost)) return false;
        return true;
    }

    // What comes after the look-ahead: the meeting's distance, or being lined up under a virus that
    // is still high enough to be shot down before it arrives, which is worth part of the kill.
    float finish(float cost) const {
        if (m_meet) return kHorizon + nearest;
        const AutoPilot& p = m_pilot;
        const float y = p.m_me.y;
        for (int i = 0; i < s.count; ++i) {
            const Body& b = s.bodies[size_t(i)];
            if (!b.active || b.dying || b.kind != AutoPilot::Kind::Virus) continue;
            float above = b.p.y - (y + p.m_muzzle);
            float needs = float(b.lives) * p.m_fireInterval + above / (p.m_bulletSpeed + b.speed);
            if (above <= 0 || above < needs * b.speed + 2.0f) continue;
            float dx = std::abs(b.p.x - x) / (b.r + p.m_bulletRadius);
            if (dx < 1) cost -= kLineUpShare * b.value * (1 - dx);
        }
        return cost;
    }

private:
    template <class Cost>
    bool step(int k, float input, Cost& cost) {
        const AutoPilot& p = m_pilot;
        const float y = p.m_me.y;
        float t0 = float(k) * kStep, t1 = t0 + kStep;
        float u = std::isnan(input) ? p.inputAt(p.m_now + t0 + 1e-6) : input;
        float x1 = x + u * p.m_moveSpeed * kStep;
        cost.add(kEffortCost * std::abs(u) * kStep);
        if (float away = std::abs(x1) - kHomeRange; away > 0) cost.add(std::min(kAwayCost * away * away, kAwayCostCap) * kStep);
        Vec2 me0{x + p.m_myOffset.x, y + p.m_myOffset.y}, me1{x1 + p.m_myOffset.x, y + p.m_myOffset.y};
        fire(t0, t1, x1);
        if (!moveBodies(t0, t1, me0, me1, cost)) return false;
        flyBullets(t0, t1, cost);
        x = x1;
        return true;
    }

    // The weapon fires on its own: bullets leave the muzzle wherever the capsule is then.
    void fire(float t0, float t1, float x1) {
        const AutoPilot& p = m_pilot;
        while (nextFire < t1 && s.flying < kMaxBullets) {
            float f = (nextFire - t0) / kStep;
            s.bullets[size_t(s.flying++)] = {{x + (x1 - x) * f, p.m_me.y + p.m_muzzle}, nextFire, 0};
            nextFire += p.m_fireInterval;
        }
    }

    // Each body moves as it is seen to move; what the capsule meets on the way costs or earns.
    template <class Cost>
    bool moveBodies(float t0, float t1, Vec2 me0, Vec2 me1, Cost& cost) {
        const AutoPilot& p = m_pilot;
        const float y = p.m_me.y;
        float soon = 1.5f - t0 / kHorizon;
        float worth = 1.0f - 0.4f * t0 / kHorizon;
        for (int i = 0; i < s.count; ++i) {
            Body& b = s.bodies[size_t(i)];
            if (!b.active) continue;
            Vec2 p0 = b.p, p1 = b.p;
            b.prev = p0;
            switch (b.kind) {
                case AutoPilot::Kind::Virus:
                    if (b.dying) {
                        if (t0 > b.dieAt) b.active = false;
                    } else {
                        p1 = engine::moveTowards(p0, {x + b.aim.x, y + b.aim.y}, b.speed * kStep);
                    }
                    if (p1.y < y - 2.0f) b.active = false;  // gone past the capsule
                    break;
                case AutoPilot::Kind::Shot:
                    if (b.resting) {
                        if (double(t0) > b.restEnd) b.active = false;
                    } else {
                        p1 = p0 + b.v * kStep;
                        Vec2 left = b.stopAt - p1;
                        if (left.x * b.v.x + left.y * b.v.y <= 0) {
                            p1 = b.stopAt;
                            b.resting = true;
                            b.restEnd = t1 + kShotRest;
                        }
                    }
                    break;
                case AutoPilot::Kind::Bacterium:
                case AutoPilot::Kind::Mite:
                    if (!b.dying) p1 = p0 + b.v * kStep;
                    break;
                case AutoPilot::Kind::Pickup:
                    if (b.speed > 0.1f) p1 = engine::moveTowards(p0, me0, b.speed * kStep);
                    break;
            }
            b.p = p1;
            if (!b.active) continue;
            float reach = b.r + p.m_myRadius;
            Vec2 d0 = p0 - me0, d1 = p1 - me1;
            if (staysApart(d0, d1, reach + kMargin) && !m_meet) continue;
            float d = closestApproach(d0, d1);
            if (b.kind == AutoPilot::Kind::Pickup) {
                if (d < reach) {
                    cost.add(-(b.value * worth));
                    b.active = false;
                }
                continue;
            }
            if (b.kind == AutoPilot::Kind::Mite) continue;  // touching a mite does nothing
            if (m_meet) {
                if (d < reach) return end(t0, cost);
                // Wait beside a virus, out of the bullets' way, until it is low enough to walk into.
                if (b.kind == AutoPilot::Kind::Virus && !b.dying) {
                    float side = b.r + p.m_bulletRadius + 0.35f;
                    nearest = std::min(nearest, std::abs(std::abs(d1.x) - side) + 0.2f * std::max(d1.y, 0.0f));
                }
                continue;
            }
            if (d < reach) return end(t0, cost);
            // What stands still is where it is seen: no room needs to be kept for guessing wrong.
            if ((b.kind == AutoPilot::Kind::Virus && b.dying) || (b.kind == AutoPilot::Kind::Shot && b.resting)) continue;
            float gap = d - reach;
            if (gap < kMargin) cost.add(kCloseCost * (kMargin - gap) * (kMargin - gap) * kStep * soon);
        }
        return true;
    }

    // Bullets fly straight up and pass through what they hit; what they shoot down earns.
    template <class Cost>
    void flyBullets(float t0, float t1, Cost& cost) {
        const AutoPilot& p = m_pilot;
        float worth = 1.0f - 0.4f * t0 / kHorizon;
        // What a bullet can hit this step, each with the box it sweeps grown by the reach: most
        // pairs lie apart, and four comparisons tell. The box is a little larger still, so that no
        // rounding keeps out a pair the exact test below would take.
        constexpr float kSlack = 1e-3f;
        struct Target {
            int i;
            float lim;  // the reach: the body's radius and the bullet's
            float x0, x1, y0, y1;
        };
        std::array<Target, kMaxBodies> targets;
        int n = 0;
        for (int i = 0; i < s.count; ++i) {
            const Body& b = s.bodies[size_t(i)];
            if (!b.active || b.dying || b.kind == AutoPilot::Kind::Pickup || b.kind == AutoPilot::Kind::Shot) continue;
            const float lim = b.r + p.m_bulletRadius, grown = lim + kSlack;
            targets[size_t(n++)] = {i, lim, std::min(b.prev.x, b.p.x) - grown, std::max(b.prev.x, b.p.x) + grown,
                                    std::min(b.prev.y, b.p.y) - grown, std::max(b.prev.y, b.p.y) + grown};
        }
        for (int j = 0; j < s.flying; ++j) {
            Bullet& bl = s.bullets[size_t(j)];
            if (bl.launch >= t1) continue;
            float from = std::max(t0, bl.launch);
            Vec2 b0 = bl.p, b1 = {bl.p.x, bl.p.y + p.m_bulletSpeed * (t1 - from)};
            bl.p = b1;
            if (b0.y > p.m_me.y + 22.0f) continue;
            const float low = std::min(b0.y, b1.y), high = std::max(b0.y, b1.y);
            const float part = (from - t0) / kStep;  // of the step, where the bullet's flight starts
            for (int c = 0; c < n; ++c) {
                const Target& box = targets[size_t(c)];
                if (b0.x < box.x0 || b0.x > box.x1 || high < box.y0 || low > box.y1) continue;
                const int i = box.i;
                Body& b = s.bodies[size_t(i)];
                if (b.dying || (bl.hit & (1u << i))) continue;  // shot down by a bullet before this one
                // Compare with the body over the same part of the step (it has already moved).
                Vec2 q1 = b.p, q0 = b.prev + (b.p - b.prev) * part;
                const float lim = box.lim;
                if (staysApart(b0 - q0, b1 - q1, lim) || closestApproach(b0 - q0, b1 - q1) >= lim) continue;
                bl.hit |= 1u << i;
                if (--b.lives > 0) continue;
                b.dying = true;
                b.dieAt = t1 + kDyingTime;
                cost.add(-(b.value * worth));
            }
        }
    }

    template <class Cost>
    static bool end(float t0, Cost& cost) {
        cost.ended = true;
        cost.endAt = t0;
        return false;
    }

    const AutoPilot& m_pilot;
    bool m_meet;
    Scene s;
    float x = 0;
    float nextFire = 0;
    float nearest = 1e9f;
};

namespace {

// Adds a shared stretch's terms to a plan's cost; true if the stretch ended the plan (`out` is then
// its cost).
bool replay(const CostTerms& part, bool meet, float& cost, float& out) {
    for (int i = 0; i < part.count; ++i) cost += part.terms[size_t(i)];
    if (!part.ended) return false;
    out = meet ? part.endAt : hitCost(cost, part.endAt);
    return true;
}

}  // namespace

// Sets out what the bot sees for the look-ahead.
void AutoPilot::setOutScene() const {
    Scene& s = g_start;
    s.count = 0;
    s.flying = 0;
    for (const Track& t : m_tracks) {
        if (s.count >= kMaxBodies) break;
        Body b{};
        b.kind = t.kind;
        b.p = t.pos;
        b.v = t.vel;
        b.aim = t.aim;
        b.stopAt = t.stopAt;
        b.r = t.radius;
        b.speed = t.speed() * (1.0f + kMisjudge * misjudgement(t.id));
        b.value = t.value;
        b.lives = std::max(t.lives, 1);
        b.active = true;
        b.dying = t.dying;
        b.dieAt = kDyingTime;
        b.resting = t.resting;
        b.restEnd = t.resting ? t.restSince + kShotRest - m_now : 0;
        if (t.kind == Kind::Virus && t.pathLength <= 0) b.speed = 0;  // not moving yet
        if (t.kind == Kind::Shot && !t.resting && t.pathLength <= 0) b.stopAt = {t.pos.x, m_me.y};
        s.bodies[size_t(s.count++)] = b;
    }
    for (const Shot& b : m_bullets) {
        if (s.flying >= kMaxBullets) break;
        if (b.pos.y < m_me.y - 1.0f) continue;  // waiting in the pool
        s.bullets[size_t(s.flying++)] = {b.pos, 0, 0};
    }
}

// Decides: of every pair of inputs (u1 for the plan's first steps, u2 after) the cheapest, the first
// of equals in the order tried. `meet`: the bot has given up and looks for the earliest meeting with
// a threat instead.
void AutoPilot::plan(bool meet) {
    setOutScene();
    Plan best;
    best.from = m_now + kReaction;
    best.switchAt = best.from + kFirstSteps * kStep;
    // The steps before the new plan reaches the finger, and those of its first move.
    int reacted = 0, switched = 0;
    for (int k = 0; k < kSteps; ++k) {
        double at = m_now + float(k) * kStep + 1e-6;
        if (at < best.from) reacted = k + 1;
        if (at < best.switchAt) switched = k + 1;
    }
    // Sticking to the last decision unless another is clearly better keeps the finger from dithering.
    float last = m_plans.empty() ? 0.0f : m_plans.back().u1;

    thread_local CostTerms before, first;
    before.count = 0;
    before.ended = false;
    Lookahead waiting(*this, meet);
    waiting.play(0, reacted, kPlansInForce, before);
    float bestCost = 1e30f;
    for (float u1 : kFirstMoves) {
        first.count = 0;
        first.ended = false;
        Lookahead moved = waiting;
        if (!before.ended) moved.play(reacted, switched, u1, first);
        for (float u2 : kLaterMoves) {
            float cost = kTurnCost * std::abs(u1 - last) + kPlanBendCost * std::abs(u2 - u1);
            float c;
            if (!replay(before, meet, cost, c) && !replay(first, meet, cost, c)) {
                Lookahead rest = moved;
                RunningCost run{cost};
                c = rest.play(switched, kSteps, u2, run) ? rest.finish(run.cost)
                    : meet                               ? run.endAt
                                                         : hitCost(run.cost, run.endAt);
            }
            if (c < bestCost) {
                bestCost = c;
                best.u1 = u1;
                best.u2 = u2;
            }
        }
    }
    m_plans.push_back(best);
}

float AutoPilot::inputAt(double t) const {
    const Plan* in = nullptr;
    for (const Plan& p : m_plans)
        if (p.from <= t) in = &p;
    return in ? in->at(t) : 0.0f;
}

float AutoPilot::chooseDirection() {
    bool givingUp = m_runningSince >= 0 && time().time - m_runningSince > giveUpAfter;
    observe();
    if (m_planAt < 0 || m_now - m_planAt >= kReplan - 1e-9) {
        m_planAt = m_now;
        // Given up: meet a threat, so the match ends the way every match ends.
        plan(givingUp);
    }
    // Plans whose successor is in force are done with.
    while (m_plans.size() > 1 && m_plans[1].from <= m_now) m_plans.erase(m_plans.begin());
    return inputAt(m_now);
}

void AutoPilot::touchJoystick() {
    engine::Input& in = input();
    if (!m_wantDown) {
        if (m_fingerDown) in.pointer({7, m_center, engine::PointerPhase::Up});
        m_fingerDown = false;
        return;
    }
    engine::Joystick* js = nullptr;
    if (auto* mover = gameObject().getComponent<game::Player3DExample>()) js = mover->joystick.get();
    if (!js) return;
    auto* bg = js->background.get();
    auto* rect = bg ? bg->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    if (!m_fingerDown) {
        m_center = js->center();
        in.pointer({7, m_center, engine::PointerPhase::Down});
        m_fingerDown = true;
        m_sentDir = 0;
    }
    if (m_wantDir == m_sentDir) return;
    float radius = rect->size.x * 0.5f;
    in.pointer({7, {m_center.x + m_wantDir * radius, m_center.y}, engine::PointerPhase::Move});
    m_sentDir = m_wantDir;
}

void AutoPilot::fixedUpdate() {
    if (time().frameCount == m_touchedFrame) return;
    m_touchedFrame = time().frameCount;
    touchJoystick();
}

void AutoPilot::update() {
    game::GameManager* gm = game::matchManager();
    if (!gm) return;
    m_wantDown = gm->gameStated;
    if (!gm->gameStated) return;
    if (m_runningSince < 0) m_runningSince = time().time;
    lastDecision = chooseDirection();
    m_wantDir = hands ? hands->move(lastDecision) : lastDecision;
}

namespace {

engine::Button* findControl(engine::World& w, const std::string& op) {
    engine::Button* found = nullptr;
    w.forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* b = o.getComponent<engine::Button>())
            for (const auto& binding : b->onClick)
                if (binding.op == op) found = b;
    });
    return found;
}

}  // namespace

AutoplayResult playOneMatch(engine::World& world, const AutoplayOptions& o) {
    AutoplayResult r;
    auto frame = [&] { world.stepFrame(o.frameDt); };
    int64_t frames = 0;
    int64_t limit = o.maxFrames.value_or(int64_t((o.maxSeconds.value_or(3600) + 120) / o.frameDt));
    // The menu first, as a player starts: it runs the first-start set-up.
    world.loadScene(0);
    frame();
    ++frames;
    if (engine::Button* b = findControl(world, "JugarGame" + std::to_string(o.level))) b->press();
    else world.loadScene(o.level);
    int32_t killsBefore = world.store().getInt(game::keys::virusDth);
    int32_t coinsBefore = world.store().getInt(game::keys::monedas);
    AutoPilot* pilot = nullptr;
    double startedAt = -1, endedAt = -1;
    game::GameManager* gm = nullptr;
    while (frames < limit) {
        frame();
        ++frames;
        gm = game::matchManager();
        if (!gm) continue;
        if (!pilot) {
            if (GameObject* player = world.find(game::objects::Player)) {
                pilot = &addPilot(*player, o.profile, o.seed);
                if (o.maxSeconds) pilot->giveUpAfter = *o.maxSeconds;
            }
        }
        if (gm->gameStated && startedAt < 0) startedAt = world.time().time;
        if (gm->inigame && !gm->gameStated && endedAt < 0) endedAt = world.time().time;
        if (endedAt >= 0 && gm->door) break;  // the score is counted up and recorded
    }
    if (!gm || endedAt < 0) {
        r.exitCode = 1;
        r.line = {{"level", o.level}, {"seed", o.seed}, {"error", "the match did not end"}, {"frames", frames}};
        return r;
    }
    engine::Store& st = world.store();
    r.line = {{"level", o.level},
              {"seed", o.seed},
              {"score", gm->virusMuertos},
              {"kills", int64_t(st.getInt(game::keys::virusDth)) - killsBefore},
              // What was banked: a coin picked up after the fatal contact counts on the field, not in the bank.
              {"coins", int64_t(st.getInt(game::keys::monedas)) - coinsBefore},
              {"seconds", std::round((endedAt - std::max(startedAt, 0.0)) * 100) / 100},
              {"frames", frames},
              {"records", {st.getInt(game::keys::Record), st.getInt(game::keys::Record2), st.getInt(game::keys::Record3)}},
              {"monedas", st.getInt(game::keys::monedas)}};
    return r;
}

void AutoplayDemo::tick(engine::World& world) {
    game::GameManager* gm = game::matchManager();
    if (world.hasPendingLoad()) return;
    if (!gm) {
        // In the menu: tap the next level's control after a moment.
        if (m_wait < 0) m_wait = world.time().unscaledTime + 1.5;
        if (world.time().unscaledTime < m_wait) return;
        m_wait = -1;
        m_level = m_level % 3 + 1;
        if (engine::Button* b = findControl(world, "JugarGame" + std::to_string(m_level))) b->press();
        else world.loadScene(m_level);
        return;
    }
    if (GameObject* player = world.find(game::objects::Player); player && !player->getComponent<AutoPilot>())
        addPilot(*player, m_profile, uint64_t(m_level) * 7919u + uint64_t(world.time().frameCount));
    if (gm->inigame && !gm->gameStated && gm->door) {
        if (m_wait < 0) m_wait = world.time().unscaledTime + 3;
        if (world.time().unscaledTime < m_wait) return;
        m_wait = -1;
        // Back to the menu, whose coins and records now include this match.
        if (engine::Button* b = findControl(world, "SalirMenu")) b->press();
        else world.loadScene(0);
    }
}

}  // namespace app
