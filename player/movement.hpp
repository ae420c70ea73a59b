#pragma once
// Steering: the capsule follows the joystick; a touch surface moves the joystick to the touch; a
// follower (the camera) keeps its offset from the capsule.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class Player3DExample final : public engine::Component {
    PYX_COMPONENT(Player3DExample)
public:
    void describe(engine::FieldVisitor& v) override;
    void update() override;
    float moveSpeed = 8;
    engine::ComponentRef<engine::Joystick> joystick;
};

class TouchPosition final : public engine::Component {
    PYX_COMPONENT(TouchPosition)
public:
    void describe(engine::FieldVisitor& v) override;
    bool wantsPointer() const override { return true; }
    void onPointerDown(const engine::PointerEvent& e) override;
    engine::ObjectRef JosystPosition;
    engine::ComponentRef<engine::Joystick> Drag;
};

class FalowPlayer final : public engine::Component {
    PYX_COMPONENT(FalowPlayer)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;
    engine::ObjectRef player;
    engine::Vec3 offset;
};

}  // namespace game
