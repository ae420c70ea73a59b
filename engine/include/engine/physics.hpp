#pragma once
// 2D rigid bodies and sensor colliders. Every collider is a trigger: contacts are reported, never
// resolved. A contact needs at least one dynamic body; objects with colliders and no body are static.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

enum class BodyType { Static, Kinematic, Dynamic };

class Rigidbody2D final : public Component {
    PYX_COMPONENT(Rigidbody2D)
public:
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    BodyType bodyType() const;

    std::string bodyTypeName = "dynamic";  // "dynamic", "kinematic", "static"
    float gravityScale = 0;

private:
    friend class PhysicsSystem;
    Vec2 m_pendingVelocity;
};

class CircleCollider2D final : public Component {
    PYX_COMPONENT(CircleCollider2D)
public:
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;
    float radius = 0.5f;
    Vec2 offset;
};

class BoxCollider2D final : public Component {
    PYX_COMPONENT(BoxCollider2D)
public:
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;
    Vec2 size{1, 1};
    Vec2 offset;
};

}  // namespace engine
