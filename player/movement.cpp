/*
 * Three independent components that work on object positions directly, without physics.
 * Player3DExample turns and moves its object by the stick each frame, TouchPosition brings the
 * stick under the finger and then passes the press on to it, and FalowPlayer measures a gap once
 * in start and restores it on each update.
 */
#include "player/movement.hpp"

#include "core/vocabulary.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"

namespace game {

// --- Player3DExample ---

void Player3DExample::describe(engine::FieldVisitor& v) {
    v.field("moveSpeed", moveSpeed, engine::FieldKind::Designer);
    v.field("joystick", joystick, engine::FieldKind::Designer);
}

void Player3DExample::update() {
    engine::Joystick* stick = joystick.get();
    if (!stick) {
        engine::Log::warnOnce("Player3DExample:joystick", "Player3DExample: no joystick set");
        return;
    }
    // The stick's vertical drives depth, never the playfield's y.
    engine::Vec3 m{stick->horizontal(), 0, stick->vertical()};
    // A centred stick gives no direction to look in, so the object keeps its last heading.
    if (m == engine::Vec3{}) return;
    engine::GameObject& self = gameObject();
    self.setRotation(engine::Quat::lookRotation(m, {0, 1, 0}));
    // The tilt is not normalised, so it sets the speed: at moveSpeed 8 a tilt of 0.5 moves 0.08
    // units in a 0.02 s frame.
    self.setPosition(self.position() + m * moveSpeed * time().deltaTime);
}

// --- TouchPosition ---

void TouchPosition::describe(engine::FieldVisitor& v) {
    v.field("JosystPosition", JosystPosition, engine::FieldKind::Designer);
    v.field("Drag", Drag, engine::FieldKind::Designer);
}

void TouchPosition::onPointerDown(const engine::PointerEvent& e) {
    const engine::Input& in = input();
    if (in.touchCount() > 0) {
        // The first finger down, which need not be the one of this event.
        engine::Vec2 p = in.touch(0).position;
        engine::Vec3 target{p.x, p.y, 0};
        if (engine::GameObject* stick = JosystPosition.get()) {
            if (stick->position() != target) stick->setPosition(target);
        }
    }
    // The press is passed on after the move, so the stick gets it at its new place. With no touch
    // reported it is passed on all the same, and the stick stays where it was.
    if (engine::Joystick* stick = Drag.get()) stick->onPointerDown(e);
    else engine::Log::warnOnce("TouchPosition:drag", "TouchPosition: no joystick (Drag) set");
    engine::Log::game("Toco");
}

// --- FalowPlayer ---

void FalowPlayer::describe(engine::FieldVisitor& v) {
    v.field("player", player, engine::FieldKind::Code);
    v.field("offset", offset, engine::FieldKind::Code);
}

void FalowPlayer::start() {
    engine::GameObject* target = playerObject(*this);
    if (!target) return;
    player.id = target->id();
    // The gap is the one the scene's layout gives at this moment, on all three axes.
    offset = gameObject().position() - target->position();
}

void FalowPlayer::update() {
    if (engine::GameObject* target = player.get()) gameObject().setPosition(target->position() + offset);
}

}  // namespace game
