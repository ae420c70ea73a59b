/*
 * Declares three enemies, the mite's shot and the distance step that moves the enemies. Vacteria
 * and Acaro keep their current waypoint in target, balaEnemy keeps a fixed point there, and
 * SmartEnemy measures from the player. Their start() methods fill these before update() uses them,
 * and the fields' values below are defaults that describe() exposes by name.
 */
#pragma once
// Enemies that roam between waypoints or keep their distance, and the mite's shot.
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

// The keep-distance move shared by the wanderers and the follower. Returns what it did.
enum class KeepDistance { Approach, InBand, Retreat, Hold };
// step is a distance, not a speed, so callers multiply by deltaTime first; retraDistance has to be
// below stopDistance for a band to exist.
KeepDistance keepDistanceStep(engine::GameObject& self, engine::Vec2 reference, float stopDistance,
                              float retraDistance, float step);

class Vacteria final : public engine::Component {
    PYX_COMPONENT(Vacteria)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::GameObject& other) override;
    std::span<const std::string_view> triggerTags() const override;
    void RandonPoint();
    void DestruirEnemy();
    float speed = 2;
    float stopDistance = 1;
    // Between 0.5 and 1 unit from the waypoint counts as arrived and brings the next draw.
    float retraDistance = 0.5f;
    engine::ObjectRef target;
    int32_t vidaEnemy = 3;
    engine::ComponentRef<engine::AudioSource> AudioSource;
    engine::ClipRef deathSound;
    engine::SpriteRef life;
    engine::SpriteRef death;
};

class Acaro final : public engine::Component {
    PYX_COMPONENT(Acaro)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::GameObject& other) override;
    std::span<const std::string_view> triggerTags() const override;
    void RandonPoint();
    void DestruirEnemy();
    float speed = 2;
    float stopDistance = 1;
    float retraDistance = 0.5f;
    engine::ObjectRef target;
    int32_t vidaEnemy = 3;
    engine::TemplateRef proyctil;
    // Seconds left before the next shot; 0 lets the first update() fire.
    float timeBtwShot = 0;
    float starTimeBtwShot = 2;
    engine::ComponentRef<engine::AudioSource> AudioSource;
    engine::ClipRef shotSound;
    engine::SpriteRef life;
    engine::SpriteRef death;
    engine::ComponentRef<engine::SpriteRenderer> vidaMuerte;
};

class balaEnemy final : public engine::Component {
    PYX_COMPONENT(balaEnemy)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::GameObject& other) override;
    std::span<const std::string_view> triggerTags() const override;
    void DestruirBala();
    float speed = 5;
    engine::ObjectRef player;
    // Where the player stood when the shot started, not a moving aim.
    engine::Vec2 target;
    engine::ComponentRef<engine::AudioSource> AudioSourc;
    engine::ClipRef colicionSound;
};

class SmartEnemy final : public engine::Component {
    PYX_COMPONENT(SmartEnemy)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;
    float speed = 2;
    float stopDistance = 4;
    // Between 2 and 4 units from the player it stands still.
    float retraDistance = 2;
    engine::ObjectRef player;
};

}  // namespace game
