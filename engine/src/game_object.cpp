/*
 * Keeps a tree of objects, each with a local transform, an active flag and the components it owns.
 * World transforms are worked out from the parent chain on request, while the active-in-hierarchy
 * state is cached in each object and pushed down by refreshHierarchy when a flag or parent
 * changes. Components reach the world through their owner, and messages become calls to operations
 * that World::findOperation looks up by name. References hold an id and resolve it in the current
 * world at each use.
 */
#include "engine/game_object.hpp"

#include <algorithm>
#include <cstring>

#include "engine/world.hpp"
#include "physics_system.hpp"

namespace engine {

GameObject::GameObject(World& world, ObjectId id, std::string name)
    : m_world(&world), m_id(id), m_name(std::move(name)) {}

void GameObject::setTag(std::string tag) {
    m_tag = std::move(tag);
    m_world->physics().refilter(*this);  // what others react to in it
}

// An object counts as active only when its own flag and every ancestor's are set. The early return
// relies on all changes to the flag or parent passing through here.
void GameObject::refreshHierarchy() {
    bool h = m_active && (!m_parent || m_parent->m_inHierarchy);
    if (h == m_inHierarchy) return;  // the children already agree with the old value
    m_inHierarchy = h;
    for (GameObject* c : m_children) c->refreshHierarchy();
}

void GameObject::setActive(bool active) {
    if (m_active == active) return;
    // Read before the refresh overwrites it. The world is told only of a real change: switching an
    // object on under an inactive parent sets its flag and nothing more.
    bool wasActive = m_inHierarchy;
    m_active = active;
    refreshHierarchy();
    if (active && m_inHierarchy) m_world->onBecameActive(*this);
    else if (!active && wasActive) m_world->onBecameInactive(*this);
}

// The local transform stays as it is, so the object generally moves in the world when its parent
// changes. Null makes it a root.
void GameObject::setParent(GameObject* parent) {
    if (m_parent == parent) return;
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    refreshHierarchy();
}

// Depth first: a child's whole subtree is searched before its next sibling.
GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : m_children) {
        if (c->m_name == name) return c;
        if (GameObject* g = c->findChild(name)) return g;
    }
    return nullptr;
}

// Scale, then rotation, then offset: under an unrotated parent at x 10 with scale 2, local x 3
// gives 16.
Vec3 GameObject::position() const {
    if (!m_parent) return m_localPos;
    Vec3 s = m_parent->lossyScale();
    Vec3 scaled{m_localPos.x * s.x, m_localPos.y * s.y, m_localPos.z * s.z};
    return m_parent->position() + m_parent->rotation().rotate(scaled);
}

Quat GameObject::rotation() const {
    if (!m_parent) return m_localRot;
    return m_parent->rotation() * m_localRot;
}

// Multiplies scales axis by axis and ignores the rotations between levels.
Vec3 GameObject::lossyScale() const {
    Vec3 s = m_localScale;
    for (const GameObject* o = m_parent; o; o = o->m_parent)
        s = {s.x * o->m_localScale.x, s.y * o->m_localScale.y, s.z * o->m_localScale.z};
    return s;
}

void GameObject::setPosition(Vec3 p) {
    if (!m_parent) {
        m_localPos = p;
        return;
    }
    Quat pr = m_parent->rotation();
    // The conjugate equals the inverse only for a unit quaternion.
    Quat inv{-pr.x, -pr.y, -pr.z, pr.w};
    Vec3 local = inv.rotate(p - m_parent->position());
    Vec3 s = m_parent->lossyScale();
    // Undoes position(): x 16 under that parent gives (16 - 10) / 2 = 3. An axis with zero scale
    // cannot be inverted, so its local value becomes 0.
    m_localPos = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void GameObject::setRotation(Quat q) {
    if (!m_parent) {
        m_localRot = q;
        return;
    }
    Quat pr = m_parent->rotation();
    Quat inv{-pr.x, -pr.y, -pr.z, pr.w};
    m_localRot = inv * q;
}

// Multiplied on the right, so the turn is about the object's own z axis.
void GameObject::rotateZ(float degrees) { m_localRot = m_localRot * Quat::axisAngle({0, 0, 1}, degrees); }

// Types are compared by address, so this finds the exact type, and the first one added if there
// are several.
Component* GameObject::getComponent(const ComponentType& type) const {
    for (const auto& c : m_components)
        if (&c->type() == &type) return c.get();
    return nullptr;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : m_components)
        if (typeName == c->type().name) return c.get();
    return nullptr;
}

Component* GameObject::getComponentInChildren(const ComponentType& type) const {
    if (Component* c = getComponent(type)) return c;
    for (GameObject* child : m_children)
        if (Component* c = child->getComponentInChildren(type)) return c;
    return nullptr;
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
    // Set first, since the calls below and awake() may need the owner.
    c->m_owner = this;
    Component& ref = *c;
    m_components.push_back(std::move(c));
    m_world->m_newComponents.push_back(&ref);
    m_world->makeRoomForNewComponents();
    if (ref.type().triggers) m_world->physics().refilter(*this);
    // The type's operations are listed now, while objects are being made anyway, and not in the
    // middle of a steady frame by the first message or delayed call that names one.
    (void)World::findOperation(ref, {});
    // Outside a scene build a component added to an active object wakes at once.
    if (!m_world->m_building && activeInHierarchy()) {
        // Set before the call, so code run from awake() already sees the component as awoken.
        ref.m_awoken = true;
        ref.awake();
    }
    return ref;
}

bool GameObject::sendMessage(std::string_view op) {
    bool any = false;
    // By index, with the size read at each step: an operation may add components here, and those
    // get the message too.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (Operation fn = World::findOperation(*c, op)) {
            any = true;
            (c->*fn)();
        }
    }
    return any;
}

// --- Component ---

World& Component::world() const { return m_owner->world(); }
// These forwards need m_owner, which addComponent sets after construction, so a component's
// constructor cannot use them.
GameObject* Component::find(std::string_view name) const { return world().find(name); }
GameObject* Component::findWithTag(std::string_view tag) const { return world().findWithTag(tag); }
void Component::invoke(std::string_view op, float delay) { world().invoke(*this, op, delay); }
void Component::invokeRepeating(std::string_view op, float firstDelay, float period) {
    world().invokeRepeating(*this, op, firstDelay, period);
}
void Component::cancelInvoke() { world().cancelInvokes(*this); }
bool Component::isInvoking() const { return world().isInvoking(*this); }
const Time& Component::time() const { return world().time(); }
Store& Component::store() const { return world().store(); }
Random& Component::random() const { return world().random(); }
Input& Component::input() const { return world().input(); }

bool Component::call(std::string_view op) {
    Operation fn = World::findOperation(*this, op);
    if (!fn) return false;
    (this->*fn)();
    return true;
}

// --- references ---

GameObject* ObjectRef::get() const {
    // Null when no world is current.
    World* w = World::current();
    return w ? w->resolve(id) : nullptr;
}

GameObject* ComponentRefBase::object() const {
    World* w = World::current();
    return w ? w->resolve(id) : nullptr;
}

Component* ComponentRefBase::getAny() const {
    GameObject* o = object();
    return o ? o->getComponent(targetType()) : nullptr;
}

}  // namespace engine
