#pragma once
// The virus: picks its target when created, chases it, loses lives to bullets, scores once, drops
// pick-ups when it is a king, dies on the floor and the shield, ends the match on the player.
// Also the homing pick-up.
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class Enemy final : public engine::Component {
    PYX_COMPONENT(Enemy)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::GameObject& other) override;
    std::span<const std::string_view> triggerTags() const override;

    void Dificulta();
    void SetPowerUp();
    void SumaPuntos();
    void DestruirVirus();

    bool rey = false;
    std::vector<engine::TemplateRef> itensPotenciado;
    float Speed = 0;
    float visionRadius = 10;
    engine::ObjectRef player;
    int32_t vidaEnemy = 1;
    bool swich = false;
    engine::SpriteRef life;
    engine::SpriteRef death;
    engine::ComponentRef<engine::AudioSource> ouput;
    std::vector<engine::ClipRef> deathSound;
    std::vector<std::string> nombreTagObjetivo;
    int32_t randonTarge = 0;
    engine::ObjectRef Rastro;
    bool playerTarget = false;
};

class powerUp final : public engine::Component {
    PYX_COMPONENT(powerUp)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;
    engine::ObjectRef player;
    float Speed = 4;
    float visionRadius = 4;
};

}  // namespace game
