/*
 * Both shots keep a reference to their own body, set in awake before any speed is given to it; the
 * speeds and lifetimes here are defaults the scene can replace.
 */
#pragma once
// The player's shots and short-lived effects: the bullet, the bomb, self-removal and the aura turn.
#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/physics.hpp"

namespace game {

class bala final : public engine::Component {
    PYX_COMPONENT(bala)
public:
    void describe(engine::FieldVisitor& v) override;
    void awake() override;
    // Has to be called for each shot: it gives the speed and starts the timer that ends in
    // Destruir.
    void Reiniciar();
    void Destruir();
    engine::ComponentRef<engine::Rigidbody2D> balaobj;
    float velocity = 12;
    // Seconds from Reiniciar to the return to the pool.
    float balaLifeTime = 1.5f;
};

class boom final : public engine::Component {
    PYX_COMPONENT(boom)
public:
    void describe(engine::FieldVisitor& v) override;
    void awake() override;
    void start() override;
    void onTriggerEnter(engine::GameObject& other) override;
    std::span<const std::string_view> triggerTags() const override;
    void Destruir();
    engine::ComponentRef<engine::Rigidbody2D> balaobj;
    engine::ComponentRef<engine::AudioSource> ouptAudio;
    engine::ClipRef sonidoExplo;
    float velocity = 6;
    // Copied at the bomb's position when it explodes; when empty, only a warning is logged.
    engine::TemplateRef onda;
};

class delayDestroy final : public engine::Component {
    PYX_COMPONENT(delayDestroy)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    float lifeTime = 1;
};

class GiroAura final : public engine::Component {
    PYX_COMPONENT(GiroAura)
public:
    void describe(engine::FieldVisitor& v) override;
    void update() override;
    // Multiplies a turn of 45 degrees a second.
    int32_t velocidad = 1;
};

}  // namespace game
