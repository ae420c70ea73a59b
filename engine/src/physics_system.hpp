#pragma once
// Box2D behind the engine. Bodies follow their objects: before each step a body that its object was
// moved away from (by code, or through a parent) is placed there; after the step dynamic and
// kinematic bodies write their position back. Contacts are recorded in BeginContact (the world is
// locked there) and dispatched after the step.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.hpp"
#include "engine/math.hpp"

class b2World;
class b2Body;

namespace engine {

class World;
class GameObject;
class Rigidbody2D;
enum class BodyType;

class PhysicsSystem final {
public:
    PhysicsSystem();
    ~PhysicsSystem();

    // Creates (or finds) the body of an object; its type comes from its Rigidbody2D, static without one.
    void ensureBody(GameObject& obj);
    void addCircle(GameObject& obj, float radius, Vec2 offset);
    void addBox(GameObject& obj, Vec2 size, Vec2 offset);
    void removeBody(GameObject& obj);
    Vec2 velocity(const GameObject& obj) const;
    void setVelocity(GameObject& obj, Vec2 v);

    // The object's tag or components changed: what its contacts react to is worked out again.
    void refilter(const GameObject& obj);

    // One step of `dt`; then trigger-begin contacts go to both objects' components.
    void step(World& world, float dt);
    void clear();

private:
    struct Listener;
    struct Filter;
    // Tags as bits: `category` is the object's own tag, `mask` the tags its components react to.
    // Worked out before the body's first step, once its object's components have all woken.
    struct BodyRec {
        ObjectId obj;
        b2Body* body = nullptr;
        uint64_t category = 0;
        uint64_t mask = 0;
        bool filtered = false;
    };
    ObjectId objectOfSlot(uint32_t slot) const;
    const BodyRec* recOfSlot(uintptr_t slot) const;
    uint64_t tagBit(std::string_view tag);
    void computeFilter(BodyRec& r, const GameObject& obj);
    BodyRec* find(const GameObject& obj);
    const BodyRec* find(const GameObject& obj) const;

    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<Filter> m_filter;
    std::vector<std::string> m_tags;  // bit i is m_tags[i]; the last bit stands for every later tag
    std::vector<BodyRec> m_bodies;
    std::vector<int> m_bodyOfSlot;  // object slot index -> index in m_bodies, -1 none
    std::vector<std::pair<ObjectId, ObjectId>> m_contacts;
};

}  // namespace engine
