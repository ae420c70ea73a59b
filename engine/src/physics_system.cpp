/*
 * Ties game objects to Box2D bodies and reports overlaps between them as trigger calls. Components
 * create and remove bodies as they awake and are destroyed; each step copies object positions into
 * the bodies, runs the simulation, copies moved positions back and then calls the handlers. The
 * slot table maps an object's index to its place in the dense body list, and both must change
 * together. Tag masks, worked out before the simulation runs, keep pairs that no handler wants
 * from becoming contacts.
 */
#include "physics_system.hpp"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// A body carries its object's slot index; the generation lives in the body table, so the value
// fits a pointer-sized field on 32-bit targets too.
uintptr_t pack(ObjectId id) { return uintptr_t(id.index); }
constexpr float kRad = std::numbers::pi_v<float> / 180.0f;

b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_dynamicBody;
}
}  // namespace

// Box2D calls this inside Step, while the world is locked and bodies may not be created or
// destroyed. It therefore only records the two ids, and step calls the handlers afterwards.
struct PhysicsSystem::Listener final : b2ContactListener {
    PhysicsSystem* system = nullptr;
    void BeginContact(b2Contact* contact) override {
        uintptr_t a = contact->GetFixtureA()->GetBody()->GetUserData().pointer;
        uintptr_t b = contact->GetFixtureB()->GetBody()->GetUserData().pointer;
        if (a != b) system->m_contacts.emplace_back(system->objectOfSlot(uint32_t(a)), system->objectOfSlot(uint32_t(b)));
    }
};

// A pair becomes a contact only when one side reacts to the other's tag: the rest (bullet with
// bullet, virus with virus) would cost overlap tests every step and reach no handler.
struct PhysicsSystem::Filter final : b2ContactFilter {
    PhysicsSystem* system = nullptr;
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const BodyRec* a = system->recOfSlot(fa->GetBody()->GetUserData().pointer);
        const BodyRec* b = system->recOfSlot(fb->GetBody()->GetUserData().pointer);
        // Until both masks are known the pair is let through, so no wanted contact is lost.
        if (!a || !b || !a->filtered || !b->filtered) return true;
        return (a->mask & b->category) != 0 || (b->mask & a->category) != 0;
    }
};

const PhysicsSystem::BodyRec* PhysicsSystem::recOfSlot(uintptr_t slot) const {
    if (slot >= m_bodyOfSlot.size() || m_bodyOfSlot[slot] < 0) return nullptr;
    return &m_bodies[size_t(m_bodyOfSlot[slot])];
}

// Bits are handed out in order of first use. The first 63 tags get their own; later ones share bit
// 63, which may let unneeded pairs through but never hides a wanted one.
uint64_t PhysicsSystem::tagBit(std::string_view tag) {
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (m_tags[i] == tag) return uint64_t(1) << i;
    if (m_tags.size() < 63) {
        m_tags.emplace_back(tag);
        return uint64_t(1) << (m_tags.size() - 1);
    }
    return uint64_t(1) << 63;
}

// The category is the object's own tag, the mask the tags its components react to. With tags on
// bits 1 and 4 the mask is 2 + 16 = 18.
void PhysicsSystem::computeFilter(BodyRec& r, const GameObject& obj) {
    r.category = tagBit(obj.tag());
    r.mask = 0;
    for (const auto& c : obj.components()) {
        if (!c->type().triggers) continue;
        std::span<const std::string_view> tags = c->triggerTags();
        // A trigger component that names no tags wants them all, and later tags cannot narrow a
        // full mask.
        if (tags.empty()) r.mask = ~uint64_t(0);
        for (std::string_view t : tags) r.mask |= tagBit(t);
    }
    r.filtered = true;
}

void PhysicsSystem::refilter(const GameObject& obj) {
    BodyRec* r = find(obj);
    if (!r || !r->filtered) return;
    // Only marks the masks as stale; step recomputes them before the world runs, so the refiltered
    // fixtures are judged by the new values.
    r->filtered = false;
    // Contacts already made are filtered again in the next step, with what the object is now.
    for (b2Fixture* f = r->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

ObjectId PhysicsSystem::objectOfSlot(uint32_t slot) const {
    if (slot >= m_bodyOfSlot.size() || m_bodyOfSlot[slot] < 0) return {};
    return m_bodies[size_t(m_bodyOfSlot[slot])].obj;
}

PhysicsSystem::PhysicsSystem()
    : m_world(std::make_unique<b2World>(b2Vec2(0, -9.81f))), m_listener(std::make_unique<Listener>()),
      m_filter(std::make_unique<Filter>()) {
    m_listener->system = this;
    m_filter->system = this;
    m_world->SetContactFilter(m_filter.get());
    m_contacts.reserve(512);  // a busy frame stays within this, so contacts do not allocate
    m_world->SetContactListener(m_listener.get());
    // Every collider is a trigger and nothing bounces: continuous collision would only cost time.
    m_world->SetContinuousPhysics(false);
}

PhysicsSystem::~PhysicsSystem() {
    // The world holds plain pointers to the listener and filter, so they are detached before the
    // members are destroyed, in whatever order that happens.
    m_world->SetContactListener(nullptr);
    m_world->SetContactFilter(nullptr);
}

PhysicsSystem::BodyRec* PhysicsSystem::find(const GameObject& obj) {
    uint32_t slot = obj.id().index;
    if (slot >= m_bodyOfSlot.size() || m_bodyOfSlot[slot] < 0) return nullptr;
    BodyRec& r = m_bodies[size_t(m_bodyOfSlot[slot])];
    // A slot can be reused, so the full id is compared, not just the index; a stale id finds
    // nothing.
    return r.obj == obj.id() ? &r : nullptr;
}

const PhysicsSystem::BodyRec* PhysicsSystem::find(const GameObject& obj) const {
    return const_cast<PhysicsSystem*>(this)->find(obj);
}

// Makes sure an object has exactly one body, whichever of its components awakes first. Without a
// Rigidbody2D the body is static. A later call only refreshes type and gravity scale.
void PhysicsSystem::ensureBody(GameObject& obj) {
    if (BodyRec* r = find(obj)) {
        auto* rb = obj.getComponent<Rigidbody2D>();
        BodyType t = rb ? rb->bodyType() : BodyType::Static;
        if (r->body->GetType() != toB2(t)) r->body->SetType(toB2(t));
        if (rb) r->body->SetGravityScale(rb->gravityScale);
        return;
    }
    auto* rb = obj.getComponent<Rigidbody2D>();
    b2BodyDef def;
    def.type = toB2(rb ? rb->bodyType() : BodyType::Static);
    Vec3 p = obj.position();
    def.position.Set(p.x, p.y);
    // zAngle is in degrees, Box2D wants radians.
    def.angle = obj.rotation().zAngle() * kRad;
    def.allowSleep = false;  // a sleeping body moved by code would report nothing
    def.fixedRotation = true;
    def.gravityScale = rb ? rb->gravityScale : 0;
    def.enabled = obj.activeInHierarchy();
    def.userData.pointer = pack(obj.id());
    b2Body* body = m_world->CreateBody(&def);
    // Applies a velocity that was set before there was a body to carry it.
    if (rb) body->SetLinearVelocity({rb->m_pendingVelocity.x, rb->m_pendingVelocity.y});
    uint32_t slot = obj.id().index;
    if (slot >= m_bodyOfSlot.size()) m_bodyOfSlot.resize(slot + 1, -1);
    // Read before the push, the size is the index the new record will get.
    m_bodyOfSlot[slot] = int(m_bodies.size());
    m_bodies.push_back({obj.id(), body});
}

// Scale is baked into the shape here, so a later change of scale does not reach it. A circle
// cannot stretch, so the larger axis counts: radius 0.5 at scale (2, 3) becomes 1.5. The lower
// limit keeps a zero radius or scale from making a degenerate shape.
void PhysicsSystem::addCircle(GameObject& obj, float radius, Vec2 offset) {
    ensureBody(obj);
    Vec3 s = obj.lossyScale();
    b2CircleShape shape;
    shape.m_radius = std::max(1e-3f, radius * std::max(std::abs(s.x), std::abs(s.y)));
    shape.m_p.Set(offset.x * s.x, offset.y * s.y);
    b2FixtureDef fd;
    fd.shape = &shape;
    // A sensor reports overlaps but pushes nothing.
    fd.isSensor = true;
    fd.density = 1;
    find(obj)->body->CreateFixture(&fd);
}

void PhysicsSystem::addBox(GameObject& obj, Vec2 size, Vec2 offset) {
    ensureBody(obj);
    Vec3 s = obj.lossyScale();
    b2PolygonShape shape;
    // SetAsBox takes half extents: width 2 at scale 3 gives 3.
    shape.SetAsBox(std::max(1e-3f, std::abs(size.x * s.x) / 2), std::max(1e-3f, std::abs(size.y * s.y) / 2),
                   {offset.x * s.x, offset.y * s.y}, 0);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fd.density = 1;
    find(obj)->body->CreateFixture(&fd);
}

// Safe to call twice, as the components of one object each do on destruction: the second call
// finds no record.
void PhysicsSystem::removeBody(GameObject& obj) {
    BodyRec* r = find(obj);
    if (!r) return;
    m_world->DestroyBody(r->body);
    size_t idx = size_t(r - m_bodies.data());
    m_bodyOfSlot[obj.id().index] = -1;
    // Fills the gap with the last record and corrects that record's slot entry. Removing index 1
    // of 4 moves record 3 to 1. This keeps the list dense but changes its order, so pointers into
    // it must not be kept.
    if (idx != m_bodies.size() - 1) {
        m_bodies[idx] = m_bodies.back();
        m_bodyOfSlot[m_bodies[idx].obj.index] = int(idx);
    }
    m_bodies.pop_back();
}

Vec2 PhysicsSystem::velocity(const GameObject& obj) const {
    const BodyRec* r = find(obj);
    if (!r) return {};
    b2Vec2 v = r->body->GetLinearVelocity();
    return {v.x, v.y};
}

void PhysicsSystem::setVelocity(GameObject& obj, Vec2 v) {
    if (BodyRec* r = find(obj)) r->body->SetLinearVelocity({v.x, v.y});
}

void PhysicsSystem::step(World& world, float dt) {
    // Bring bodies to where their objects are; inactive objects have no contacts.
    for (BodyRec& r : m_bodies) {
        GameObject* obj = world.resolve(r.obj);
        bool active = obj && obj->activeInHierarchy() && !obj->isDestroyed();
        if (r.body->IsEnabled() != active) r.body->SetEnabled(active);
        if (!active) continue;
        // Must precede Step, which asks the filter about new pairs.
        if (!r.filtered) computeFilter(r, *obj);
        Vec3 p = obj->position();
        b2Vec2 bp = r.body->GetPosition();
        // Only moved bodies are written, since SetTransform also updates the collision tree. The
        // body keeps its own angle.
        if (bp.x != p.x || bp.y != p.y) r.body->SetTransform({p.x, p.y}, r.body->GetAngle());
    }
    // Drops the last step's pairs before the listener adds new ones.
    m_contacts.clear();
    m_world->Step(dt, 1, 1);
    for (BodyRec& r : m_bodies) {
        // The simulation does not move static bodies, so there is nothing to copy back.
        if (r.body->GetType() == b2_staticBody || !r.body->IsEnabled()) continue;
        GameObject* obj = world.resolve(r.obj);
        if (!obj) continue;
        b2Vec2 bp = r.body->GetPosition();
        Vec3 p = obj->position();
        // Box2D has no depth, so the object keeps its own z.
        if (bp.x != p.x || bp.y != p.y) obj->setPosition({bp.x, bp.y, p.z});
    }
    // Dispatch after the step, to both objects, once per contact.
    for (size_t i = 0; i < m_contacts.size(); ++i) {
        // The pair is copied and the size read again on each pass, so a handler that clears the
        // list ends the loop cleanly.
        auto [ia, ib] = m_contacts[i];
        GameObject* a = world.resolve(ia);
        GameObject* b = world.resolve(ib);
        if (!a || !b || !a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        // Copy the component lists' sizes: a handler may add components.
        for (size_t k = 0; k < a->components().size(); ++k) {
            // Looked up before each call, because the previous handler may have destroyed the
            // other object.
            b = world.resolve(ib);
            if (!b || !a->activeInHierarchy()) break;
            a->components()[k]->onTriggerEnter(*b);
        }
        a = world.resolve(ia);
        b = world.resolve(ib);
        if (!a || !b) continue;
        for (size_t k = 0; k < b->components().size(); ++k) {
            a = world.resolve(ia);
            if (!a || !b->activeInHierarchy()) break;
            b->components()[k]->onTriggerEnter(*a);
        }
    }
}

void PhysicsSystem::clear() {
    for (BodyRec& r : m_bodies) m_world->DestroyBody(r.body);
    m_bodies.clear();
    // The table keeps its size with each slot marked empty. Tag bits are not reset, so a tag keeps
    // its bit.
    std::fill(m_bodyOfSlot.begin(), m_bodyOfSlot.end(), -1);
    m_contacts.clear();
}

// --- components ---

void Rigidbody2D::describe(FieldVisitor& v) {
    v.field("bodyType", bodyTypeName, FieldKind::Designer);
    v.field("gravityScale", gravityScale, FieldKind::Designer);
}

// Anything but the two exact names, including an empty one, means dynamic.
BodyType Rigidbody2D::bodyType() const {
    return bodyTypeName == "static" ? BodyType::Static
           : bodyTypeName == "kinematic" ? BodyType::Kinematic : BodyType::Dynamic;
}

void Rigidbody2D::awake() { world().physics().ensureBody(gameObject()); }

void Rigidbody2D::onDestroy() { world().physics().removeBody(gameObject()); }

Vec2 Rigidbody2D::velocity() const { return world().physics().velocity(gameObject()); }

void Rigidbody2D::setVelocity(Vec2 v) {
    // Kept as well as passed on: without a body the call below does nothing, and ensureBody uses
    // this value later.
    m_pendingVelocity = v;
    world().physics().setVelocity(gameObject(), v);
}

void CircleCollider2D::describe(FieldVisitor& v) {
    v.field("radius", radius, FieldKind::Designer);
    v.field("offset", offset, FieldKind::Designer);
}
void CircleCollider2D::awake() { world().physics().addCircle(gameObject(), radius, offset); }
// Removes the whole body, and with it the fixtures of the object's other colliders.
void CircleCollider2D::onDestroy() { world().physics().removeBody(gameObject()); }

void BoxCollider2D::describe(FieldVisitor& v) {
    v.field("size", size, FieldKind::Designer);
    v.field("offset", offset, FieldKind::Designer);
}
void BoxCollider2D::awake() { world().physics().addBox(gameObject(), size, offset); }
void BoxCollider2D::onDestroy() { world().physics().removeBody(gameObject()); }

}  // namespace engine
